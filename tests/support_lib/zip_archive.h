#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>

// A zip archive of stored (uncompressed) files with a fixed date, for workbooks and
// archives a test builds part by part. Each entry is a name and its content.
QByteArray StoredZip(const QList<QPair<QByteArray, QByteArray>>& entries);

// An entry whose content is head, body repeated count times, then tail (under 4 GiB in all).
struct RepeatedEntry {
  QByteArray name;
  QByteArray head;
  QByteArray body;
  qint64 count = 0;
  QByteArray tail;
};

// The stored entries and the repeated ones, deflated as they are made: a small archive whose
// content is huge (a zip bomb) costs little memory to make.
QByteArray ZipWithRepeats(const QList<QPair<QByteArray, QByteArray>>& stored,
                          const QList<RepeatedEntry>& repeated);
