#pragma once
#include <QString>

class ConversionFeedback;
struct ConversionSettings;
struct ExcelAutomation;

// Converts one workbook as ConvertWorkbook does, bounded by settings.workbookTimeout (when
// set) from opening to the written PDF, office and engine together. Past it, the office and
// the engine are stopped as a stop request would, the failure's reason says that the time
// ran out, and the office is ended, so that the next workbook gets a fresh one. A stop
// request of the run still ends the conversion at once.
bool ConvertWithinDeadline(const QString& workbookPath, const QString& pdfPath, ExcelAutomation& excel,
                           const ConversionSettings& settings, ConversionFeedback& feedback);

// "timed out after N s; ..." for a workbook that ran out of its time.
QString TimedOutReason(int seconds);
