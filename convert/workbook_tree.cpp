#include "convert/workbook_tree.h"

#include "app/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <algorithm>
#include <utility>
#include <vector>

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
  const QString name = path.mid(path.lastIndexOf(u'/') + 1);
  const qsizetype dot = name.lastIndexOf(u'.');
  return dot < 0 ? QString() : name.mid(dot);
}

using FolderIdentity = std::pair<quint64, quint64>;  // device and inode

void ScanFolder(const QString& folder, bool recursive, std::vector<FolderIdentity>& visited,
                const std::function<void(const QString&)>& visit) {
  struct stat status {};
  if (::stat(QFile::encodeName(folder).constData(), &status) != 0 || !S_ISDIR(status.st_mode)) return;
  const FolderIdentity identity{status.st_dev, status.st_ino};
  if (std::find(visited.begin(), visited.end(), identity) != visited.end()) return;
  visited.push_back(identity);

  const QString prefix = AddTrailingBackslash(folder);
  const QFileInfoList items = QDir(folder).entryInfoList(
      QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
  for (const QFileInfo& item : items) {
    const QString path = prefix + item.fileName();
    if (!item.isDir()) {
      visit(path);
    } else if (recursive) {
      ScanFolder(path, recursive, visited, visit);
    }
  }
}

}  // namespace

bool IsConvertibleFile(const QString& path) {
  const QString extension = ExtensionOfPath(path);
  for (const QString& accepted : ConvertibleExtensions()) {
    if (extension.compare(accepted, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

bool CanBeWorkbook(const QString& path) {
  struct stat status {};
  if (::stat(QFile::encodeName(path).constData(), &status) != 0) return true;  // decided when converted
  return S_ISREG(status.st_mode);
}

void ForEachFileInTree(const QString& folder, bool recursive,
                       const std::function<void(const QString&)>& visit) {
  std::vector<FolderIdentity> visited;
  ScanFolder(folder, recursive, visited, visit);
}

QStringList FindWorkbooks(const QString& folder) {
  QStringList workbooks;
  ForEachFileInTree(folder, true, [&workbooks](const QString& path) {
    if (IsConvertibleFile(path) && CanBeWorkbook(path)) workbooks << path;
  });
  return workbooks;
}
