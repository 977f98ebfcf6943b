#include "app/ui/window_main.h"

#include "app/exit_codes.h"
#include "app/ui/command_usage.h"
#include "app/ui/toolbar_list_app.h"
#include "app/usage_text.h"

#include <QApplication>

int RunBatchWindow(int& argc, char** argv, const QStringList& workbooks) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("gridscribe"));
  CToolbarListApp app(workbooks);
  app.InitInstance();
  return app.ExitInstance();
}

int ShowUsageWindow(int& argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("gridscribe"));
  ShowCommandUsage(UsageText(), UsageChannel::Error);
  return kExitBadArguments;
}
