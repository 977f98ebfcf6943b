/*
 * Builds a private set of folders under a test's root and points either a child's environment or
 * the current process at it. Both ways share one variable list and one path rule, so a child and
 * in-process code given the same root see the same folders. The conversion variants add a driver
 * configuration, RunProgram starts a child with such an environment, and DailyLogText reads the
 * logs from it afterwards.
 */
#include "process_env.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <cstdlib>

namespace {

const char* const kIsolatedVariables[] = {"HOME",          "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
                                          "XDG_DATA_HOME", "XDG_STATE_HOME",  "TMPDIR"};

QString IsolatedValue(const QString& root, const char* name) {
  const QString variable = QString::fromLatin1(name);
  if (variable == QStringLiteral("HOME")) return root + QStringLiteral("/home");
  if (variable == QStringLiteral("TMPDIR")) return root + QStringLiteral("/tmp");
  // XDG_CACHE_HOME, for example, becomes <root>/home/.xdg_cache_home.
  return root + QStringLiteral("/home/.") + variable.toLower();
}

}  // namespace

QProcessEnvironment IsolatedEnvironment(const QString& root) {
  // Starts from the current environment, so variables not changed below, such as PATH, still reach
  // the child.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : kIsolatedVariables) {
    const QString value = IsolatedValue(root, name);
    QDir().mkpath(value);
    environment.insert(QString::fromLatin1(name), value);
  }
  environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));  // the private folder then lies in TMPDIR
  environment.remove(QStringLiteral("DISPLAY"));
  environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
  environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
  return environment;
}

// Changes the whole process and restores nothing, so the values stay until something sets them
// again. Unlike IsolatedEnvironment, it leaves the display variables as they are.
void UseIsolatedEnvironment(const QString& root) {
  unsetenv("XDG_RUNTIME_DIR");  // the private folder then lies in TMPDIR
  for (const char* name : kIsolatedVariables) {
    const QString value = IsolatedValue(root, name);
    QDir().mkpath(value);
    qputenv(name, value.toLocal8Bit());
  }
  // Qt reads the settings folder once per process: later tests move it explicitly.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, IsolatedValue(root, "XDG_CONFIG_HOME"));
}

namespace {

// Writes the driver package's configuration to <root>/system and gives that folder.
QString WriteDriverConfiguration(const QString& root, const QString& jobcatch) {
  const QString system = root + QStringLiteral("/system");
  // Blocks until the script has ended, so the script is done before the folder is handed to a
  // program. It inherits the current process's environment.
  QProcess::execute(QStringLiteral(TEST_SOURCE_DIR "/scripts/write-driver-config"), {system, jobcatch});
  return system;
}

}  // namespace

QProcessEnvironment ConversionEnvironment(const QString& root, const QString& jobcatch) {
  QProcessEnvironment environment = IsolatedEnvironment(root);
  environment.insert(QStringLiteral("GRIDSCRIBE_SYSTEM_FOLDER"), WriteDriverConfiguration(root, jobcatch));
  return environment;
}

QString UseConversionEnvironment(const QString& root, const QString& jobcatch) {
  // Comes first so that the configuration script already runs with the isolated variables.
  UseIsolatedEnvironment(root);
  qputenv("GRIDSCRIBE_SYSTEM_FOLDER", WriteDriverConfiguration(root, jobcatch).toLocal8Bit());
  const QString out = root + QStringLiteral("/out");
  QDir().mkpath(out);
  return out;
}

QString DailyLogText(const QProcessEnvironment& environment) {
  QString text;
  const QString folder =
      environment.value(QStringLiteral("XDG_STATE_HOME")) + QStringLiteral("/gridscribepro/log");
  // A missing folder lists no files, so a program that logged nothing gives an empty text.
  for (const QString& name : QDir(folder).entryList(QDir::Files)) {
    QFile file(folder + u'/' + name);
    if (file.open(QIODevice::ReadOnly)) text += QString::fromUtf8(file.readAll());
  }
  return text;
}

ProcessResult RunProgram(const QString& program, const QStringList& arguments,
                         const QProcessEnvironment& environment, int timeoutMs,
                         const QString& workingDirectory) {
  QProcess process;
  process.setProcessEnvironment(environment);
  if (!workingDirectory.isEmpty()) process.setWorkingDirectory(workingDirectory);
  process.start(program, arguments);
  ProcessResult result;
  // A program that can't be started leaves the defaults: finished false and exit code -1.
  if (!process.waitForStarted()) return result;
  result.finished = process.waitForFinished(timeoutMs);
  // After a timeout the child is killed and waited for, and what it printed until then is still
  // collected below. Callers should look at finished before the exit code; it says that the
  // program ended in time, not that it succeeded.
  if (!result.finished) {
    process.kill();
    process.waitForFinished();
  }
  result.exitCode = process.exitCode();
  result.standardOutput = QString::fromUtf8(process.readAllStandardOutput());
  result.standardError = QString::fromUtf8(process.readAllStandardError());
  return result;
}
