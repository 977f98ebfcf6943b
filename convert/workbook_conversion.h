#pragma once
#include "convert/workbook_result.h"

#include <QString>

class LogFile;
class ConversionFeedback;
struct ConversionSettings;
class OfficeWorker;

// Converts one workbook for any run (the command line, the batch window, a folder): decides
// its PDF path (an empty pdfPath lets the output naming decide), makes sure the office of
// worker runs, runs the conversion job and writes the log line. A failure is reported once
// through the feedback; a kept PDF is left to the caller to tell.
WorkbookResult ConvertOneWorkbook(const QString& workbookPath, const QString& pdfPath, OfficeWorker& worker,
                                  const ConversionSettings& settings, ConversionFeedback& feedback,
                                  LogFile& log);

// The log line of one conversion attempt, with the reason when it failed. Control
// characters in the names are escaped, so that no name can start a line of its own.
QString ConversionLogMessage(const QString& workbookPath, const QString& pdfPath, bool succeeded,
                             const QString& reason = QString());
