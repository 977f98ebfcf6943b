#include "batch/choose_folder.h"

#include <QFileDialog>

bool ChooseFolder(QWidget* parent, QString& folder) {
  QFileDialog dialog(parent, QStringLiteral("Current Selected:"));
  // Qt's own dialog: the same on every desktop, and usable offscreen.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  dialog.setFileMode(QFileDialog::Directory);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  folder = dialog.selectedFiles().constFirst();
  return true;
}
