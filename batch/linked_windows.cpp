#include "batch/linked_windows.h"

#include "support/ui/about_dlg.h"
#include "support/ui/help_window.h"

void ShowAboutBox(QWidget* owner) {
  CAboutDlg dialog(owner);
  dialog.exec();
}

void OpenHelpTopic(QWidget* owner) {
  CHelpWindow::Show(owner);
}
