/*
 * Links the main window to its options dialog and to the progress window of a run. Before a batch
 * it fixes the settings, then routes the feedback object's signals to the progress window.
 */
#include "batch/toolbar_list_dlg.h"

#include "batch/up_dialog.h"
#include "batch/window_feedback.h"
#include "settings/option_params.h"
#include "settings/options_store.h"
#include "settings/ui/option_dlg.h"

#include <QFileInfo>

CToolbarListDlg::CToolbarListDlg(QWidget* parent)
    : CTBListGuiBaseDlg(parent), m_feedback(new CWindowFeedback(this)) {}

CToolbarListDlg::~CToolbarListDlg() = default;

void CToolbarListDlg::ShowOptions() {
  COptionDlg dialog(g_optionParams, this);
  dialog.exec();
  // Kept at once (also a reset to the defaults answered Yes): a logout or a kill later
  // loses nothing.
  SaveOptions();
}

void CToolbarListDlg::PrepareBatch(CUPDialog& progress) {
  BeginBatch();
  connect(m_feedback, &CWindowFeedback::progressChanged, &progress, &CUPDialog::SetProgress);
  connect(m_feedback, &CWindowFeedback::statusChanged, &progress, &CUPDialog::SetStatus);
  // With progress as the context object, the connection ends when that window object is destroyed,
  // so the captured reference is not used afterwards.
  connect(m_feedback, &CWindowFeedback::phaseChanged, &progress,
          [this, &progress](const QString& workbookPath, const QString& phase) {
            ShowActivity(phase + u' ' + QFileInfo(workbookPath).fileName());
            progress.SetDetail(phase);
          });
}
