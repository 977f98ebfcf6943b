#include "app/command_line_request.h"
#include "app/command_line_run.h"
#include "app/exit_codes.h"
#include "app/ui/window_main.h"
#include "batch/toolbar_list_dlg.h"
#include "platform/byte_file_names.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// The offscreen and minimal platforms draw nowhere: no display for a window.
bool DisplayAvailable() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform && *platform) {
    const std::string name(platform);
    return name.rfind("offscreen", 0) != 0 && name.rfind("minimal", 0) != 0;
  }
  return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}

// File names are bytes: each argument is kept so that it encodes back to the same bytes,
// whatever the locale.
QStringList Arguments(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << platform::DecodeFileName(QByteArray(argv[i]));
  return arguments;
}

// A converter's standard error carries its own messages only.
void KeepQtNotesQuiet(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg)
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

bool AsksForUsage(const CommandLineRequest& request) {
  return request.action == CommandLineAction::kShowUsage || request.action == CommandLineAction::kNoWorkbook;
}

}  // namespace

int main(int argc, char** argv) {
  // A reader or an engine child that went away makes a write fail, never the process die.
  std::signal(SIGPIPE, SIG_IGN);
  // Taken before Qt removes its own switches from argv.
  const QStringList arguments = Arguments(argc, argv);
  if (WantsWindow(arguments)) {
    if (DisplayAvailable()) return RunBatchWindow(argc, argv, arguments.mid(2));
    std::fputs(
        "gridscribe: the batch window needs a display (DISPLAY or WAYLAND_DISPLAY).\n"
        "Convert from the command line instead; gridscribe -h shows how.\n",
        stderr);
    return kExitNoDisplay;
  }
  const CommandLineRequest request = ReadCommandLine(arguments);
  if (AsksForUsage(request) && DisplayAvailable()) return ShowUsageWindow(argc, argv);
  // A command-line run builds no widget and loads no platform plugin.
  QCoreApplication application(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("gridscribe"));
  qInstallMessageHandler(KeepQtNotesQuiet);
  return CommandLineRun(request).Exec();
}
