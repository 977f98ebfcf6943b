#include "convert/download_page.h"

#include "platform/paths.h"

#include <QSettings>
#include <QUrl>

namespace {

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
