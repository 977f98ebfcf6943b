// gridscribe-window: the batch window, a program of its own so that the command line
// never loads a widget library. Started by gridscribe without arguments or with
// --window, and by the desktop entry with the workbooks to list.
#include "app/exit_codes.h"
#include "app/ui/window_application.h"
#include "app/window_start.h"
#include "platform/byte_file_names.h"

#include <QApplication>

#include <csignal>
#include <cstdio>

int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);
  // Taken before Qt removes its own switches from argv; names are kept byte for byte.
  const QStringList arguments = platform::DecodeArguments(argc, argv);
  if (!DisplayAvailable()) {
    std::fputs(NoDisplayText().toLocal8Bit().constData(), stderr);
    return kExitNoDisplay;
  }
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("gridscribe"));
  WindowApplication app(WindowWorkbooks(arguments));
  app.InitInstance();
  return app.ExitInstance();
}
