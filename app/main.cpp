#include "app/command_line_answer.h"
#include "app/exit_codes.h"
#include "app/toolbar_list_app.h"
#include "batch/toolbar_list_dlg.h"

#include <QApplication>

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

QStringList Arguments(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  return arguments;
}

// On a server the converter's standard error carries its own messages only; Qt's
// notes about the missing desktop session would bury them.
void KeepQtNotesQuiet(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg)
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

}  // namespace

int main(int argc, char** argv) {
  // Taken before Qt removes its own switches from argv.
  const QStringList arguments = Arguments(argc, argv);
  if (const auto code = AnswerInformationRequest(arguments)) return *code;
  const bool commandLine = !WantsWindow(arguments);
  if (!DisplayAvailable()) {
    if (!commandLine) {
      std::fputs(
          "gridscribe: the batch window needs a display (DISPLAY or WAYLAND_DISPLAY).\n"
          "Convert from the command line instead; gridscribe -h shows how.\n",
          stderr);
      return kExitNoDisplay;
    }
    // A converter on a server: messages go to standard error, nothing waits for a click.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(KeepQtNotesQuiet);
  }
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("gridscribe"));

  CToolbarListApp app(arguments);
  app.InitInstance();
  return app.ExitInstance();
}
