/*
 * Turns an entry's status and reason into display text. Both the cell text and the details text
 * start from StatusText; the cell then adds a shortened reason for failures only, the details the
 * whole reason whatever the status.
 */
#include "batch/list_entry.h"

namespace {

constexpr qsizetype kShortReasonLength = 60;

}  // namespace

QString StatusText(int32_t status) {
  switch (status) {
    case FS_READY:
      return QStringLiteral("Ready");
    case FS_CONVERTING:
      return QStringLiteral("Converting…");
    case FS_COMPLETED:
      return QStringLiteral("Completed");
    case FS_FAILED:
      return QStringLiteral("Failed");
  }
  return {};
}

QString StatusCellText(const ListEntry& entry) {
  if (entry.status != FS_FAILED || entry.reason.isEmpty()) return StatusText(entry.status);
  return StatusText(entry.status) + QStringLiteral(": ") + ShortReason(entry.reason);
}

QString StatusDetailsText(const ListEntry& entry) {
  if (entry.reason.isEmpty()) return StatusText(entry.status);
  return StatusText(entry.status) + QStringLiteral(": ") + entry.reason;
}

QString ShortReason(const QString& reason) {
  QString text = reason.section(u'\n', 0, 0).trimmed();
  if (text.size() <= kShortReasonLength) return text;
  // One place is kept for the ellipsis: 61 characters become 59 plus it, exactly 60.
  text.truncate(kShortReasonLength - 1);
  return text + u'…';
}
