#pragma once
#include "convert/conversion_error.h"
#include "convert/page_progress.h"
#include "convert/pending_pdf.h"
#include "convert/range_distiller.h"
#include "convert/workbook_copy.h"

#include <QString>

#include <chrono>
#include <memory>
#include <optional>
#include <thread>

class PrintJobDistiller;
class ConversionFeedback;
class OutputFinishing;
struct ConversionSettings;
class OfficeWorker;

// One workbook's conversion: the spreadsheet application prints the workbook to the
// virtual printer and the engine distils the print job into a pending file beside the PDF,
// which replaces the PDF only once the output options have finished it and it has been
// checked. Run() goes through the phases in
// order; the first that fails gives the error (its kind and sentence), reported once.
class ConversionJob {
 public:
  ConversionJob(QString workbookPath, QString pdfPath, OfficeWorker& worker,
                const ConversionSettings& settings, ConversionFeedback& feedback);
  ~ConversionJob();  // the print job, the ranges and an uncommitted pending file go with it
  ConversionJob(const ConversionJob&) = delete;
  ConversionJob& operator=(const ConversionJob&) = delete;

  // True only when the PDF is complete, checked and in its place.
  bool Run();

  const ConversionError& Error() const { return m_error; }
  // The pages the office printed (0 before printing).
  int PrintedPages() const { return m_printedPages; }

 private:
  // Each phase gives no error or why it failed.
  ConversionError Check();
  ConversionError Prepare();
  ConversionError Print();
  ConversionError Distil();
  ConversionError Finish();
  ConversionError Verify();
  ConversionError Commit();

  ConversionError PrintWorkbook();
  ConversionError WaitForJob();
  void EndOfficeWhileDistilling();
  void CleanUp();

  const QString m_workbookPath;
  const QString m_pdfPath;
  OfficeWorker& m_worker;
  const ConversionSettings& m_settings;
  ConversionFeedback& m_feedback;

  QString m_jobPath;  // the print job in the private temporary folder
  std::optional<PendingPdf> m_pending;
  std::optional<WorkbookCopy> m_copy;  // what the office loads
  std::unique_ptr<PrintJobDistiller> m_distiller;
  std::optional<PageProgress> m_progress;        // the pages distilled, once printing told how many
  std::unique_ptr<OutputFinishing> m_finishing;  // what the output options add around printing
  std::optional<RangeDistiller> m_ranges;        // a long workbook is printed and distilled in ranges
  std::jthread m_quitter;                        // ends the office while the engine distils
  int m_printedPages = 0;
  ConversionError m_error;
};

// True once the print job is complete: it ends in its end-of-file mark (or, a job of another
// kind, its size has stood still for two seconds); false when the time runs out. The
// calling thread's events keep being handled.
bool WaitForFileReady(const QString& path, std::chrono::milliseconds limit);

// "From-To" when a page range is in force, otherwise "" (every page).
QString PageRangeText(int firstPage, int lastPage);
