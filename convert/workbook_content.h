#pragma once
#include <QByteArray>
#include <QString>

// The extension the office expects for a workbook of that content, read from its first
// bytes: OOXML is a zip archive (".xlsx"), the binary format a compound document (".xls");
// "" for anything else. Used where a workbook arrives without a name of its own (standard
// input, a request's body).
QString WorkbookExtensionOf(const QByteArray& head);

// The same for the file at path ("" when it cannot be read).
QString WorkbookExtension(const QString& path);
