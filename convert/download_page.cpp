/*
 * Tells the user where to get the driver, from the [Download] settings or built-in defaults, and
 * picks the install command by what lies beside the program.
 */
#include "convert/download_page.h"

#include "platform/folders.h"
#include "platform/paths.h"

#include <QFileInfo>
#include <QSettings>
#include <QUrl>

namespace {

// A missing file or key gives an invalid value, whose text is empty, so the callers fall back to
// their defaults.
QVariant InstallationSetting(const QString& key) {
  const QSettings settings(DataFolder() + QStringLiteral("/gridscribe.ini"), QSettings::IniFormat);
  return settings.value(QStringLiteral("Download/") + key);
}

}  // namespace

QString DownloadSiteName() {
  const QString name = InstallationSetting(QStringLiteral("SiteName")).toString();
  return name.isEmpty() ? QStringLiteral("the Gridscribe Pro help pages") : name;
}

QString DownloadPageUrl() {
  QString url = InstallationSetting(QStringLiteral("Url")).toString();
  if (!url.isEmpty()) return url;
  return QUrl::fromLocalFile(DataFolder() + QStringLiteral("/help/install.html")).toString();
}

QString DriverInstallCommand() {
  // The package puts its set-up script beside its helper programs, in ../lib/gridscribe.
  const QString programFolder = QFileInfo(platform::ExecutablePath()).absolutePath();
  // For a program in /usr/bin this looks at /usr/lib/gridscribe/write-driver-config; a missing
  // file counts as not executable.
  if (QFileInfo(programFolder + QStringLiteral("/../lib/gridscribe/write-driver-config")).isExecutable())
    return QStringLiteral("sudo dpkg-reconfigure gridscribe");
  return QStringLiteral("sudo ./scripts/setup (in the source folder)");
}
