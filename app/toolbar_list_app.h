#pragma once
#include <QStringList>

// The application: start-up, the single-instance rule, the main window, shut-down.
class CToolbarListApp {
 public:
  explicit CToolbarListApp(QStringList arguments);

  // Runs the whole program; always false, so that the process ends afterwards.
  bool InitInstance();
  // Saves the options when the batch window ran; gives the process exit code.
  int ExitInstance();

 private:
  void HandOverToRunningWindow();

  QStringList m_arguments;
  bool m_saveOptionsOnExit = false;
  int m_exitCode = 0;
};
