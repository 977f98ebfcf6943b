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

using Visit = std::function<void(const QString&)>;

// What a scan does with the entries Qt does not list: where to report what cannot be
// reached, and (when given) where workbooks whose names are not UTF-8 go instead.
struct UnlistedSinks {
  const TreeProblemSink& problems;
  const Visit& byteNamedWorkbooks;
};

// Qt lists neither an unreadable folder's entries nor names that are not UTF-8, and says
// nothing: both are found here, with the bytes of the folder itself.
void FindUnlisted(const QString& folder, const UnlistedSinks& sinks) {
  if (!sinks.problems && !sinks.byteNamedWorkbooks) return;
  DIR* directory = opendir(QFile::encodeName(folder).constData());
  if (!directory) {
    if (!sinks.problems) return;
    sinks.problems(
        {folder,
         QStringLiteral("the folder cannot be read: %1").arg(QString::fromLocal8Bit(std::strerror(errno)))});
    return;
  }
  while (const dirent* entry = readdir(directory)) {
    const QString name = platform::DecodeFileName(QByteArray(entry->d_name));
    // Only what could be a workbook, or a folder that may hold some, counts.
    if (platform::QtCanName(name) || (!IsConvertibleFile(name) && entry->d_type != DT_DIR)) continue;
    const QString path = AddTrailingBackslash(folder) + name;
    if (sinks.byteNamedWorkbooks && entry->d_type != DT_DIR) {
      sinks.byteNamedWorkbooks(path);
    } else if (sinks.problems) {
      sinks.problems({path, QStringLiteral("its name is not valid UTF-8; rename it to convert it")});
    }
  }
  closedir(directory);
}

void ScanFolder(const QString& folder, bool recursive, std::vector<FolderIdentity>& visited,
                const Visit& visit, const UnlistedSinks& sinks) {
  struct stat status {};
  if (::stat(QFile::encodeName(folder).constData(), &status) != 0 || !S_ISDIR(status.st_mode)) return;
  const FolderIdentity identity{status.st_dev, status.st_ino};
  if (std::find(visited.begin(), visited.end(), identity) != visited.end()) return;
  visited.push_back(identity);
  FindUnlisted(folder, sinks);

  const QString prefix = AddTrailingBackslash(folder);
  const QFileInfoList items = QDir(folder).entryInfoList(
      QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
  for (const QFileInfo& item : items) {
    const QString path = prefix + item.fileName();
    if (!item.isDir()) {
      visit(path);
    } else if (recursive) {
      ScanFolder(path, recursive, visited, visit, sinks);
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
  if (::stat(platform::EncodeFileName(path).constData(), &status) != 0)
    return true;  // decided when converted
  return S_ISREG(status.st_mode);
}

void ForEachFileInTree(const QString& folder, bool recursive,
                       const std::function<void(const QString&)>& visit, const TreeProblemSink& problems) {
  std::vector<FolderIdentity> visited;
  ScanFolder(folder, recursive, visited, visit, {problems, Visit()});
}

QStringList FindWorkbooks(const QString& folder, std::vector<TreeProblem>* problems) {
  QStringList workbooks;
  const auto visit = [&workbooks](const QString& path) {
    if (IsConvertibleFile(path) && CanBeWorkbook(path)) workbooks << path;
  };
  const auto note = [problems](const TreeProblem& problem) {
    if (problems) problems->push_back(problem);
  };
  // A workbook whose name is not UTF-8 is converted through a link (StandInNames).
  const auto byteNamed = [&workbooks](const QString& path) {
    if (CanBeWorkbook(path)) workbooks << path;
  };
  std::vector<FolderIdentity> visited;
  ScanFolder(folder, true, visited, visit, {problems ? TreeProblemSink(note) : TreeProblemSink(), byteNamed});
  return workbooks;
}
