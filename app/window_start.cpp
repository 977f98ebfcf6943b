/*
 * Reads the arguments and the environment to tell whether a start means the window, which
 * workbooks it lists and whether a display can show it.
 */
#include "app/window_start.h"

#include "platform/folders.h"

#include <QFileInfo>

bool WantsWindow(const QStringList& arguments) {
  return arguments.size() < 2 || arguments[1] == QStringView(kWindowSwitch);
}

QStringList WindowWorkbooks(const QStringList& arguments) {
  QStringList workbooks = arguments.mid(1);
  // Only a leading switch is dropped; the same word further on stays in the list as a workbook.
  // constFirst needs a non-empty list, hence the test before it.
  if (!workbooks.isEmpty() && workbooks.constFirst() == QStringView(kWindowSwitch)) workbooks.removeFirst();
  return workbooks;
}

bool DisplayAvailable() {
  const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
  // A platform named here decides alone: with xcb set, neither display variable is looked at.
  if (!platform.isEmpty())
    return !platform.startsWith(QStringLiteral("offscreen")) &&
           !platform.startsWith(QStringLiteral("minimal"));
  return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

QString NoDisplayText() {
  return QStringLiteral(
      "gridscribe: the batch window needs a display (DISPLAY or WAYLAND_DISPLAY).\n"
      "Convert from the command line instead; gridscribe -h shows how.\n");
}

QString WindowProgramPath() {
  return QFileInfo(platform::ExecutablePath()).absolutePath() + QStringLiteral("/gridscribe-window");
}
