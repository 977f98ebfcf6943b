#include "app/toolbar_list_app.h"

#include "app/exit_codes.h"
#include "batch/toolbar_list_dlg.h"
#include "convert/conversion_job.h"
#include "platform/instance_lock.h"
#include "settings/options_store.h"

#include <cstdio>

CToolbarListApp::CToolbarListApp(QStringList arguments) : m_arguments(std::move(arguments)) {}

bool CToolbarListApp::InitInstance() {
  const bool commandLine = m_arguments.size() >= 2;
  if (!platform::AcquireInstanceLock(QStringLiteral("gridscribepro"))) {
    // A command-line conversion that cannot run must not look like a success.
    if (commandLine) {
      std::fputs("gridscribe: another instance of Gridscribe Pro is running; nothing was converted.\n",
                 stderr);
      m_exitCode = kExitConversionFailed;
    }
    return false;
  }
  RemoveStaleJob();  // only one instance runs: a job file now is left from a killed run
  LoadOptions();

  CToolbarListDlg dialog(m_arguments);
  dialog.OnInitDialog();
  if (const auto code = dialog.CommandLineExitCode()) {
    m_exitCode = *code;  // command-line mode: the options are not written back
    return false;
  }
  dialog.exec();
  m_saveOptionsOnExit = true;
  return false;
}

int CToolbarListApp::ExitInstance() {
  if (m_saveOptionsOnExit) SaveOptions();
  return m_exitCode;
}
