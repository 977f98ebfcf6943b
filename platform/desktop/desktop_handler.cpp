#include "platform/desktop/desktop_handler.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace platform {
namespace {

// xdg-mime is a shell script; on a broken desktop it must not hold the caller up.
constexpr int kQueryTimeoutMs = 5000;

QString QueryDefaultDesktopId(const QString& mimeType) {
  const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
  if (xdgMime.isEmpty()) return {};
  QProcess query;
  query.setStandardInputFile(QProcess::nullDevice());
  query.setStandardErrorFile(QProcess::nullDevice());
  query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), mimeType});
  if (!query.waitForFinished(kQueryTimeoutMs)) {
    query.kill();
    query.waitForFinished(kQueryTimeoutMs);
    return {};
  }
  if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0) return {};
  QString id = QString::fromUtf8(query.readAllStandardOutput()).section(u'\n', 0, 0).trimmed();
  // A desktop file id is a plain file name; anything else is not looked up.
  if (!id.endsWith(QStringLiteral(".desktop")) || id.contains(u'/')) return {};
  return id;
}

// Resolves the escapes of a desktop entry's string values: \s \n \t \r and \\.
QString UnescapeValue(const QString& value) {
  QString text;
  for (qsizetype i = 0; i < value.size(); ++i) {
    if (value[i] != u'\\' || i + 1 == value.size()) {
      text += value[i];
      continue;
    }
    const QChar next = value[++i];
    if (next == u's')
      text += u' ';
    else if (next == u'n')
      text += u'\n';
    else if (next == u't')
      text += u'\t';
    else if (next == u'r')
      text += u'\r';
    else if (next == u'\\')
      text += u'\\';
    else
      text += QString{u'\\', next};  // belongs to the Exec quoting rules
  }
  return text;
}

QString ReadExecValue(const QString& desktopFile) {
  QFile file(desktopFile);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  QString group;
  QString exec;
  while (!file.atEnd()) {
    const QString line = QString::fromUtf8(file.readLine()).trimmed();
    if (line.startsWith(u'[')) {
      group = line;
      continue;
    }
    if (group != QStringLiteral("[Desktop Entry]")) continue;
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0) continue;
    const QString key = line.left(equals).trimmed();
    const QString value = line.mid(equals + 1).trimmed();
    if (key == QStringLiteral("Terminal") && value == QStringLiteral("true")) return {};
    if (key == QStringLiteral("Exec")) exec = UnescapeValue(value);
  }
  return exec;
}

}  // namespace

QString DefaultHandlerExec(const QString& mimeType) {
  const QString id = QueryDefaultDesktopId(mimeType);
  if (id.isEmpty()) return {};
  const QString file = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, id);
  if (file.isEmpty()) return {};
  return ReadExecValue(file);
}

}  // namespace platform
