#include "batch/choose_folder.h"

#include "ui/folder_dialog.h"

bool ChooseFolder(QWidget* parent, QString& folder) {
  CFolderDialog dialog(parent);
  if (dialog.DoModal() != CFolderDialog::kOk) return false;
  folder = dialog.GetFolderPath();
  return true;
}
