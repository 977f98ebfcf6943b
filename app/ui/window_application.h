#pragma once
#include <QStringList>

// The application of the batch window: the single-instance rule, the options, the main
// window, shut-down.
class WindowApplication {
 public:
  // The workbooks the window starts with (from the desktop's "Open with").
  explicit WindowApplication(QStringList workbooks);

  // Runs the whole program; always false, so that the process ends afterwards.
  bool InitInstance();
  // Saves the options when the batch window ran; gives the process exit code.
  int ExitInstance();

 private:
  void HandOverToRunningWindow();

  QStringList m_workbooks;
  bool m_saveOptionsOnExit = false;
  int m_exitCode = 0;
};
