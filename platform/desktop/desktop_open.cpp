/*
 * Turns a path or web address into a QUrl and hands it to Qt's desktop services.
 */
#include "platform/desktop/desktop_open.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QUrl>

namespace platform {
namespace {

QUrl UrlFor(const QString& pathOrUrl) {
  if (!pathOrUrl.startsWith(u'/')) {
    QUrl url(pathOrUrl);
    if (url.isValid() && !url.scheme().isEmpty()) return url;
  }
  // fromLocalFile takes the text as a plain path, so a '#' or '%' in a file name stays part of the
  // name.
  return QUrl::fromLocalFile(QFileInfo(pathOrUrl).absoluteFilePath());
}

}  // namespace

bool OpenWithDesktop(const QString& pathOrUrl) {
  if (pathOrUrl.isEmpty()) return false;
  if (!QGuiApplication::instance()) return false;  // the desktop services need one
  return QDesktopServices::openUrl(UrlFor(pathOrUrl));
}

}  // namespace platform
