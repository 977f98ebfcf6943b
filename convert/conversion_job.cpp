#include "convert/conversion_job.h"

#include "convert/conversion_feedback.h"
#include "convert/conversion_settings.h"
#include "convert/conversion_tools.h"
#include "convert/distil_hooks.h"
#include "convert/finished_pdf_check.h"
#include "convert/helper_confinement.h"
#include "convert/office_slot.h"
#include "convert/office_worker.h"
#include "convert/output_finishing.h"
#include "convert/page_progress.h"
#include "convert/workbook_copy.h"
#include "convert/workbook_filter.h"
#include "engine/print_job_distiller.h"
#include "engine/security_args.h"
#include "office/office_application.h"
#include "office/office_folders.h"
#include "platform/paths.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace {

// Printing waits for the job (Wait=true), so the file is complete when the call
// returns; the wait below only guards against a file still being written.
constexpr std::chrono::seconds kPrintFileWait{30};
// A workbook of at least two ranges of this many pages is printed in ranges, each distilled
// while the office prints the next. An engine run costs its start (about 50 ms), so a range
// must be long enough to be worth one.
constexpr int kPagesPerRange = 100;

const QString kPrintedNothing = QStringLiteral("the spreadsheet application printed nothing");

QString SystemReason() {
  return QString::fromLocal8Bit(std::strerror(errno));
}

// A workbook must be a non-empty regular file that can be read; a pipe or a device would
// block the office (or us) for ever, and the office takes an empty file for an empty
// text document. O_NONBLOCK keeps even the check from blocking. One that cannot be read is
// missing; one that is no regular file or empty is no workbook.
ConversionError WorkbookFileError(const QString& workbookPath) {
  const QByteArray name = QFile::encodeName(workbookPath);
  const QString unreadable = QStringLiteral("cannot be read: ");
  struct stat info {};
  if (stat(name.constData(), &info) != 0) return {ErrorKind::kSourceMissing, unreadable + SystemReason()};
  if (!S_ISREG(info.st_mode)) return {ErrorKind::kNotAWorkbook, QStringLiteral("not a regular file")};
  if (info.st_size == 0)
    return {ErrorKind::kNotAWorkbook, QStringLiteral("the file is empty, so it is not a workbook")};
  const int fd = open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {ErrorKind::kSourceMissing, unreadable + SystemReason()};
  close(fd);
  return {};
}

// A failure where the disk is full is the full disk's (the sentence says so).
ConversionError Classified(ErrorKind kind, const QString& sentence, const QString& path) {
  if (sentence.isEmpty()) return {};
  return {DiskFullReason(path).isEmpty() ? kind : ErrorKind::kDiskFull, sentence};
}

// A protected PDF was asked for: without the passwords it would come out unprotected.
QString SecurityProblem(const ConversionSettings& settings, ConversionFeedback& feedback) {
  if (!settings.options.useSecurity) return {};
  if (!settings.securityProblem.isEmpty()) return settings.securityProblem;
  if (!SecurityUsable(settings.options, NotifyThrough(feedback)))
    return QStringLiteral(
        "security is on but the owner password is empty, so the PDF would not be protected");
  return {};
}

