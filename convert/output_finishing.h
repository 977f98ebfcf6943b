#pragma once
#include "engine/pdf_finishing.h"
#include "office/office_application.h"

#include <QString>

#include <vector>

struct OptionParams;

// What the output options add to one conversion around printing and distilling: every sheet
// fitted to the page width on the loaded workbook, a bookmark for each printed sheet, AES-256
// encryption, and the check that PDF/A was really made.
class OutputFinishing {
 public:
  // jobPath: the print job, beside which the engine's PDF/A definition file is written.
  OutputFinishing(const OptionParams& options, const QString& jobPath);
  ~OutputFinishing();  // removes the PDF/A definition file
  OutputFinishing(const OutputFinishing&) = delete;
  OutputFinishing& operator=(const OutputFinishing&) = delete;

  // Why the options cannot make a PDF at all, or "".
  QString Problem() const;
  // On the loaded workbook, before its pages are counted: the sheets fitted to the page width.
  void LayOut(office::OfficeWorkbook& workbook) const;
  // Before the pages first..last of the whole workbook print: the sheets they show.
  void ReadSheets(const office::OfficeWorkbook& workbook, int firstPage, int lastPage);
  // On the distilled PDF: false, with the reason, when it must not be committed.
  bool Finish(const QString& pdfPath, QString& reason) const;
  // The bookmarks of the sheets read, for a PDF joined from parts, which gets them as it is
  // written (a long workbook's: never protected, never PDF/A).
  const std::vector<PdfBookmark>& Bookmarks() const { return m_bookmarks; }

 private:
  const OptionParams& m_options;
  QString m_jobPath;
  std::vector<PdfBookmark> m_bookmarks;
};

// A bookmark for each sheet that prints on the pages first..last of the whole workbook,
// titled with its name and showing its first page among them, numbered as in the PDF.
std::vector<PdfBookmark> SheetBookmarks(const std::vector<office::OfficeWorkbook::PrintedSheet>& sheets,
                                        int firstPage, int lastPage);
