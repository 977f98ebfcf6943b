#pragma once
#include <QString>

class CToolbarListDlg;

inline constexpr char16_t kVirtualPrinterName[] = u"TarnwickPS";

// Checks the engine and the virtual printer, then starts the spreadsheet application.
bool StartExcel(CToolbarListDlg& dlg);
// Closes the spreadsheet application; always true.
bool QuitExcel(CToolbarListDlg& dlg);
// True when the office knows a printer of that name (case ignored).
bool FindPrinter(const QString& printerName);
// Converts the one workbook of a command-line run and writes its log line.
bool ConvertFromCommandLine(const QString& workbookPath, const QString& pdfPath, CToolbarListDlg& dlg);
// The log line of one conversion attempt.
QString ConversionLogMessage(const QString& workbookPath, const QString& pdfPath, bool succeeded);
