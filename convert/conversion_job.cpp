#include "convert/conversion_job.h"

#include "app/paths.h"
#include "convert/conversion_feedback.h"
#include "convert/conversion_settings.h"
#include "convert/excel_automation.h"
#include "convert/job_drivers.h"
#include "convert/page_progress.h"
#include "convert/pending_pdf.h"
#include "convert/workbook_filter.h"
#include "engine/distiller.h"
#include "engine/engine_api.h"
#include "engine/pdf_parts.h"
#include "platform/office/office_application.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QThread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// The print job of the office in the slot: "temp0001.ps" for the first, "temp0002.ps" for
// the second running beside it, and so on.
QString JobFileName(int slot) {
  return QStringLiteral("temp%1.ps").arg(slot + 1, 4, 10, QLatin1Char('0'));
}

// Printing waits for the job (Wait=true), so the file is complete when the call
// returns; the wait below only guards against a file still being written.
constexpr std::chrono::seconds kPrintFileWait{30};
// The engine may work for as long as it keeps writing pages; this long without a new page
// counts as a hang. A stop request ends it at once.
constexpr std::chrono::minutes kEngineIdleLimit{10};
// A second engine run costs its start (about 50 ms); below this many pages a part saves less.
constexpr int kMinPagesPerPart = 100;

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
bool CheckPageRange(platform::OfficeWorkbook& workbook, const ConversionSettings& settings, QString& reason) {
  if (PageRangeText(settings.nFirstPage, settings.nLastPage).isEmpty()) return true;
  const int pages = workbook.PageCount();
  if (settings.nFirstPage <= pages) return true;
  reason = QStringLiteral("pages %1 to %2 do not exist: the workbook has %3 page(s)")
               .arg(settings.nFirstPage)
               .arg(settings.nLastPage)
               .arg(pages);
  return false;
}

QString DiskFullReason(const QString& path) {
  const QStorageInfo storage(QFileInfo(path).absolutePath());
  if (storage.isValid() && storage.bytesAvailable() == 0) return QStringLiteral(": the disk is full");
  return {};
}

// Open, print, mark saved and close, as one guarded block.
bool PrintWorkbook(const QString& workbookPath, const QString& psPath, ExcelAutomation& excel,
                   const ConversionSettings& settings, ConversionFeedback& feedback) {
  if (!excel.m_workbooks) return false;
  try {
    feedback.SetPhase(workbookPath, QStringLiteral("Opening"));
    excel.m_workbook = excel.m_workbooks->Open(workbookPath);
    if (!IsWorkbookFilter(excel.m_workbook->Filter())) {
      excel.m_workbook->Close();
      feedback.ReportFailure(workbookPath, QStringLiteral("not a workbook"));
      return false;
    }
    QString rangeProblem;
    if (!CheckPageRange(*excel.m_workbook, settings, rangeProblem)) {
      excel.m_workbook->Close();
      feedback.ReportFailure(workbookPath, rangeProblem);
      return false;
    }
    feedback.SetPhase(workbookPath, QStringLiteral("Printing"));
    excel.m_workbook->PrintOut(QString::fromUtf16(kVirtualPrinterName), psPath,
                               PageRangeText(settings.nFirstPage, settings.nLastPage));
    excel.m_workbook->SetSaved();
    excel.m_workbook->Close();
  } catch (const platform::OfficeError& error) {
    feedback.ReportFailure(workbookPath, error.message());
    return false;
  }
  return true;
}

// Why a run of the engine failed, from what it reported.
QString EngineFailure(const CAPI& api, const QString& pdfPath, ConversionFeedback& feedback) {
  QString reason = QStringLiteral("the PDF engine could not convert the printed pages");
  if (feedback.StopRequested()) return QStringLiteral("the conversion was stopped");
  if (api.WasInterrupted()) {
    reason += QStringLiteral(": it wrote nothing for %1 minutes").arg(kEngineIdleLimit.count());
  } else if (const QString error = api.FirstErrorLine(); !error.isEmpty()) {
    reason += QStringLiteral(" (") + error + u')';
  }
  return reason + DiskFullReason(pdfPath);
}

// What every engine run of one job shares.
struct EngineJob {
  const QString& psPath;
  const ConversionSettings& settings;
  ConversionFeedback& feedback;
  PageProgress& progress;
};

// A run may work for as long as it keeps writing pages, and tells each page it finished; a
// stop request ends it at once.
EngineRunBounds RunBounds(const EngineJob& job) {
  return {QDeadlineTimer(kEngineIdleLimit), job.feedback.StopFlag(),
          std::chrono::milliseconds(kEngineIdleLimit).count(), [&job] { job.progress.PageDone(); }};
}

// One run of the engine over the pages of span, with a binding of its own, unloaded again
// before it returns.
bool DistilSpan(const EngineJob& job, const QString& pdfPath, RunPart part, const EngineNotify& notify,
                QString& reason) {
  CAPI api(notify);
  if (ConvertPsToPdf(job.psPath, api, pdfPath, job.settings.options, notify, RunBounds(job), part))
    return true;
  reason = EngineFailure(api, pdfPath, job.feedback);
  return false;
}

