/*
 * Tells a workbook's format from its leading signature, whatever the file is called.
 */
#include "convert/workbook_content.h"

#include <QFile>

QString WorkbookExtensionOf(const QByteArray& head) {
  if (head.startsWith("PK\x03\x04")) return QStringLiteral(".xlsx");
  if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return QStringLiteral(".xls");
  return {};
}

QString WorkbookExtension(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  // Eight bytes cover the longer of the two signatures.
  return WorkbookExtensionOf(file.read(8));
}
