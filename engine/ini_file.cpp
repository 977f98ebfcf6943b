/*
 * Looks up one INI value by reading the whole file on each call and walking its lines, remembering
 * only whether the current section is the wanted one.
 */
#include "engine/ini_file.h"

#include <QFile>
#include <QStringList>

namespace {

QString Unquoted(const QString& value) {
  // The length check keeps a lone quote from counting as both ends.
  if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
    return value.mid(1, value.size() - 2);
  return value;
}

bool IsSectionHeader(const QString& line) {
  return line.startsWith(u'[') && line.contains(u']');
}

QString SectionName(const QString& line) {
  return line.mid(1, line.indexOf(u']') - 1).trimmed();
}

}  // namespace

QString GetIniString(const QString& path, const QString& section, const QString& key,
                     const QString& defaultValue) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return defaultValue;
  QString text = QString::fromUtf8(file.readAll());
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);  // an editor's byte order mark
  const QStringList lines = text.split(u'\n');
  bool inSection = false;
  for (const QString& raw : lines) {
    // Trimming also removes the carriage return of Windows line ends.
    const QString line = raw.trimmed();
    if (IsSectionHeader(line)) {
      // A section that appears again later is searched too.
      inSection = SectionName(line).compare(section, Qt::CaseInsensitive) == 0;
      continue;
    }
    const qsizetype equals = line.indexOf(u'=');
    // An equals position of -1 means no key and value, 0 an empty key.
    if (!inSection || equals <= 0 || line.startsWith(u';')) continue;
    if (line.left(equals).trimmed().compare(key, Qt::CaseInsensitive) == 0)
      return Unquoted(line.mid(equals + 1).trimmed());
  }
  return defaultValue;
}
