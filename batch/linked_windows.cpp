#include "batch/linked_windows.h"

#include "support/about_dlg.h"
#include "support/help_window.h"

void ShowAboutBox(QWidget* owner) {
  CAboutDlg dialog(owner);
  dialog.exec();
}

void OpenHelpTopic(QWidget* owner) {
  CHelpWindow::Show(owner);
}
