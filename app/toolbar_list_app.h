#pragma once

// The application of the batch window: the single-instance rule, the options, the main
// window, shut-down.
class CToolbarListApp {
 public:
  // Runs the whole program; always false, so that the process ends afterwards.
  bool InitInstance();
  // Saves the options when the batch window ran; gives the process exit code.
  int ExitInstance();

 private:
  bool m_saveOptionsOnExit = false;
};
