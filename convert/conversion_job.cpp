#include "convert/conversion_job.h"

#include "app/paths.h"
#include "convert/conversion_feedback.h"
#include "convert/conversion_settings.h"
#include "convert/engine_run.h"
#include "convert/excel_automation.h"
#include "convert/job_drivers.h"
#include "convert/output_finishing.h"
#include "convert/page_progress.h"
#include "convert/pending_pdf.h"
#include "convert/range_distiller.h"
#include "convert/workbook_filter.h"
#include "engine/distiller.h"
#include "engine/engine_api.h"
#include "platform/office/office_application.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <thread>
#include <utility>

namespace {

// The print job of the office in the slot: "temp0001.ps" for the first, "temp0002.ps" for
// the second running beside it, and so on.
QString JobFileName(int slot) {
  return QStringLiteral("temp%1.ps").arg(slot + 1, 4, 10, QLatin1Char('0'));
}

// Printing waits for the job (Wait=true), so the file is complete when the call
// returns; the wait below only guards against a file still being written.
constexpr std::chrono::seconds kPrintFileWait{30};
// A workbook of at least two ranges of this many pages is printed in ranges, each distilled
// while the office prints the next. An engine run costs its start (about 50 ms), so a range
// must be long enough to be worth one.
constexpr int kPagesPerRange = 100;

QString SystemReason() {
  return QString::fromLocal8Bit(std::strerror(errno));
}

// A workbook must be a regular file that can be read; a pipe or a device would block the
// office (or us) for ever. O_NONBLOCK keeps even the check from blocking.
bool CheckWorkbookFile(const QString& workbookPath, QString& reason) {
  const QByteArray name = QFile::encodeName(workbookPath);
  struct stat info {};
  if (stat(name.constData(), &info) != 0) {
    reason = QStringLiteral("cannot be read: ") + SystemReason();
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    reason = QStringLiteral("not a regular file");
    return false;
  }
  const int fd = open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    reason = QStringLiteral("cannot be read: ") + SystemReason();
    return false;
  }
  close(fd);
  return true;
}

// A range that starts past the last page would give a blank page: refused instead.
bool CheckPageRange(int pages, const ConversionSettings& settings, QString& reason) {
  if (PageRangeText(settings.nFirstPage, settings.nLastPage).isEmpty()) return true;
  if (settings.nFirstPage <= pages) return true;
  reason = QStringLiteral("pages %1 to %2 do not exist: the workbook has %3 page(s)")
               .arg(settings.nFirstPage)
               .arg(settings.nLastPage)
               .arg(pages);
  return false;
}

// The PDF and PostScript jobs both end in "%%EOF", perhaps followed by a line end.
bool EndsWithEndOfFileMark(const QString& path) {
  constexpr qint64 kTail = 16;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || file.size() < kTail) return false;
  if (!file.seek(file.size() - kTail)) return false;
  return file.read(kTail).trimmed().endsWith("%%EOF");
}

// The first and the last page printing gives: the page range in force, or every page.
std::pair<int, int> PrintedPages(int pages, const ConversionSettings& settings) {
  if (PageRangeText(settings.nFirstPage, settings.nLastPage).isEmpty()) return {1, pages};
  return {settings.nFirstPage, std::min(settings.nLastPage, pages)};
}

// A protected PDF is made in one run, so that the engine applies the security to the whole;
// so is PDF/A, whose metadata and output intent joining the parts would not keep.
bool PrintsInRanges(int pages, const ConversionSettings& settings) {
  return !settings.options.bUseSecurity && !settings.options.bPdfA && pages >= 2 * kPagesPerRange;
}

QString RangeJobPath(const QString& psPath, int index) {
  return psPath.left(psPath.lastIndexOf(u'.')) + QStringLiteral(".range%1.pdf").arg(index + 1);
}