// The whole job, with the engine that was made ready while the office printed.
bool DistilPrepared(const EngineJob& job, CAPI& engine, const QString& pdfPath, QString& reason) {
  const bool newPdfReader = !MapsGlyphsToSeveralCharacters(job.psPath);
  if (FinishDistil(job.psPath, engine, pdfPath, RunBounds(job), newPdfReader)) return true;
  reason = EngineFailure(engine, pdfPath, job.feedback);
  return false;
}

// How many page ranges a job of that many pages is distilled in, side by side: one per
// core, each of at least kMinPagesPerPart pages. A protected PDF is made in one run, so
// that the engine itself applies the security to the whole document.
int PartCount(int pages, const ConversionSettings& settings) {
  if (settings.options.bUseSecurity) return 1;
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  return std::clamp(pages / kMinPagesPerPart, 1, cores);
}

QString PartPath(const QString& psPath, int part) {
  return psPath.left(psPath.lastIndexOf(u'.')) + QStringLiteral(".part%1.pdf").arg(part + 1);
}

// A long job: its page ranges are distilled on every core and the parts joined as they
// are into pdfPath. The parts live in the private temporary folder and are removed. The
// engine's faster PDF reader is used when no glyph of the job stands for several characters.
bool DistilInParts(const EngineJob& job, const QString& pdfPath, int pages, int partCount,
                   const EngineNotify& notify, QString& reason) {
  const bool newPdfReader = !MapsGlyphsToSeveralCharacters(job.psPath);
  QStringList parts;
  std::vector<QString> reasons(partCount);
  std::vector<char> distilled(partCount, 0);
  std::vector<std::thread> runs;
  for (int index = 0; index < partCount; ++index) {
    parts << PartPath(job.psPath, index);
    const RunPart part{1 + pages * index / partCount, pages * (index + 1) / partCount, newPdfReader};
    // Only the first run tells the user about the engine: the others would repeat it.
    runs.emplace_back([&, index, part] {
      distilled[index] =
          DistilSpan(job, parts[index], part, index == 0 ? notify : EngineNotify(), reasons[index]);
    });
  }
  for (std::thread& run : runs) run.join();
  bool ok = true;
  for (int index = 0; index < partCount && ok; ++index) {
    if (distilled[index]) continue;
    reason = reasons[index];
    ok = false;
  }
  if (ok && !JoinPdfParts(parts, pdfPath, reason)) {
    reason = QStringLiteral("the distilled parts could not be joined: ") + reason + DiskFullReason(pdfPath);
    ok = false;
  }
  for (const QString& part : parts) QFile::remove(part);
  return ok;
}

// The engine's notices reach the user through the feedback.
EngineNotify NotifyThrough(ConversionFeedback& feedback) {
  return [&feedback](const platform::MessageRequest& request) { feedback.Ask(request); };
}

// Distils the job into pdfPath, telling the pages done as the engine goes: with the prepared
// engine, or, for a long job, in parts on every core.
bool Distil(const QString& workbookPath, const QString& psPath, const QString& pdfPath, CAPI& engine,
            const ConversionSettings& settings, ConversionFeedback& feedback, QString& reason) {
  const int pages = PdfPageCount(psPath);  // -1 for a PostScript job: one run
  PageProgress progress(workbookPath, std::max(pages, 0), feedback);
  const EngineJob job{psPath, settings, feedback, progress};
  const int partCount = PartCount(pages, settings);
  if (partCount <= 1) return DistilPrepared(job, engine, pdfPath, reason);
  engine.CancelRun();  // each part has a run of its own
  return DistilInParts(job, pdfPath, pages, partCount, NotifyThrough(feedback), reason);
}

}  // namespace

QString PageRangeText(int firstPage, int lastPage) {
  if (firstPage <= 0 || lastPage <= 0 || lastPage < firstPage) return {};
  return QStringLiteral("%1-%2").arg(firstPage).arg(lastPage);
}

bool WaitForFileReady(const QString& path, std::chrono::milliseconds limit) {
  // The file is ready once it is there, has kept its size over one short interval
  // and opens for writing. Printing returns when the job is written, so this is
  // normally decided on the second look.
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

  // The engine starts and takes its argument list while the office opens and prints.
  const EngineNotify notify = NotifyThrough(feedback);
  CAPI engine(notify);
  PrepareDistil(psPath, engine, pending.Path(), settings.options, notify, true);

  if (excel.m_excelApp) excel.m_excelApp->SetStopFlag(feedback.StopFlag());
  const bool printed = PrintWorkbook(workbookPath, psPath, excel, settings, feedback);
  if (excel.m_excelApp) excel.m_excelApp->SetStopFlag(nullptr);
  if (!printed) {
    QFile::remove(psPath);
    return false;
  }
  if (!WaitForFileReady(psPath, kPrintFileWait)) {
    feedback.ReportFailure(workbookPath, QStringLiteral("the spreadsheet application printed nothing"));
    QFile::remove(psPath);
    return false;
  }
  feedback.SetPhase(workbookPath, QStringLiteral("Distilling"));
  std::thread quitter;
  if (settings.bQuitExcelAfterPrint) quitter = std::thread([&excel] { QuitExcel(excel); });
  const bool distilled = Distil(workbookPath, psPath, pending.Path(), engine, settings, feedback, reason);
  if (quitter.joinable()) quitter.join();
  QFile::remove(psPath);
  if (!distilled) {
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
