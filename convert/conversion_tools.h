#pragma once
#include "convert/conversion_error.h"

#include <QString>

class ConversionFeedback;

inline constexpr char16_t kVirtualPrinterName[] = u"TarnwickPS";

// Checks what every conversion needs before an office starts: the engine (offering the
// driver's download page when it is missing) and the virtual printer. The feedback tells the
// user what is missing; the failure says it too, with the command that installs it, for the
// workbooks that cannot be converted.
ConversionError CheckConversionTools(ConversionFeedback& feedback);
// True when the office knows a printer of that name (case ignored).
bool FindPrinter(const QString& printerName);
