#include "platform/paths.h"

#include "platform/folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

QString FolderOfPath(const QString& path) {
  const qsizetype slash = path.lastIndexOf(u'/');
  if (slash < 0) return {};
  return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

QString GetProgramFolder() {
  return FolderOfPath(platform::ExecutablePath());
}

QString DataFolder() {
  return DataFolderFor(GetProgramFolder());
}

// A build keeps help/ beside the program; an installation keeps the program in bin/ and
// its shared files in share/gridscribe/.
QString DataFolderFor(const QString& programFolder) {
  if (QFileInfo(programFolder + QStringLiteral("/help")).isDir()) return programFolder;
  const QString installed = QDir::cleanPath(programFolder + QStringLiteral("/../share/gridscribe"));
  return QFileInfo(installed + QStringLiteral("/help")).isDir() ? installed : programFolder;
}

QString GetTempFolder() {
  return platform::TempFolder();
}

QString PrivateFolderProblem() {
  return platform::TempFolderProblem();
}

QString GetDocumentsFolder() {
  return platform::DocumentsFolder();
}

QString GetSystemFolder() {
  return platform::SystemFolder();
}

bool FileExists(const QString& path) {
  // A folder opens for reading here, and a pipe would block the open: regular files only.
  if (path.isEmpty() || !QFileInfo(path).isFile()) return false;
  QFile file(path);
  return file.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

bool IsFolderWritable(const QString& folder) {
  if (folder.isEmpty()) return false;
  QTemporaryFile probe(AddTrailingBackslash(folder) + QStringLiteral("tmpXXXXXX"));
  return probe.open();  // removed again when probe goes out of scope
}

QString AddTrailingBackslash(const QString& folder) {
  if (folder.endsWith(u'/')) return folder;
  return folder + u'/';
}
