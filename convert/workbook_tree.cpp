#include "convert/workbook_tree.h"

#include "platform/byte_file_names.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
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

// Qt lists neither an unreadable folder's entries nor names that are not UTF-8, and says
// nothing: both are found here, with the bytes of the folder itself.
void NoteUnreachable(const QString& folder, const TreeProblemSink& problems) {
  if (!problems) return;
  DIR* directory = opendir(QFile::encodeName(folder).constData());
  if (!directory) {
    problems(
        {folder,
         QStringLiteral("the folder cannot be read: %1").arg(QString::fromLocal8Bit(std::strerror(errno)))});
    return;
  }
  while (const dirent* entry = readdir(directory)) {
    const QString name = platform::DecodeFileName(QByteArray(entry->d_name));
    // Only what could be a workbook, or a folder that may hold some, counts.
    if (platform::QtCanName(name) || (!IsConvertibleFile(name) && entry->d_type != DT_DIR)) continue;
    const QString path = platform::ShownFileName(AddTrailingBackslash(folder) + name);
    problems({path, QStringLiteral("its name is not valid UTF-8; rename it to convert it")});
  }
  closedir(directory);
}

void ScanFolder(const QString& folder, bool recursive, std::vector<FolderIdentity>& visited,
                const std::function<void(const QString&)>& visit, const TreeProblemSink& problems) {
  struct stat status {};
  if (::stat(QFile::encodeName(folder).constData(), &status) != 0 || !S_ISDIR(status.st_mode)) return;
  const FolderIdentity identity{status.st_dev, status.st_ino};
  if (std::find(visited.begin(), visited.end(), identity) != visited.end()) return;
  visited.push_back(identity);
  NoteUnreachable(folder, problems);

  const QString prefix = AddTrailingBackslash(folder);
  const QFileInfoList items = QDir(folder).entryInfoList(
      QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
  for (const QFileInfo& item : items) {
    const QString path = prefix + item.fileName();
    if (!item.isDir()) {
      visit(path);
    } else if (recursive) {
      ScanFolder(path, recursive, visited, visit, problems);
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
                       const std::function<void(const QString&)>& visit, const TreeProblemSink& problems) {
  std::vector<FolderIdentity> visited;
  ScanFolder(folder, recursive, visited, visit, problems);
}

QStringList FindWorkbooks(const QString& folder, std::vector<TreeProblem>* problems) {
  QStringList workbooks;
  const auto visit = [&workbooks](const QString& path) {
    if (IsConvertibleFile(path) && CanBeWorkbook(path)) workbooks << path;
  };
  const auto note = [problems](const TreeProblem& problem) {
    if (problems) problems->push_back(problem);
  };
  ForEachFileInTree(folder, true, visit, problems ? TreeProblemSink(note) : TreeProblemSink());
  return workbooks;
}
