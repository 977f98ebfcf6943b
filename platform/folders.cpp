#include "platform/folders.h"

#include "platform/private_temp_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {

QString TempFolder() {
  return QString::fromStdString(PrivateTempFolder());
}

QString TempFolderProblem() {
  return QString::fromStdString(PrivateTempFolderProblem());
}

QString ExecutablePath() {
  return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
}

QString DocumentsFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

// The installation (and the tests) may point the program at another driver package
// folder; by default it is the one chosen when the program was built.
QString SystemFolder() {
  const QString overridden = qEnvironmentVariable("GRIDSCRIBE_SYSTEM_FOLDER");
  QString folder = overridden.isEmpty() ? QStringLiteral(GRIDSCRIBE_SYSTEM_FOLDER) : overridden;
  while (folder.size() > 1 && folder.endsWith(u'/')) folder.chop(1);
  return folder;
}

QString PrinterConfigFolder() {
  return SystemFolder() + QStringLiteral("/psprint");
}

QString UserCacheFolder() {
  QString base = qEnvironmentVariable("XDG_CACHE_HOME");
  if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.cache");
  QString folder = base + QStringLiteral("/gridscribepro");
  QDir().mkpath(folder);
  return folder;
}

}  // namespace platform
