#pragma once
#include <QString>

class ConversionFeedback;

inline constexpr char16_t kVirtualPrinterName[] = u"TarnwickPS";

// Checks what every conversion needs before an office starts: the engine (offering the
// driver's download page when it is missing) and the virtual printer. The feedback tells the
// user what is missing.
bool CheckConversionTools(ConversionFeedback& feedback);
// True when the office knows a printer of that name (case ignored).
bool FindPrinter(const QString& printerName);
