// The batch driver of the main window: converts every listed workbook, normally on the
// progress window's worker thread.
#include "batch/converted_pdfs_view.h"
#include "batch/progress_work_data.h"
#include "batch/toolbar_list_dlg.h"
#include "batch/window_feedback.h"
#include "convert/current_settings.h"
#include "convert/job_drivers.h"
#include "convert/output_naming.h"
#include "convert/pdf_name_clashes.h"
#include "convert/workbook_conversion.h"
#include "support/log_file.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

namespace {

bool StopRequested(const ProgressWorkData* work) {
  return work && work->bStopRequested;
}

// note: why a completed entry's PDF has another name than its own, or "".
void ApplyOutcome(ListParams& entry, BatchOutcome outcome, const QString& reason, const QString& note) {
  if (outcome == BatchOutcome::Completed) {
    entry.nStatus = FS_COMPLETED;
    entry.strReason = note;
  }
  if (outcome == BatchOutcome::Failed) {
    entry.nStatus = FS_FAILED;
    // Every failure path reports its reason; this covers one that did not.
    entry.strReason =
        reason.isEmpty() ? QStringLiteral("the conversion failed for an unknown reason") : reason;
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

QString PdfPathOf(const QString& workbookPath, const OptionParams& options) {
  return DerivedPdfPath(workbookPath, options);
}

// Each entry's PDF, no two the same, decided over the whole list as a folder run decides
// over its tree; wanted holds the PDF each would have on its own.
std::vector<PdfName> PdfNamesOf(const std::vector<ListParams>& entries, const OptionParams& options,
                                QStringList& wanted) {
  QStringList workbooks;
  for (const ListParams& entry : entries) {
    workbooks << entry.strFilePath;
    wanted << PdfPathOf(entry.strFilePath, options);
  }
  return UniquePdfNames(workbooks, wanted);
}

}  // namespace

void CToolbarListDlg::BeginBatch() {
  m_batchSettings = CurrentConversionSettings();
}

bool CToolbarListDlg::ConvertAll(ProgressWorkData* work) {
  if (QThread::currentThread() == thread()) BeginBatch();
  // The stop flag reaches the questions, the office and the engine while the run lasts.
  CWindowFeedback& feedback = Feedback();
  feedback.SetStopFlag(work ? &work->bStopRequested : nullptr);
  const bool ran = ConvertEntries(work);
  feedback.SetStopFlag(nullptr);
  feedback.SetBatchPosition(0, 0);
  return ran;
}

void CToolbarListDlg::FailEntries(const QString& reason) {
  for (int index = 0; index < static_cast<int>(Entries().size()); ++index) {
    const ListParams& entry = Entries()[static_cast<size_t>(index)];
    if (entry.nStatus == FS_COMPLETED) continue;
    Log().Write(ConversionLogMessage(entry.strFilePath, PdfPathOf(entry.strFilePath, m_batchSettings.options),
                                     false, reason));
    SetEntryStatus(index, FS_FAILED, reason);
  }
}

bool CToolbarListDlg::ConvertEntries(ProgressWorkData* work) {
  const ConversionSettings& settings = m_batchSettings;
  CWindowFeedback& feedback = Feedback();
  QString folderProblem;
  if (!EnsureOutputFolder(settings.options, folderProblem)) {
    FailEntries(folderProblem);
    return true;
  }
  if (!m_excel.Start(settings, feedback)) return false;
  auto& entries = Entries();
  const int count = static_cast<int>(entries.size());
  QStringList wanted;
  const std::vector<PdfName> names = PdfNamesOf(entries, settings.options, wanted);
  QStringList converted;
  for (int index = 0; index < count; ++index) {
    if (StopRequested(work)) break;
    ListParams& entry = entries[static_cast<size_t>(index)];
    feedback.SetBatchPosition(index, count);
    feedback.SetProgress(index * 100 / count);
    feedback.SetStatus(QStringLiteral("Current Converting ..%1").arg(entry.strFileName));
    if (entry.nStatus == FS_COMPLETED) continue;
    const int32_t before = entry.nStatus;
    const QString reasonBefore = entry.strReason;
    const PdfName& name = names[static_cast<size_t>(index)];
    const QString note = PdfNameNote(entry.strFilePath, wanted[index], name);
    if (name.path.isEmpty()) {
      Log().Write(ConversionLogMessage(entry.strFilePath, wanted[index], false, note));
      SetEntryStatus(index, FS_FAILED, note);
      continue;
    }
    SetEntryStatus(index, FS_CONVERTING, QString());
    feedback.TakeFailureReason();
    const BatchOutcome outcome =
        ConvertBatchEntry(entry.strFilePath, name.path, m_excel, settings, feedback, Log());
    // A declined or stopped entry keeps its status.
    ListParams result = entry;
    result.nStatus = before;
    result.strReason = reasonBefore;
    ApplyOutcome(result, outcome, feedback.TakeFailureReason(), note);
    SetEntryStatus(index, result.nStatus, result.strReason);
    if (outcome == BatchOutcome::Completed) converted << name.path;
  }
  feedback.SetProgress(100);
  if (StopRequested(work)) {
    // The office may have been stopped in the middle of a workbook: the next run starts afresh.
    m_excel.Quit();
    return false;
  }
  if (settings.options.viewConvertedPdf) {
    for (const QString& target : PdfViewTargets(converted)) feedback.OpenInDesktop(target);
  }
  m_excel.Quit();
  return true;
}
