/*
 * Runs the modal folder dialog, starting at the home folder, and writes to the caller's folder
 * only after OK.
 */
#include "batch/choose_folder.h"

#include "ui/folder_dialog.h"

#include <QDir>

bool ChooseFolder(QWidget* parent, QString& folder) {
  FolderDialog dialog(parent);
  dialog.m_strInitialFolder = QDir::homePath();  // where the user's folders are, not "/"
  if (dialog.DoModal() != FolderDialog::kOk) return false;
  folder = dialog.GetFolderPath();
  return true;
}