// Prints the pages from first to last in ranges, each into a job of its own that the
// distiller takes at once.
void PrintInRanges(platform::OfficeWorkbook& workbook, int first, int last, const QString& psPath,
                   RangeDistiller& ranges) {
  for (int from = first, index = 0; from <= last; from += kPagesPerRange, ++index) {
    const QString job = RangeJobPath(psPath, index);
    QFile::remove(job);
    bool ready = false;
    try {
      workbook.PrintOut(QString::fromUtf16(kVirtualPrinterName), job,
                        PageRangeText(from, std::min(last, from + kPagesPerRange - 1)));
      ready = WaitForFileReady(job, kPrintFileWait);
    } catch (const platform::OfficeError&) {
      QFile::remove(job);  // half printed when the office was stopped or died
      throw;
    }
    if (!ready) {
      QFile::remove(job);
      throw platform::OfficeError(QStringLiteral("print"),
                                  QStringLiteral("the spreadsheet application printed nothing"));
    }
    ranges.Add(job);
  }
}

// Marks the printed workbook saved and closes it, so that nothing asks to save it.
void CloseWorkbook(ExcelAutomation& excel) {
  excel.m_workbook->SetSaved();
  excel.m_workbook->Close();
}

// Ends the office while the engine distils; the workbook is closed first, as printing left it.
void QuitAfterPrinting(ExcelAutomation& excel) {
  try {
    if (excel.m_workbook) CloseWorkbook(excel);
  } catch (const platform::OfficeError&) {
    // The office is ended below all the same.
  }
  QuitExcel(excel);
}

// Open, print, mark saved and close, as one guarded block; printedPages is how many pages
// were printed. A long workbook is printed in ranges that ranges distils as they come. An
// office that is ended after printing closes the workbook while the engine already works.
bool PrintWorkbook(const QString& workbookPath, const QString& psPath, ExcelAutomation& excel,
                   const ConversionSettings& settings, ConversionFeedback& feedback,
                   std::optional<RangeDistiller>& ranges, int& printedPages, OutputFinishing& finishing) {
  if (!excel.m_workbooks) return false;
  try {
    feedback.SetPhase(workbookPath, QStringLiteral("Opening"));
    excel.m_workbook = excel.m_workbooks->Open(workbookPath);
    if (!IsWorkbookFilter(excel.m_workbook->Filter())) {
      excel.m_workbook->Close();
      feedback.ReportFailure(workbookPath, QStringLiteral("not a workbook"));
      return false;
    }
    finishing.LayOut(*excel.m_workbook);
    const int pages = excel.m_workbook->PageCount();
    QString rangeProblem;
    if (!CheckPageRange(pages, settings, rangeProblem)) {
      excel.m_workbook->Close();
      feedback.ReportFailure(workbookPath, rangeProblem);
      return false;
    }
    feedback.SetPhase(workbookPath, QStringLiteral("Printing"));
    const auto [first, last] = PrintedPages(pages, settings);
    printedPages = last - first + 1;
    finishing.ReadSheets(*excel.m_workbook, first, last);
    if (PrintsInRanges(printedPages, settings)) {
      ranges.emplace(workbookPath, printedPages, settings, feedback, excel.m_engines);
      PrintInRanges(*excel.m_workbook, first, last, psPath, *ranges);
    } else {
      excel.m_workbook->PrintOut(QString::fromUtf16(kVirtualPrinterName), psPath,
                                 PageRangeText(settings.nFirstPage, settings.nLastPage));
    }
    if (!settings.bQuitExcelAfterPrint) CloseWorkbook(excel);
  } catch (const platform::OfficeError& error) {
    feedback.ReportFailure(workbookPath, error.message());
    return false;
  }
  return true;
}

// Distils what was printed into pdfPath: the whole job with the prepared engine, or the
// ranges of a long workbook.
bool DistilPrinted(const QString& workbookPath, const QString& psPath, const QString& pdfPath, CAPI& engine,
                   std::optional<RangeDistiller>& ranges, int printedPages,
                   const ConversionSettings& settings, ConversionFeedback& feedback, QString& reason) {
  if (ranges) {
    engine.CancelRun();  // each range had a run of its own
    return ranges->Finish(pdfPath, reason);
  }
  PageProgress progress(workbookPath, printedPages, feedback);
  return DistilWithPreparedEngine(engine, psPath, pdfPath, settings, feedback, progress, reason);
}

}  // namespace

QString PageRangeText(int firstPage, int lastPage) {
  if (firstPage <= 0 || lastPage <= 0 || lastPage < firstPage) return {};
  return QStringLiteral("%1-%2").arg(firstPage).arg(lastPage);
}

