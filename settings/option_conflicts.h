#pragma once
#include <QString>

struct OptionParams;

// Option combinations the engine refuses, found before a conversion runs into them.

// Why the record's security cannot be made ("" when it can): 128-bit encryption needs
// PDF 1.4 or later.
QString SecurityConflict(const OptionParams& options);
