/*
 * Builds the Status cell's text from a status number, adding a shortened reason only when the
 * entry failed and has one.
 */
#include "batch/list_params.h"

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

QString StatusCellText(const ListParams& entry) {
  if (entry.nStatus != FS_FAILED || entry.strReason.isEmpty()) return StatusText(entry.nStatus);
  return StatusText(entry.nStatus) + QStringLiteral(": ") + ShortReason(entry.strReason);
}

QString ShortReason(const QString& reason) {
  // Trimming comes before the length check, so blanks around the first line never cause a cut by
  // themselves.
  QString text = reason.section(u'\n', 0, 0).trimmed();
  if (text.size() <= kShortReasonLength) return text;
  text.truncate(kShortReasonLength - 1);
  return text + u'…';
}
