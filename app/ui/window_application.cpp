#include "app/ui/window_application.h"

#include "app/exit_codes.h"
#include "batch/main_window.h"
#include "batch/window_channel.h"
#include "convert/office_slot.h"
#include "platform/instance_lock.h"
#include "platform/stop_signals.h"
#include "settings/options_store.h"
#include "ui/message_box.h"

#include <QApplication>
#include <QFileInfo>

namespace {

// The main window is an ordinary window that the application's event loop runs, so the
// help and every other window of the program stay usable beside it. Its end ends the
// loop, also a loop that a question still open runs.
void RunUntilClosed(MainWindow& window) {
  QGuiApplication::setQuitOnLastWindowClosed(false);
  QObject::connect(&window, &MainWindow::closed, qApp, [] { QCoreApplication::exit(0); });
  window.show();
  QApplication::exec();
}

}  // namespace

WindowApplication::WindowApplication(QStringList workbooks) : m_workbooks(std::move(workbooks)) {}

bool WindowApplication::InitInstance() {
  // One batch window at a time; command-line runs go on side by side with it and with
  // each other, each office in a slot of its own (ClaimOfficeSlot).
  QString problem;
  if (!platform::AcquireInstanceLock(QStringLiteral("gridscribepro"), &problem)) {
    if (problem.isEmpty()) {
      HandOverToRunningWindow();
      return false;
    }
    ui::ShowMessage(nullptr, QStringLiteral("Gridscribe Pro"),
                    QStringLiteral("Gridscribe Pro cannot start: %1.").arg(problem),
                    platform::MessageButtons::Ok, platform::MessageIcon::Exclamation);
    m_exitCode = kExitConversionFailed;
    return false;
  }
  RemoveStaleSlotJobs();
  if (const QString problem = LoadOptions(); !problem.isEmpty()) {
    ui::ShowMessage(nullptr, QStringLiteral("Gridscribe Pro"),
                    problem + QStringLiteral(".\nThe default options are used; the file is left as it is."),
                    platform::MessageButtons::Ok, platform::MessageIcon::Exclamation);
  }

  MainWindow window;
  window.Initialise();
  window.AddPaths(m_workbooks);
  platform::CatchStopSignals();  // the window watches the flag and ends in order
  window.AcceptLaterStarts();
  RunUntilClosed(window);
  m_saveOptionsOnExit = true;
  if (const int signal = platform::CaughtStopSignal()) m_exitCode = 128 + signal;
  return false;
}

// A second start of the window: the running window comes to the front and takes the
// workbooks. When none answers, the user is told.
void WindowApplication::HandOverToRunningWindow() {
  QStringList absolute;
  for (const QString& path : m_workbooks) absolute << QFileInfo(path).absoluteFilePath();
  if (WindowChannel::SendToRunningWindow(absolute)) return;
  ui::ShowMessage(nullptr, QStringLiteral("Gridscribe Pro"),
                  QStringLiteral("Gridscribe Pro is already running (a window that does not answer). "
                                 "Please try again once it has ended."),
                  platform::MessageButtons::Ok, platform::MessageIcon::Information);
  m_exitCode = kExitConversionFailed;
}

int WindowApplication::ExitInstance() {
  if (m_saveOptionsOnExit) SaveOptions();
  return m_exitCode;
}
