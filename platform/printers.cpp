/*
 * Scans the printer configuration line by line and keeps the section names in file order; a file
 * that cannot be opened gives an empty list.
 */
#include "platform/printers.h"

#include "platform/folders.h"

#include <QFile>
#include <QTextStream>

namespace platform {

QStringList ConfiguredPrinters() {
  QFile file(PrinterConfigFolder() + QStringLiteral("/psprint.conf"));
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  QStringList printers;
  QTextStream in(&file);
  while (!in.atEnd()) {
    const QString line = in.readLine().trimmed();
    // "[]" is too short to count, while "[ Laser ]" gives "Laser".
    if (line.size() > 2 && line.startsWith(u'[') && line.endsWith(u']'))
      printers << line.mid(1, line.size() - 2).trimmed();
  }
  return printers;
}

}  // namespace platform
