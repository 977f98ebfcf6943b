#include "batch/linked_windows.h"

#include "support/ui/about_box.h"
#include "support/ui/help_window.h"
#include "ui/window_modal.h"

void ShowAboutBox(QWidget* owner) {
  // Modal to its owner only: the help window that its link opens takes input beside it.
  auto* box = new AboutBox(owner);
  box->setAttribute(Qt::WA_DeleteOnClose);
  ui::OpenInFront(*box);
}

void OpenHelpTopic(QWidget* owner) {
  HelpWindow::Show(owner);
}
