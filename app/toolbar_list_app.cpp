#include "app/toolbar_list_app.h"

#include "app/exit_codes.h"
#include "batch/toolbar_list_dlg.h"
#include "batch/window_channel.h"
#include "convert/office_slot.h"
#include "platform/instance_lock.h"
#include "platform/message_box.h"
#include "platform/stop_signals.h"
#include "settings/options_store.h"

#include <QFileInfo>

#include <cstdio>

CToolbarListApp::CToolbarListApp(QStringList arguments) : m_arguments(std::move(arguments)) {}

bool CToolbarListApp::InitInstance() {
  // One batch window at a time; command-line runs go on side by side with it and with
  // each other, each office in a slot of its own (ClaimOfficeSlot).
  const bool commandLine = !WantsWindow(m_arguments);
  if (!commandLine && !platform::AcquireInstanceLock(QStringLiteral("gridscribepro"))) {
    HandOverToRunningWindow();
    return false;
  }
  RemoveStaleSlotJobs();
  LoadOptions();

  CToolbarListDlg dialog(m_arguments);
  dialog.OnInitDialog();
  if (const auto code = dialog.CommandLineExitCode()) {
    m_exitCode = *code;  // command-line mode: the options are not written back
    return false;
  }
  platform::CatchStopSignals();  // the window watches the flag and ends in order
  dialog.AcceptLaterStarts();
  dialog.exec();
  m_saveOptionsOnExit = true;
  if (const int signal = platform::CaughtStopSignal()) m_exitCode = 128 + signal;
  return false;
}

// A second start of the window: the running window comes to the front and takes the
// workbooks. When none answers (a command-line conversion holds the lock), the user is told.
void CToolbarListApp::HandOverToRunningWindow() {
  const QStringList paths = m_arguments.mid(2);
  QStringList absolute;
  for (const QString& path : paths) absolute << QFileInfo(path).absoluteFilePath();
  if (CWindowChannel::SendToRunningWindow(absolute)) return;
  platform::ShowMessage(
      nullptr, QStringLiteral("Gridscribe Pro"),
      QStringLiteral("Gridscribe Pro is already running (a conversion from the command line, "
                     "or a window that does not answer). Please try again once it has ended."),
      platform::MessageButtons::Ok, platform::MessageIcon::Information);
  m_exitCode = kExitConversionFailed;
}

int CToolbarListApp::ExitInstance() {
  if (m_saveOptionsOnExit) SaveOptions();
  return m_exitCode;
}
