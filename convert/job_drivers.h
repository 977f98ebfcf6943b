#pragma once
#include <QString>

class CLogFile;
class ConversionFeedback;
struct ConversionSettings;
struct ExcelAutomation;

inline constexpr char16_t kVirtualPrinterName[] = u"TarnwickPS";

// Checks the engine and the virtual printer, then starts the spreadsheet application.
bool StartExcel(ExcelAutomation& excel, const ConversionSettings& settings, ConversionFeedback& feedback);
// Closes the spreadsheet application; always true.
bool QuitExcel(ExcelAutomation& excel);
// An office that hung or died was ended by the automation layer: a fresh one is started.
bool EnsureExcelRunning(ExcelAutomation& excel, const ConversionSettings& settings,
                        ConversionFeedback& feedback);
// True when the office knows a printer of that name (case ignored).
bool FindPrinter(const QString& printerName);

// Converts the one workbook of a command-line run and writes its log line.
bool ConvertFromCommandLine(const QString& workbookPath, const QString& pdfPath, ExcelAutomation& excel,
                            const ConversionSettings& settings, ConversionFeedback& feedback, CLogFile& log);

// One entry of a batch: decides the PDF path (asking before replacing), converts with a
// running office and writes the log line. Declined when the PDF path was not cleared, and
// Stopped when a stop request ended the conversion: the entry then keeps its status and
// no line is written.
enum class BatchOutcome { Declined, Stopped, Completed, Failed };
BatchOutcome ConvertBatchEntry(const QString& workbookPath, ExcelAutomation& excel,
                               const ConversionSettings& settings, ConversionFeedback& feedback,
                               CLogFile& log);

// Converts every workbook of a folder tree (as FindWorkbooks finds them) with one office.
// Each PDF goes into outputFolder, mirroring the subfolders, or, without one, where the
// output naming puts it. An existing PDF is kept without -r (one line says so) and does not
// count as a failure; each failure is reported with its reason. A stop request ends the run.
struct FolderRun {
  int converted = 0;
  int failed = 0;
  int kept = 0;
};
FolderRun ConvertFolderFromCommandLine(const QString& inputFolder, const QString& outputFolder,
                                       ExcelAutomation& excel, const ConversionSettings& settings,
                                       ConversionFeedback& feedback, CLogFile& log);

// The log line of one conversion attempt.
QString ConversionLogMessage(const QString& workbookPath, const QString& pdfPath, bool succeeded);
