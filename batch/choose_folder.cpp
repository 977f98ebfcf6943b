#include "batch/choose_folder.h"

#include "ui/folder_dialog.h"

#include <QDir>

bool ChooseFolder(QWidget* parent, QString& folder) {
  CFolderDialog dialog(parent);
  dialog.m_strInitialFolder = QDir::homePath();  // where the user's folders are, not "/"
  if (dialog.DoModal() != CFolderDialog::kOk) return false;
  folder = dialog.GetFolderPath();
  return true;
}
