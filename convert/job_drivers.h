#pragma once
#include "convert/workbook_result.h"

#include <QString>

class LogFile;
class ConversionFeedback;
struct ConversionSettings;
struct OfficeWorker;

inline constexpr char16_t kVirtualPrinterName[] = u"TarnwickPS";

// Checks the engine and the virtual printer, then starts the spreadsheet application.
bool StartOffice(OfficeWorker& worker, const ConversionSettings& settings, ConversionFeedback& feedback);
// The two halves of StartOffice. The checks tell the user what is missing; starting the
// office of worker's slot reports why it failed.
bool CheckConversionTools(ConversionFeedback& feedback);
bool LaunchOffice(OfficeWorker& worker, const ConversionSettings& settings, ConversionFeedback& feedback);
// Closes the spreadsheet application; always true.
bool QuitOffice(OfficeWorker& worker);
// An office that hung or died was ended by the automation layer: a fresh one is started,
// without the checks of StartOffice, for runs that made them once at their start.
bool EnsureOfficeRunning(OfficeWorker& worker, const ConversionSettings& settings,
                         ConversionFeedback& feedback);
// True when the office knows a printer of that name (case ignored).
bool FindPrinter(const QString& printerName);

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
