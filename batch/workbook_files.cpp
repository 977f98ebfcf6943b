#include "batch/workbook_files.h"

#include <QFile>
#include <QStringList>

#include <sys/stat.h>

namespace {

// Accepted extensions, with their dots.
const QStringList& ConvertibleExtensions() {
  static const QStringList extensions = {QStringLiteral(".xls"),  QStringLiteral(".xlt"),
                                         QStringLiteral(".xla"),  QStringLiteral(".xlsx"),
                                         QStringLiteral(".xlsb"), QStringLiteral(".xltx")};
  return extensions;
}

// The extension of the path's file name with its dot, or "" when the name has no dot.
QString ExtensionOfPath(const QString& path) {
  const QString name = FileNameOfPath(path);
  const qsizetype dot = name.lastIndexOf(u'.');
  return dot < 0 ? QString() : name.mid(dot);
}

}  // namespace

bool IsConvertibleFile(const QString& path) {
  const QString extension = ExtensionOfPath(path);
  for (const QString& accepted : ConvertibleExtensions()) {
    if (extension.compare(accepted, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

QString FormatFileSize(uint64_t size) {
  if (size > 1048576) return QString::asprintf("%.2fM", static_cast<double>(static_cast<float>(size) / 1048576.0f));
  const float kilobytes = static_cast<float>(size) / 1024.0f;
  if (size > 1024) return QString::asprintf("%.0fK", static_cast<double>(kilobytes));
  return QString::asprintf("%.2fK", static_cast<double>(kilobytes));
}

QString FileNameOfPath(const QString& path) {
  return path.mid(path.lastIndexOf(u'/') + 1);
}

bool CanBeWorkbook(const QString& path) {
  struct stat status {};
  if (::stat(QFile::encodeName(path).constData(), &status) != 0) return true;  // decided when converted
  return S_ISREG(status.st_mode);
}

ListParams MakeListEntry(const QString& path) {
  ListParams entry;
  entry.strFilePath = path;
  entry.strFileName = FileNameOfPath(path);
  struct stat status {};
  if (::stat(QFile::encodeName(path).constData(), &status) == 0)
    entry.strFileSize = FormatFileSize(static_cast<uint64_t>(status.st_size));
  entry.nStatus = FS_READY;
  return entry;
}
