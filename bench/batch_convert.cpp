// bench_batch WORKBOOK... OUTDIR: converts the workbooks the way the batch driver does (one
// office for the whole list, every PDF into OUTDIR), and prints the seconds and the number
// converted.
#include "app/command_line_feedback.h"
#include "convert/conversion_settings.h"
#include "convert/job_drivers.h"
#include "convert/office_worker.h"
#include "settings/options_store.h"
#include "support/log_file.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>

#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (argc < 3) {
    std::fputs("usage: bench_batch WORKBOOK... OUTDIR\n", stderr);
    return 2;
  }
  ResetOptions();
  ConversionSettings settings;
  settings.options = g_optionParams;
  settings.options.outputFolderChoice = 1;
  settings.options.outputFolder = QString::fromLocal8Bit(argv[argc - 1]) + u'/';
  settings.replaceExisting = true;
  CommandLineFeedback feedback;
  LogFile log;
  log.SetFileName(DailyLogPath(QDate::currentDate()));
  OfficeWorker worker;

  QElapsedTimer timer;
  timer.start();
  if (!worker.Start(settings, feedback)) return 1;
  int completed = 0;
  for (int i = 1; i < argc - 1; ++i) {
    const BatchOutcome outcome =
        ConvertBatchEntry(QString::fromLocal8Bit(argv[i]), QString(), worker, settings, feedback, log);
    completed += outcome == BatchOutcome::Completed;
  }
  worker.Quit();
  std::printf("%.3f %d\n", timer.elapsed() / 1000.0, completed);
  return 0;
}
