#include "batch/batch_job.h"

#include "batch/converted_pdfs_view.h"
#include "batch/window_feedback.h"
#include "convert/job_drivers.h"
#include "convert/office_worker.h"
#include "convert/output_naming.h"
#include "convert/pdf_name_clashes.h"
#include "convert/workbook_conversion.h"
#include "support/log_file.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

namespace {

// note: why a completed entry's PDF has another name than its own, or "".
void ApplyOutcome(ListEntry& entry, BatchOutcome outcome, const QString& reason, const QString& note) {
  if (outcome == BatchOutcome::Completed) {
    entry.status = FS_COMPLETED;
    entry.reason = note;
  }
  if (outcome == BatchOutcome::Failed) {
    entry.status = FS_FAILED;
    // Every failure path reports its reason; this covers one that did not.
    entry.reason = reason.isEmpty() ? QStringLiteral("the conversion failed for an unknown reason") : reason;
  }
}

// "Others" names a folder the user expects to be used: a missing one is made, as a
// file manager's "save into" would. False, with the reason, when it cannot be.
bool EnsureOutputFolder(const OptionParams& options, QString& reason) {
  if (options.outputFolderChoice != 1) return true;
  const QString folder = options.outputFolder.trimmed();
  if (folder.isEmpty()) {
    reason = QStringLiteral("no output folder is set (Options, Output Folder, Others)");
    return false;
  }
  if (QFileInfo(folder).isDir() || QDir().mkpath(folder)) return true;
  reason = QStringLiteral("the output folder %1 does not exist and cannot be created").arg(folder);
  return false;
}

}  // namespace

BatchJob::BatchJob(std::vector<ListEntry> entries, ConversionSettings settings, OfficeWorker& office,
                   WindowFeedback& feedback, LogFile& log)
    : m_entries(std::move(entries)),
      m_settings(std::move(settings)),
      m_office(office),
      m_feedback(feedback),
      m_log(log) {
  connect(&feedback, &WindowFeedback::progressChanged, this, &BatchJob::progressChanged);
  connect(&feedback, &WindowFeedback::statusChanged, this, &BatchJob::statusChanged);
  connect(&feedback, &WindowFeedback::phaseChanged, this, &BatchJob::phaseChanged);
}

BatchJob::~BatchJob() = default;

void BatchJob::Run() {
  // The stop flag reaches the questions, the office and the engine while the run lasts.
  m_feedback.SetStopFlag(&m_stop);
  Error error = ConvertEntries();
  if (m_stop) error = Error::Stopped;
  m_feedback.SetStopFlag(nullptr);
  m_feedback.SetBatchPosition(0, 0);
  emit finished(error);
}

void BatchJob::SetStatus(int row, int32_t status, const QString& reason) {
  ListEntry& entry = m_entries[static_cast<size_t>(row)];
  entry.status = status;
  entry.reason = reason;
  emit entryChanged(row, status, reason);
}

void BatchJob::FailEntries(const QString& reason) {
  for (int row = 0; row < static_cast<int>(m_entries.size()); ++row) {
    const ListEntry& entry = m_entries[static_cast<size_t>(row)];
    if (entry.status == FS_COMPLETED) continue;
    m_log.Write(ConversionLogMessage(entry.filePath, DerivedPdfPath(entry.filePath, m_settings.options),
                                     false, reason));
    SetStatus(row, FS_FAILED, reason);
  }
}

BatchJob::Error BatchJob::ConvertEntries() {
  QString folderProblem;
  if (!EnsureOutputFolder(m_settings.options, folderProblem)) {
    FailEntries(folderProblem);
    return Error::None;
  }
  if (!m_office.Start(m_settings, m_feedback)) {
    FailEntries(m_office.StartFailure().sentence);
    return Error::NotStarted;
  }
  // Each entry's PDF, no two the same, decided over the whole list as a folder run decides
  // over its tree; wanted holds the PDF each would have on its own.
  QStringList workbooks;
  QStringList wanted;
  for (const ListEntry& entry : m_entries) {
    workbooks << entry.filePath;
    wanted << DerivedPdfPath(entry.filePath, m_settings.options);
  }
  const std::vector<PdfName> names = UniquePdfNames(workbooks, wanted);
  const int count = static_cast<int>(m_entries.size());
  QStringList converted;
  for (int row = 0; row < count && !m_stop; ++row) {
    m_feedback.SetBatchPosition(row, count);
    m_feedback.SetProgress(row * 100 / count);
    m_feedback.SetStatus(
        QStringLiteral("Current Converting ..%1").arg(m_entries[static_cast<size_t>(row)].fileName));
    if (m_entries[static_cast<size_t>(row)].status == FS_COMPLETED) continue;
    const PdfName& name = names[static_cast<size_t>(row)];
    const QString note = PdfNameNote(workbooks[row], wanted[row], name);
    if (name.path.isEmpty()) {
      m_log.Write(ConversionLogMessage(workbooks[row], wanted[row], false, note));
      SetStatus(row, FS_FAILED, note);
      continue;
    }
    ConvertEntry(row, name.path, note, converted);
  }
  m_feedback.SetProgress(100);
  if (!m_stop && m_settings.options.viewConvertedPdf) {
    for (const QString& target : PdfViewTargets(converted)) m_feedback.OpenInDesktop(target);
  }
  // Also after a stop in the middle of a workbook: the next run starts a fresh office.
  m_office.Quit();
  return Error::None;
}

void BatchJob::ConvertEntry(int row, const QString& pdfPath, const QString& note, QStringList& converted) {
  // A declined or stopped entry keeps its status.
  ListEntry result = m_entries[static_cast<size_t>(row)];
  SetStatus(row, FS_CONVERTING, QString());
  m_feedback.TakeFailureReason();
  const BatchOutcome outcome =
      ConvertBatchEntry(result.filePath, pdfPath, m_office, m_settings, m_feedback, m_log);
  ApplyOutcome(result, outcome, m_feedback.TakeFailureReason(), note);
  if (outcome == BatchOutcome::Completed) {
    converted << pdfPath;
    emit pdfWritten(row, pdfPath);
  }
  SetStatus(row, result.status, result.reason);
}
