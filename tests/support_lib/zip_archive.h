#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>

// A zip archive of stored (uncompressed) files with a fixed date, for workbooks and
// archives a test builds part by part. Each entry is a name and its content.
QByteArray StoredZip(const QList<QPair<QByteArray, QByteArray>>& entries);
