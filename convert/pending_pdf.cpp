#include "convert/pending_pdf.h"

#include "platform/no_replace_rename.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

namespace {

// The mode a new file of this process gets (0666 less the file creation mask).
// Read once: the mask can only be read by setting it.
mode_t NewFileMode() {
  static const mode_t mode = [] {
    const mode_t mask = umask(022);
    umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
  }();
  return mode;
}

QString SystemReason(int error) {
  if (error == ENOSPC || error == EDQUOT) return QStringLiteral("the disk is full");
  return QString::fromLocal8Bit(std::strerror(error));
}

// ".book.pdf.<pid>.": the pending files of one process for one PDF start so.
QString PendingPrefix(const QString& fileName, qint64 pid) {
  return QStringLiteral(".%1.%2.").arg(fileName).arg(pid);
}

bool ProcessIsGone(qint64 pid) {
  return pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// A run that was killed outright left its pending file behind: it is ours (our naming, our
// file) and its process is gone, so it goes.
void RemoveAbandonedFiles(const QFileInfo& target) {
  const QString start = QStringLiteral(".") + target.fileName() + u'.';
  const QDir folder = target.absoluteDir();
  const QStringList names = folder.entryList({start + QStringLiteral("*.part")}, QDir::Files | QDir::Hidden);
  for (const QString& name : names) {
    const QStringList middle = name.mid(start.size()).split(u'.');
    bool isNumber = false;
    const qint64 pid = middle.value(0).toLongLong(&isNumber);
    if (middle.size() != 3 || !isNumber || !ProcessIsGone(pid)) continue;
    const QFileInfo file(folder.filePath(name));
    if (file.isSymLink() || file.ownerId() != getuid()) continue;
    QFile::remove(file.filePath());
  }
}

// Flushes the file's data to the disk: a full disk or an I/O error shows here at the latest.
bool SyncFile(const QByteArray& name, int openFlags, QString& error) {
  const int fd = open(name.constData(), openFlags | O_CLOEXEC);
  if (fd < 0) {
    error = SystemReason(errno);
    return false;
  }
  const bool synced = fsync(fd) == 0 || errno == EINVAL;  // some file systems cannot sync
  const int syncError = errno;
  close(fd);
  if (!synced) error = SystemReason(syncError);
  return synced;
}

}  // namespace

PendingPdf::PendingPdf(const QString& pdfPath, Replace replace) : m_replace(replace) {
  const QFileInfo target(pdfPath);
  m_target = target.absoluteFilePath();
  RemoveAbandonedFiles(target);
  const QString prefix = PendingPrefix(target.fileName(), getpid());
  const QString suffix = QStringLiteral("XXXXXX.part");
  if (QFile::encodeName(prefix + suffix).size() > NAME_MAX) {
    // ".", ".<pid>.XXXXXX.part" make the sibling's name longer than the PDF's.
    m_error = QStringLiteral(
                  "the file name is too long for the temporary file written beside it (at most %1 bytes)")
                  .arg(NAME_MAX - (QFile::encodeName(prefix + suffix).size() -
                                   QFile::encodeName(target.fileName()).size()));
    return;
  }
  QTemporaryFile file(target.absolutePath() + u'/' + prefix + suffix);
  file.setAutoRemove(false);
  if (!file.open()) {
    m_error = file.errorString();
    return;
  }
  m_path = file.fileName();
}

PendingPdf::~PendingPdf() {
  if (!m_committed && !m_path.isEmpty()) QFile::remove(m_path);
}

bool PendingPdf::Commit() {
  if (m_path.isEmpty()) return false;
  const QByteArray from = QFile::encodeName(m_path);
  const QByteArray to = QFile::encodeName(m_target);
  if (!SyncFile(from, O_RDONLY, m_error)) return false;
  chmod(from.constData(), NewFileMode());
  const int error = m_replace == Replace::Allowed
                        ? (std::rename(from.constData(), to.constData()) == 0 ? 0 : errno)
                        : platform::RenameWithoutReplacing(from, to);
  if (error != 0) {
    m_foundTarget = error == EEXIST;
    m_error = SystemReason(error);
    return false;
  }
  m_committed = true;
  // The rename itself reaches the disk with the folder; the PDF is whole either way.
  QString ignored;
  SyncFile(QFile::encodeName(QFileInfo(m_target).absolutePath()), O_RDONLY | O_DIRECTORY, ignored);
  return true;
}
