#pragma once
#include "convert/workbook_result.h"

#include <QString>

class LogFile;
class ConversionFeedback;
class OfficeWorker;
struct ConversionSettings;

// Converts the one workbook of a command-line run and writes its log line; a kept PDF is
// reported as a failure.
WorkbookResult ConvertFromCommandLine(const QString& workbookPath, const QString& pdfPath,
                                      OfficeWorker& worker, const ConversionSettings& settings,
                                      ConversionFeedback& feedback, LogFile& log);

// One entry of a batch into pdfPath (as the list's names decided it; "" lets the output
// naming decide): decides whether it may be written (asking before replacing), converts with a
// running office and writes the log line. Declined when an existing PDF is kept, and
// Stopped when a stop request ended the conversion: the entry then keeps its status and
// no line is written. A PDF path that cannot be used fails the entry with its reason.
enum class BatchOutcome { Declined, Stopped, Completed, Failed };
BatchOutcome ConvertBatchEntry(const QString& workbookPath, const QString& pdfPath, OfficeWorker& worker,
                               const ConversionSettings& settings, ConversionFeedback& feedback,
                               LogFile& log);