// A range that starts past the last page would give a blank page: refused instead.
QString PageRangeProblem(int pages, const ConversionSettings& settings) {
  if (PageRangeText(settings.firstPage, settings.lastPage).isEmpty()) return {};
  if (settings.firstPage <= pages) return {};
  return QStringLiteral("pages %1 to %2 do not exist: the workbook has %3 page(s)")
      .arg(settings.firstPage)
      .arg(settings.lastPage)
      .arg(pages);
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
std::pair<int, int> PrintedPageSpan(int pages, const ConversionSettings& settings) {
  if (PageRangeText(settings.firstPage, settings.lastPage).isEmpty()) return {1, pages};
  return {settings.firstPage, std::min(settings.lastPage, pages)};
}

// A protected PDF is made in one run, so that the engine applies the security to the whole;
// so is PDF/A, whose metadata and output intent joining the parts would not keep.
bool PrintsInRanges(int pages, const ConversionSettings& settings) {
  return !settings.options.useSecurity && !settings.options.pdfA && pages >= 2 * kPagesPerRange;
}

QString RangeJobPath(const QString& jobPath, int index) {
  return jobPath.left(jobPath.lastIndexOf(u'.')) + QStringLiteral(".range%1.pdf").arg(index + 1);
}

// Prints the pages from first to last in ranges, each into a job of its own that the
// distiller takes at once.
void PrintInRanges(office::OfficeWorkbook& workbook, int first, int last, const QString& jobPath,
                   RangeDistiller& ranges) {
  for (int from = first, index = 0; from <= last; from += kPagesPerRange, ++index) {
    const QString job = RangeJobPath(jobPath, index);
    QFile::remove(job);
    bool ready = false;
    try {
      workbook.PrintOut(QString::fromUtf16(kVirtualPrinterName), job,
                        PageRangeText(from, std::min(last, from + kPagesPerRange - 1)));
      ready = WaitForFileReady(job, kPrintFileWait);
    } catch (const office::OfficeError&) {
      QFile::remove(job);  // half printed when the office was stopped or died
      throw;
    }
    if (!ready) {
      QFile::remove(job);
      throw office::OfficeError(QStringLiteral("print"), kPrintedNothing);
    }
    ranges.Add(job);
  }
}

}  // namespace

ConversionJob::ConversionJob(QString workbookPath, QString pdfPath, OfficeWorker& worker,
                             const ConversionSettings& settings, ConversionFeedback& feedback)
    : m_workbookPath(std::move(workbookPath)),
      m_pdfPath(std::move(pdfPath)),
      m_worker(worker),
      m_settings(settings),
      m_feedback(feedback) {}

ConversionJob::~ConversionJob() {
  CleanUp();
}

bool ConversionJob::Run() {
  using Phase = ConversionError (ConversionJob::*)();
  for (const Phase phase :
       {&ConversionJob::Check, &ConversionJob::Prepare, &ConversionJob::Print, &ConversionJob::Distil,
        &ConversionJob::Finish, &ConversionJob::Verify, &ConversionJob::Commit}) {
    m_error = (this->*phase)();
    if (m_error.Failed()) break;
  }
  CleanUp();
  if (!m_error.Failed()) return true;
  if (m_feedback.StopRequested()) m_error.kind = ErrorKind::kStopped;
  m_feedback.ReportFailure(m_workbookPath, m_error.sentence);
  return false;
}

ConversionError ConversionJob::Check() {
  if (ConversionError error = WorkbookFileError(m_workbookPath); error.Failed()) return error;
  if (QString problem = SecurityProblem(m_settings, m_feedback); !problem.isEmpty())
    return {ErrorKind::kSecurity, problem};
  if (GetTempFolder().isEmpty()) return {ErrorKind::kSetup, PrivateFolderProblem()};
  if (!m_worker.HasOffice())
    return {ErrorKind::kOfficeEnded, QStringLiteral("the spreadsheet application is not running")};
  return {};
}

// The pending file beside the PDF; the engine starts and takes its argument list while the
// office opens and prints.
ConversionError ConversionJob::Prepare() {
  m_pending.emplace(m_pdfPath,
                    m_settings.replaceExisting ? PendingPdf::Replace::Allowed : PendingPdf::Replace::Refused);
  if (!m_pending->IsCreated())
    return Classified(ErrorKind::kOutput,
                      QStringLiteral("cannot create a file beside %1: %2").arg(m_pdfPath, m_pending->Error()),
                      m_pdfPath);
  m_jobPath = office::SlotFolder(m_worker.Slot()) + SlotJobName(m_worker.Slot());
  if (!office::MakePrivateFolder(office::SlotFolder(m_worker.Slot())))
    return Classified(ErrorKind::kSetup,
                      QStringLiteral("cannot create the folder %1 for the print job")
                          .arg(office::SlotFolder(m_worker.Slot())),
                      m_jobPath);
  QFile::remove(m_jobPath);  // an old print job must never pass for this one
  m_finishing = std::make_unique<OutputFinishing>(m_settings.options, m_jobPath);
  if (QString problem = m_finishing->Problem(); !problem.isEmpty())
    return {ErrorKind::kBadArguments, problem};
  m_distiller = std::make_unique<PrintJobDistiller>(m_worker.Engines(), m_jobPath, m_pending->Path(),
                                                    m_settings.options, HooksFor(m_feedback, [this] {
                                                      if (m_progress) m_progress->PageDone();
                                                    }));
  m_distiller->StartEarly();
  return {};
}

