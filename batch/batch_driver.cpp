// The batch driver of the main window: converts every listed workbook, normally on the
// progress window's worker thread.
#include "app/current_settings.h"
#include "batch/progress_work_data.h"
#include "batch/toolbar_list_dlg.h"
#include "batch/window_feedback.h"
#include "convert/job_drivers.h"

#include <QThread>

namespace {

bool StopRequested(const ProgressWorkData* work) {
  return work && work->bStopRequested;
}

void ApplyOutcome(ListParams& entry, BatchOutcome outcome) {
  if (outcome == BatchOutcome::Completed) entry.nStatus = FS_COMPLETED;
  if (outcome == BatchOutcome::Failed) entry.nStatus = FS_FAILED;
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
  return ran;
}

bool CToolbarListDlg::ConvertEntries(ProgressWorkData* work) {
  const ConversionSettings& settings = m_batchSettings;
  CWindowFeedback& feedback = Feedback();
  if (!StartExcel(m_excel, settings, feedback)) return false;
  auto& entries = Entries();
  const int count = static_cast<int>(entries.size());
  for (int index = 0; index < count; ++index) {
    if (StopRequested(work)) break;
    ListParams& entry = entries[index];
    feedback.SetProgress((index + 1) * 100 / count);
    feedback.SetStatus(QStringLiteral("Current Converting ..%1").arg(entry.strFileName));
    if (entry.nStatus == FS_COMPLETED) continue;
    // A declined or stopped entry keeps its status.
    ApplyOutcome(entry, ConvertBatchEntry(entry.strFilePath, m_excel, settings, feedback, Log()));
  }
  if (StopRequested(work)) {
    // The office may have been stopped in the middle of a workbook: the next run starts afresh.
    QuitExcel(m_excel);
    return false;
  }
  if (settings.options.bExplorer) feedback.OpenInDesktop(settings.options.strFolder);
  QuitExcel(m_excel);
  return true;
}
