// bench_batch WORKBOOK... OUTDIR: converts the workbooks through the batch driver, the
// way the batch window does (one office for the whole list), and prints the seconds.
#include "batch/toolbar_list_dlg.h"
#include "settings/options_store.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  if (argc < 3) {
    std::fputs("usage: bench_batch WORKBOOK... OUTDIR\n", stderr);
    return 2;
  }
  ResetOptions();
  g_optionParams.nFolder = 1;
  g_optionParams.strFolder = QString::fromLocal8Bit(argv[argc - 1]) + u'/';
  CToolbarListDlg dialog({QStringLiteral("gridscribe")});
  dialog.OnInitDialog();
  for (int i = 1; i < argc - 1; ++i) {
    ListParams entry;
    entry.strFilePath = QString::fromLocal8Bit(argv[i]);
    entry.strFileName = entry.strFilePath.mid(entry.strFilePath.lastIndexOf(u'/') + 1);
    dialog.Entries().push_back(entry);
  }
  QElapsedTimer timer;
  timer.start();
  const bool ran = dialog.ConvertAll(nullptr);
  const double seconds = timer.elapsed() / 1000.0;
  int completed = 0;
  for (const ListParams& entry : dialog.Entries()) completed += entry.nStatus == FS_COMPLETED;
  std::printf("%.3f %d\n", seconds, completed);
  return ran ? 0 : 1;
}