ConversionError ConversionJob::Print() {
  m_worker.WatchStopFlag(m_feedback.StopFlag());
  ConversionError error = PrintWorkbook();
  m_worker.WatchStopFlag(nullptr);
  if (!error.Failed() && !m_ranges) error = WaitForJob();
  return error;
}

// Open, check, print, mark saved and close, as one guarded block. A long workbook is printed
// in ranges that are distilled as they come. An office that is ended after printing closes
// the workbook while the engine already works.
ConversionError ConversionJob::PrintWorkbook() {
  const char* step = "loading";  // what the office was doing, for a failure that ends it
  try {
    m_feedback.SetPhase(m_workbookPath, QStringLiteral("Opening"));
    m_copy.emplace(m_workbookPath, m_worker.Slot());
    if (m_copy->Path().isEmpty())
      return Classified(ErrorKind::kSetup, m_copy->Problem(), office::SlotBookFolder(m_worker.Slot()));
    office::OfficeWorkbook& workbook =
        m_worker.OpenWorkbook(m_workbookPath, m_copy->Path(), m_settings, m_feedback);
    if (QString problem = WorkbookKindProblem(workbook.Filter(), QFileInfo(m_workbookPath).fileName());
        !problem.isEmpty()) {
      workbook.Close();
      return {ErrorKind::kNotAWorkbook, problem};
    }
    m_finishing->LayOut(workbook);
    const int pages = workbook.PageCount();
    if (QString problem = PageRangeProblem(pages, m_settings); !problem.isEmpty()) {
      workbook.Close();
      return {ErrorKind::kBadArguments, problem};
    }
    m_feedback.SetPhase(m_workbookPath, QStringLiteral("Printing"));
    step = "printing";
    const auto [first, last] = PrintedPageSpan(pages, m_settings);
    m_printedPages = last - first + 1;
    if (m_printedPages <= 0) {
      workbook.Close();
      return {ErrorKind::kPrint, QStringLiteral("the workbook has nothing to print")};
    }
    m_finishing->ReadSheets(workbook, first, last);
    if (PrintsInRanges(m_printedPages, m_settings)) {
      m_ranges.emplace(m_workbookPath, m_printedPages, m_settings, m_feedback, m_worker.Engines());
      PrintInRanges(workbook, first, last, m_jobPath, *m_ranges);
    } else {
      workbook.PrintOut(QString::fromUtf16(kVirtualPrinterName), m_jobPath,
                        PageRangeText(m_settings.firstPage, m_settings.lastPage));
    }
    if (!m_settings.quitOfficeAfterPrint) m_worker.CloseWorkbook();
  } catch (const office::OfficeError& error) {
    const ErrorKind kind = OfficeErrorKind(error.typeName());
    if (kind == ErrorKind::kMemory)
      return {kind, MemoryFailure(HelperConfinement(m_settings).memoryLimitBytes)};
    if (error.typeName() == QStringLiteral("terminated"))
      return {kind, QString(error.message())
                        .replace(QStringLiteral("ended unexpectedly"),
                                 QStringLiteral("ended unexpectedly while %1 the workbook").arg(step))};
    return Classified(kind, error.message(), m_jobPath);
  }
  return {};
}

ConversionError ConversionJob::WaitForJob() {
  if (WaitForFileReady(m_jobPath, kPrintFileWait) && QFileInfo(m_jobPath).size() > 0) return {};
  if (m_settings.quitOfficeAfterPrint) m_worker.QuitAfterPrinting();
  return Classified(ErrorKind::kPrint, kPrintedNothing + DiskFullReason(m_jobPath), m_jobPath);
}

