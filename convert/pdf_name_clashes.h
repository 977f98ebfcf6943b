#pragma once
#include <QString>
#include <QStringList>

#include <vector>

// Workbooks of one run whose PDFs would have the same name (book.xls, book.xlsx and
// book.xlsb in one folder all make book.pdf): no PDF of the run may replace another's.
// The first workbook of a name in sorted order keeps it; each other one gets its full
// file name plus ".pdf" in the same folder (book.xlsx.pdf). When that name is taken too,
// the workbook gets none and fails with its reason.
struct PdfName {
  QString path;    // the workbook's PDF; "" when no name is free
  QString keeper;  // the workbook that keeps the name this one would have had, or ""
  bool Renamed() const { return !keeper.isEmpty() && !path.isEmpty(); }
};

// One PdfName per workbook, in the workbooks' order; pdfPaths are the PDFs each would get
// on its own.
std::vector<PdfName> UniquePdfNames(const QStringList& workbooks, const QStringList& pdfPaths);

// Why a workbook got no PDF name, or the note that tells it got another one.
QString PdfNameNote(const QString& workbook, const QString& wantedPdf, const PdfName& name);
