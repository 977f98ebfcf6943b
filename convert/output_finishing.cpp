/*
 * Applies the output options at the stages of one conversion. Problem can refuse the options
 * before any work, LayOut changes the loaded workbook, ReadSheets gathers bookmarks while the
 * workbook can still be asked, and Finish works on the distilled PDF with the bookmarks kept
 * since.
 */
#include "convert/output_finishing.h"

#include "engine/pdfa_args.h"
#include "settings/option_conflicts.h"
#include "settings/option_params.h"

#include <QFile>

#include <algorithm>

// The options are held by reference, and the destructor reads them too, so they must outlive this
// object.
OutputFinishing::OutputFinishing(const OptionParams& options, const QString& jobPath)
    : m_options(options), m_jobPath(jobPath) {}

OutputFinishing::~OutputFinishing() {
  if (m_options.pdfA) QFile::remove(DefinitionFile(m_jobPath));
}

QString OutputFinishing::Problem() const {
  if (m_options.pdfA && m_options.useSecurity)
    return QStringLiteral("PDF/A forbids encryption: turn off either PDF/A or the security");
  return SecurityConflict(m_options);
}

void OutputFinishing::LayOut(office::OfficeWorkbook& workbook) const {
  if (m_options.fitToWidth) workbook.FitSheetsToPageWidth();
}

void OutputFinishing::ReadSheets(const office::OfficeWorkbook& workbook, int firstPage, int lastPage) {
  if (m_options.sheetBookmarks) m_bookmarks = SheetBookmarks(workbook.PrintedSheets(), firstPage, lastPage);
}

bool OutputFinishing::Finish(const QString& pdfPath, QString& reason) const {
  // Checked before FinishPdf, so a PDF that missed PDF/A is turned down without being finished.
  if (m_options.pdfA && !IsPdfA(pdfPath)) {
    reason = QStringLiteral("the PDF engine did not make PDF/A (its sRGB profile could not be read)");
    return false;
  }
  return FinishPdf(pdfPath, m_bookmarks, m_options, reason);
}

std::vector<PdfBookmark> SheetBookmarks(const std::vector<office::OfficeWorkbook::PrintedSheet>& sheets,
                                        int firstPage, int lastPage) {
  std::vector<PdfBookmark> bookmarks;
  for (const office::OfficeWorkbook::PrintedSheet& sheet : sheets) {
    // The sheet's pages are cut to the printed range. A sheet on pages 3 to 6, printed with the
    // range 5 to 10, gives from 5 and to 6, and its bookmark shows page 1 of the PDF. A sheet
    // outside the range, or with no pages, ends with from above to and gets no bookmark.
    const int from = std::max(sheet.firstPage, firstPage);
    const int to = std::min(sheet.firstPage + sheet.pages - 1, lastPage);
    if (from <= to) bookmarks.push_back({sheet.name, from - firstPage + 1});
  }
  return bookmarks;
}
