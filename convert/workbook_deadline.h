#pragma once
#include <QString>

#include <functional>

class ConversionFeedback;
struct ConversionSettings;
class OfficeWorker;

// Runs convert (one workbook's conversion job, reporting through the feedback it is given),
// bounded by settings.workbookTimeout (when set) from opening to the written PDF, office and
// engine together. Past it, the office and
// the engine are stopped as a stop request would, the failure's reason says that the time
// ran out, and the office is ended, so that the next workbook gets a fresh one. A stop
// request of the run still ends the conversion at once.
// timedOut is set to the reason when the time ran out.
bool ConvertWithinDeadline(const QString& workbookPath, OfficeWorker& worker,
                           const ConversionSettings& settings, ConversionFeedback& feedback,
                           const std::function<bool(ConversionFeedback&)>& convert, QString& timedOut);

// "timed out after N s; ..." for a workbook that ran out of its time.
QString TimedOutReason(int seconds);
