/*
 * Builds the list row for a file from its path: name, readable size and initial status.
 */
#include "batch/workbook_files.h"

#include <QFile>

#include <sys/stat.h>

QString FormatFileSize(uint64_t size) {
  // The comparisons are strict: exactly 1048576 bytes falls through to "1024K", and exactly 1024
  // bytes to "1.00K".
  if (size > 1048576)
    return QString::asprintf("%.2fM", static_cast<double>(static_cast<float>(size) / 1048576.0f));
  const float kilobytes = static_cast<float>(size) / 1024.0f;
  if (size > 1024) return QString::asprintf("%.0fK", static_cast<double>(kilobytes));
  return QString::asprintf("%.2fK", static_cast<double>(kilobytes));
}

QString FileNameOfPath(const QString& path) {
  // Without a slash lastIndexOf gives -1, so mid(0) keeps the whole path.
  return path.mid(path.lastIndexOf(u'/') + 1);
}

ListEntry MakeListEntry(const QString& path) {
  ListEntry entry;
  entry.filePath = path;
  entry.fileName = FileNameOfPath(path);
  struct stat status {};
  if (::stat(QFile::encodeName(path).constData(), &status) == 0)
    entry.fileSize = FormatFileSize(static_cast<uint64_t>(status.st_size));
  entry.status = FS_READY;
  return entry;
}
