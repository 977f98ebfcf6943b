/*
 * Settles which path a workbook's PDF gets and whether it may be written there. DecideOutputPath
 * fills in an empty path, then tests it in order: folder at that name, parent folder, existing
 * entry, clash with the workbook, writability, and last the permission to replace. The first test
 * that settles the matter returns, so the user is asked only about a PDF that could really be
 * replaced. PrepareOutputPath reduces the outcome to a bool. The checks use the file system but
 * change nothing in it.
 */
#include "convert/output_naming.h"

#include "convert/conversion_feedback.h"
#include "convert/conversion_settings.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

namespace {

// Reads errno, so call it before another system call can overwrite the value.
QString SystemReason() {
  return QString::fromLocal8Bit(std::strerror(errno));
}

// stat follows links, so a link is judged by its target and a dangling link gives nullopt.
std::optional<struct stat> StatOf(const QString& path) {
  struct stat info {};
  if (stat(QFile::encodeName(path).constData(), &info) != 0) return std::nullopt;
  return info;
}

// Only regular files are ever replaced: a device or a pipe of that name counts as not
// writable. O_NONBLOCK keeps a pipe without a reader from blocking the open.
bool CanAppendTo(const QString& path) {
  const std::optional<struct stat> info = StatOf(path);
  if (!info || !S_ISREG(info->st_mode)) return false;
  // O_APPEND without O_TRUNC or O_CREAT: the probe neither empties an existing PDF nor creates
  // one.
  const int fd = open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;  // read-only, or a running program (ETXTBSY)
  close(fd);
  return true;
}

// Compares device and inode, so two spellings, a symbolic link or a hard link to one file all
// match. A path that cannot be examined matches nothing.
bool IsSameFile(const QString& a, const QString& b) {
  const std::optional<struct stat> first = StatOf(a);
  const std::optional<struct stat> second = StatOf(b);
  return first && second && first->st_dev == second->st_dev && first->st_ino == second->st_ino;
}

// The new PDF is first written beside the old one: the folder must take a new file.
bool FolderTakesNewFiles(const QString& folder, QString& reason) {
  if (!QFileInfo(folder).isDir()) {
    reason = QStringLiteral("the folder %1 does not exist").arg(folder);
    return false;
  }
  // A new entry in a folder needs both write and search permission.
  if (access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0) {
    reason = QStringLiteral("the folder %1 cannot be written: %2").arg(folder, SystemReason());
    return false;
  }
  return true;
}

}  // namespace

QString DerivedPdfPath(const QString& workbookPath, const OptionParams& options) {
  const QString folder = options.outputFolderChoice == 1 ? options.outputFolder : QString();
  return MakeOutputPath(workbookPath, folder, QStringLiteral(".pdf"));
}

OutputDecision DecideOutputPath(QString& pdfPath, const QString& workbookPath,
                                const ConversionSettings& settings, ConversionFeedback& feedback,
                                QString& reason) {
  if (pdfPath.isEmpty()) pdfPath = DerivedPdfPath(workbookPath, settings.options);
  const QFileInfo info(pdfPath);
  if (info.isDir()) {
    reason = QStringLiteral("%1 is a folder").arg(pdfPath);
    return OutputDecision::Refused;
  }
  if (!FolderTakesNewFiles(info.absolutePath(), reason)) return OutputDecision::Refused;
  // exists() is false for a dangling link, hence the second test: such a link goes on to
  // CanAppendTo, which refuses it.
  if (!info.exists() && !info.isSymLink()) return OutputDecision::Use;

  // Comes before the replace question, so neither -r nor a yes can make the workbook its own
  // output.
  if (IsSameFile(pdfPath, workbookPath)) {
    reason = QStringLiteral("%1 is the workbook itself").arg(pdfPath);
    return OutputDecision::Refused;
  }
  if (!CanAppendTo(pdfPath)) {
    feedback.ReportPdfInUse(pdfPath);
    reason = QStringLiteral("%1 is in use, read-only or not a regular file").arg(pdfPath);
    return OutputDecision::Refused;
  }
  if (settings.replaceExisting) return OutputDecision::Replace;
  return feedback.ConfirmReplace(pdfPath, reason) ? OutputDecision::Replace : OutputDecision::Kept;
}

bool PrepareOutputPath(QString& pdfPath, const QString& workbookPath, const ConversionSettings& settings,
                       ConversionFeedback& feedback, QString* reason) {
  QString why;
  const OutputDecision decision = DecideOutputPath(pdfPath, workbookPath, settings, feedback, why);
  const bool use = decision == OutputDecision::Use || decision == OutputDecision::Replace;
  if (reason) *reason = why;
  return use;
}

QString MakeOutputPath(const QString& workbookPath, const QString& folder, const QString& extension) {
  const qsizetype slash = workbookPath.lastIndexOf(u'/');
  const QString workbookFolder = workbookPath.left(slash + 1);  // with its '/', or empty
  QString name = workbookPath.mid(slash + 1);
  // Searching the bare name keeps dots in folders out of it: "/a.b/book.v2.xlsx" gives
  // "/a.b/book.v2.pdf", and "/a.b/book" gives "/a.b/book.pdf".
  const qsizetype dot = name.lastIndexOf(u'.');
  if (dot >= 0) name.truncate(dot);

  const QString base = folder.isEmpty() ? workbookFolder : AddTrailingBackslash(folder);
  return base + name + extension;
}
