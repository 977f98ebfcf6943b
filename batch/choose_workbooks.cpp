#include "batch/choose_workbooks.h"

#include "batch/window_memory.h"

#include <QFileDialog>

bool ChooseWorkbooks(QWidget* parent, QStringList& paths) {
  QFileDialog dialog(parent);
  // Qt's own dialog: a path typed into its name field works the same on every desktop,
  // and it runs offscreen.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setDefaultSuffix(QStringLiteral("doc"));
  dialog.setDirectory(window_memory::LastFileFolder());
  // Patterns match without regard to case (Book1.XLSX shows too). "All files" only shows
  // more: the list still takes workbooks alone.
  dialog.setNameFilters({QStringLiteral("Excel Files (*.xls *.xlt *.xla *.xlsx *.xlsb *.xltx)"),
                         QStringLiteral("All files (*)")});
  if (dialog.exec() != QDialog::Accepted) return false;
  window_memory::RememberFileFolder(dialog.directory().absolutePath());
  paths = dialog.selectedFiles();
  return true;
}
