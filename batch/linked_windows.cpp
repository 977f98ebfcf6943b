#include "batch/linked_windows.h"

#include "support/ui/about_box.h"
#include "support/ui/help_window.h"

void ShowAboutBox(QWidget* owner) {
  AboutBox dialog(owner);
  dialog.exec();
}

void OpenHelpTopic(QWidget* owner) {
  HelpWindow::Show(owner);
}
