#pragma once
#include <QString>

struct OptionParams;

// Option combinations the engine refuses, found before a conversion runs into them.

// Why the record's security cannot be made ("" when it can): 128-bit and AES-256 encryption
// need PDF 1.4 (AES-256 makes PDF 1.7).
QString SecurityConflict(const OptionParams& options);
// The same for the options dialog, followed by which controls settle it.
QString SecurityConflictAdvice(const OptionParams& options);
