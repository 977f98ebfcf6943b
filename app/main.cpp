#include "app/command_line_request.h"
#include "app/command_line_run.h"
#include "app/exit_codes.h"
#include "app/window_start.h"
#include "platform/byte_file_names.h"
#include "platform/replace_process.h"
#include "service/service_run.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>

namespace {

// A converter's standard error carries its own messages only.
void KeepQtNotesQuiet(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg)
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

// The window is a program of its own; this process becomes it.
int StartWindow(const QStringList& arguments) {
  if (!DisplayAvailable()) {
    std::fputs(NoDisplayText().toLocal8Bit().constData(), stderr);
    return kExitNoDisplay;
  }
  const QString program = WindowProgramPath();
  const QString problem =
      platform::ReplaceProcess(program, QStringList{program} + WindowWorkbooks(arguments));
  std::fprintf(stderr, "gridscribe: the batch window %s cannot be started: %s\n",
               platform::EncodeFileName(program).constData(), problem.toLocal8Bit().constData());
  return kExitNoDisplay;
}

}  // namespace

int main(int argc, char** argv) {
  // A reader or an engine child that went away makes a write fail, never the process die.
  std::signal(SIGPIPE, SIG_IGN);
  // File names are bytes: each argument encodes back to the same bytes, whatever the locale.
  const QStringList arguments = platform::DecodeArguments(argc, argv);
  if (WantsWindow(arguments)) return StartWindow(arguments);
  // A command-line run links no widget library and loads no platform plugin; its usage
  // and its errors go to the standard streams, never into a window.
  QCoreApplication application(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("gridscribe"));
  qInstallMessageHandler(KeepQtNotesQuiet);
  if (WantsService(arguments)) return RunService(arguments);
  return CommandLineRun(ReadCommandLine(arguments)).Exec();
}
