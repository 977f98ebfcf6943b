#include "app/toolbar_list_app.h"

#include "app/exit_codes.h"
#include "batch/toolbar_list_dlg.h"
#include "convert/conversion_job.h"
#include "platform/instance_lock.h"
#include "platform/message_box.h"
#include "settings/options_store.h"

bool CToolbarListApp::InitInstance() {
  // A second window ends at once, silently, and writes nothing.
  if (!platform::AcquireInstanceLock(QStringLiteral("gridscribepro"))) return false;
  RemoveStaleJob();  // only one instance runs: a job file now is left from a killed run
  if (const QString problem = LoadOptions(); !problem.isEmpty()) {
    platform::ShowMessage(
        nullptr, QStringLiteral("Gridscribe Pro"),
        problem + QStringLiteral(".\nThe default options are used; the file is left as it is."),
        platform::MessageButtons::Ok, platform::MessageIcon::Exclamation);
  }

  CToolbarListDlg dialog;
  dialog.OnInitDialog();
  dialog.exec();
  m_saveOptionsOnExit = true;
  return false;
}

int CToolbarListApp::ExitInstance() {
  if (m_saveOptionsOnExit) SaveOptions();
  return kExitSuccess;
}
