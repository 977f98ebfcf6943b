#pragma once
#include <QString>

#include <chrono>

class ConversionFeedback;
struct ConversionSettings;
struct ExcelAutomation;

// Has the spreadsheet application print the workbook to the virtual printer and the engine
// distil the print job into the PDF. True only when the PDF was written.
bool ConvertWorkbook(const QString& workbookPath, const QString& pdfPath, ExcelAutomation& excel,
                     const ConversionSettings& settings, ConversionFeedback& feedback);

// True once the file exists, has stopped growing and can be opened for writing;
// false when the time runs out. The calling thread's events keep being handled.
bool WaitForFileReady(const QString& path, std::chrono::milliseconds limit);

// "From-To" when a page range is in force, otherwise "" (every page).
QString PageRangeText(int firstPage, int lastPage);
