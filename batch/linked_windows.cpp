#include "batch/linked_windows.h"

#include "support/about_dlg.h"
#include "support/web_links.h"

void ShowAboutBox(QWidget* owner) {
  CAboutDlg dialog(owner);
  dialog.exec();
}

void OpenHelpTopic() {
  OpenHelp();
}