ConversionError ConversionJob::Distil() {
  m_feedback.SetPhase(m_workbookPath, QStringLiteral("Distilling"));
  EndOfficeWhileDistilling();
  QString reason;
  if (m_ranges) {
    m_distiller->Cancel();  // each range had a run of its own
    if (m_ranges->Finish(m_pending->Path(), m_finishing->Bookmarks(), reason)) return {};
    return Classified(ErrorKind::kEngine, reason, m_pdfPath);
  }
  m_progress.emplace(m_workbookPath, m_printedPages, m_feedback);
  if (m_distiller->Distil(reason)) return {};
  return Classified(ErrorKind::kEngine, reason, m_pdfPath);
}

// What the output options add to the distilled PDF: bookmarks, AES-256, the PDF/A check.
ConversionError ConversionJob::Finish() {
  // Parts were joined with their bookmarks and pictures once; they are neither protected
  // nor PDF/A, so nothing is left to add.
  if (m_ranges) return {};
  QString reason;
  if (m_finishing->Finish(m_pending->Path(), reason)) return {};
  return Classified(ErrorKind::kEngine, reason, m_pdfPath);
}

void ConversionJob::EndOfficeWhileDistilling() {
  if (!m_settings.quitOfficeAfterPrint) return;
  m_quitter = std::jthread([this] { m_worker.QuitAfterPrinting(); });
}

// What was written is read back as a reader would before it may replace anything: a
// print job cut short, a full disk or a run that lost pages must never pass for a PDF.
ConversionError ConversionJob::Verify() {
  const QString problem = FinishedPdfProblem(m_pending->Path(), m_printedPages, m_settings.options);
  if (problem.isEmpty()) return {};
  QString full = DiskFullReason(m_pdfPath);
  if (full.isEmpty()) full = DiskFullReason(m_jobPath);  // the print job was cut short
  return {full.isEmpty() ? ErrorKind::kVerify : ErrorKind::kDiskFull, problem + full};
}

// A PDF that appeared since the output path was decided (another run writing the same
// name) is replaced only after the same question as one that was there from the start.
ConversionError ConversionJob::Commit() {
  if (m_pending->Commit()) return {};
  const QString cannotReplace = QStringLiteral("cannot replace %1: %2");
  if (!m_pending->FoundTarget())
    return Classified(ErrorKind::kOutput, cannotReplace.arg(m_pdfPath, m_pending->Error()), m_pdfPath);
  QString kept;
  if (!m_feedback.ConfirmReplace(m_pdfPath, kept))
    return {ErrorKind::kPdfExists,
            kept.isEmpty() ? QStringLiteral("%1 exists and was kept").arg(m_pdfPath) : kept};
  m_pending->AllowReplacing();
  if (m_pending->Commit()) return {};
  return Classified(ErrorKind::kOutput, cannotReplace.arg(m_pdfPath, m_pending->Error()), m_pdfPath);
}

void ConversionJob::CleanUp() {
  if (m_quitter.joinable()) m_quitter.join();
  m_ranges.reset();
  if (!m_jobPath.isEmpty()) QFile::remove(m_jobPath);
  m_distiller.reset();
  m_finishing.reset();
  m_pending.reset();
  m_copy.reset();
}

QString PageRangeText(int firstPage, int lastPage) {
  if (firstPage <= 0 || lastPage <= 0 || lastPage < firstPage) return {};
  return QStringLiteral("%1-%2").arg(firstPage).arg(lastPage);
}

bool WaitForFileReady(const QString& path, std::chrono::milliseconds limit) {
  // Printing may return while the last part of the job is still being written, and a writer
  // on a busy machine can pause for long: a job read too early has its pages but not the
  // fonts written after them, and its text comes out garbled. A job is complete once it ends
  // in its end-of-file mark; one that never gets it (a job of another kind) is taken once
  // its size has stood still for a long while.
  constexpr int kPollMilliseconds = 20;
  constexpr std::chrono::milliseconds kStillForLong{2000};
  QDeadlineTimer deadline(limit);
  qint64 lastSize = -1;
  QElapsedTimer still;
  while (true) {
    if (EndsWithEndOfFileMark(path)) return true;
    const QFileInfo info(path);
    if (info.exists() && info.isFile()) {
      const qint64 size = info.size();
      if (size != lastSize) still.start();
      lastSize = size;
      if (still.elapsed() >= kStillForLong.count()) return true;
    }
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, kPollMilliseconds);
    QThread::msleep(kPollMilliseconds);
  }
}