bool WaitForFileReady(const QString& path, std::chrono::milliseconds limit) {
  // A job that already ends in its end-of-file mark is complete: the usual case, since
  // printing returns when the job is written. Otherwise the file is ready once it is
  // there, has kept its size over one short interval and opens for writing.
  if (EndsWithEndOfFileMark(path)) return true;
  constexpr int kPollMilliseconds = 20;
  QDeadlineTimer deadline(limit);
  qint64 lastSize = -1;
  while (true) {
    const QFileInfo info(path);
    if (info.exists() && info.isFile()) {
      const qint64 size = info.size();
      QFile file(path);
      if (size == lastSize && file.open(QIODevice::ReadWrite)) return true;
      lastSize = size;
    }
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, kPollMilliseconds);
    QThread::msleep(kPollMilliseconds);
  }
}

void RemoveStaleJob() {
  const QString tempFolder = GetTempFolder();
  if (tempFolder.isEmpty()) return;
  const QStringList leftovers =
      QDir(tempFolder).entryList({QStringLiteral("temp[0-9][0-9][0-9][0-9]*")}, QDir::Files | QDir::System);
  for (const QString& name : leftovers) QFile::remove(tempFolder + name);
}

bool ConvertWorkbook(const QString& workbookPath, const QString& pdfPath, ExcelAutomation& excel,
                     const ConversionSettings& settings, ConversionFeedback& feedback) {
  QString reason;
  if (!CheckWorkbookFile(workbookPath, reason)) {
    feedback.ReportFailure(workbookPath, reason);
    return false;
  }
  if (settings.options.bUseSecurity && !settings.strSecurityProblem.isEmpty()) {
    feedback.ReportFailure(workbookPath, settings.strSecurityProblem);
    return false;
  }
  const QString tempFolder = GetTempFolder();
  if (tempFolder.isEmpty()) {
    feedback.ReportFailure(workbookPath, PrivateFolderProblem());
    return false;
  }
  PendingPdf pending(pdfPath);
  if (!pending.IsCreated()) {
    feedback.ReportFailure(
        workbookPath, QStringLiteral("cannot create a file beside %1: %2").arg(pdfPath, pending.Error()));
    return false;
  }
  const QString psPath = tempFolder + JobFileName(excel.m_slot);
  QFile::remove(psPath);  // an old print job must never pass for this one
  OutputFinishing finishing(settings.options, psPath);
  if (const QString problem = finishing.Problem(); !problem.isEmpty()) {
    feedback.ReportFailure(workbookPath, problem);
    return false;
  }

  // The engine starts and takes its argument list while the office opens and prints.
  const EngineNotify notify = NotifyThrough(feedback);
  CAPI engine(excel.m_engines, notify);
  PrepareDistil(psPath, engine, pending.Path(), settings.options, notify, true);

  if (excel.m_excelApp) excel.m_excelApp->SetStopFlag(feedback.StopFlag());
  std::optional<RangeDistiller> ranges;
  int printedPages = 0;
  const bool printed =
      PrintWorkbook(workbookPath, psPath, excel, settings, feedback, ranges, printedPages, finishing);
  if (excel.m_excelApp) excel.m_excelApp->SetStopFlag(nullptr);
  if (!printed) {
    QFile::remove(psPath);
    return false;
  }
  if (!ranges && !WaitForFileReady(psPath, kPrintFileWait)) {
    feedback.ReportFailure(workbookPath, QStringLiteral("the spreadsheet application printed nothing"));
    QFile::remove(psPath);
    if (settings.bQuitExcelAfterPrint) QuitAfterPrinting(excel);
    return false;
  }
  feedback.SetPhase(workbookPath, QStringLiteral("Distilling"));
  std::thread quitter;
  if (settings.bQuitExcelAfterPrint) quitter = std::thread([&excel] { QuitAfterPrinting(excel); });
  const bool distilled = DistilPrinted(workbookPath, psPath, pending.Path(), engine, ranges, printedPages,
                                       settings, feedback, reason);
  if (quitter.joinable()) quitter.join();
  QFile::remove(psPath);
  if (!distilled || !finishing.Finish(pending.Path(), reason)) {
    feedback.ReportFailure(workbookPath, reason);
    return false;
  }
  if (!pending.Commit()) {
    feedback.ReportFailure(workbookPath,
                           QStringLiteral("cannot replace %1: %2").arg(pdfPath, pending.Error()));
    return false;
  }
  return true;
}
