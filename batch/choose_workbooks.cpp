#include "batch/choose_workbooks.h"

#include <QFileDialog>

bool ChooseWorkbooks(QWidget* parent, QStringList& paths) {
  QFileDialog dialog(parent);
  // Qt's own dialog: a path typed into its name field works the same on every desktop,
  // and it runs offscreen.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setDefaultSuffix(QStringLiteral("doc"));
  // Patterns match without regard to case (Book1.XLSX shows too).
  dialog.setNameFilter(QStringLiteral("Excel Files (*.xls *.xlt *.xla *.xlsx *.xlsb *.xltx)"));
  if (dialog.exec() != QDialog::Accepted) return false;
  paths = dialog.selectedFiles();
  return true;
}
