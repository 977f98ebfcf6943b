/*
 * Writes files through raw descriptors so that a full disk or a delayed write error is reported
 * instead of lost. DurableFile keeps its first error and refuses further writes after it; Finish
 * then flushes, closes and gives the verdict. CopyFileDurably drives that sequence, while SyncFile
 * flushes a file that is already written.
 */
#include "platform/durable_file.h"

#include <QFile>

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {
namespace {

// Less room than this counts as none: no PDF part fits in it.
constexpr unsigned long long kNoRoomBytes = 64ULL * 1024ULL;

}  // namespace

QString WriteErrorText(int error) {
  if (error == ENOSPC || error == EDQUOT) return QStringLiteral("the disk is full");
  return QString::fromLocal8Bit(std::strerror(error));
}

DurableFile::DurableFile(const QString& path) {
  m_fd =
      open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (m_fd < 0) m_error = WriteErrorText(errno);
}

DurableFile::~DurableFile() {
  if (m_fd >= 0) close(m_fd);
}

void DurableFile::Fail(int error) {
  if (m_error.isEmpty()) m_error = WriteErrorText(error);
}

bool DurableFile::Write(const char* data, qsizetype size) {
  if (m_fd < 0 || !m_error.isEmpty()) return false;
  while (size > 0) {
    const ssize_t written = write(m_fd, data, static_cast<size_t>(size));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      Fail(written < 0 ? errno : ENOSPC);  // a write that takes nothing has no room
      return false;
    }
    data += written;
    size -= written;
  }
  return true;
}

bool DurableFile::Finish() {
  if (m_fd < 0) return false;
  // A failed flush does not skip the close, so the descriptor is given back either way, and Fail
  // keeps the flush's error over a later one from close.
  if (fsync(m_fd) != 0) Fail(errno);
  if (close(m_fd) != 0) Fail(errno);
  // Keeps the destructor from closing the same number again, which another open may own by then.
  m_fd = -1;
  return m_error.isEmpty();
}

bool SyncFile(const QString& path, QString& error) {
  const int fd = open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    error = WriteErrorText(errno);
    return false;
  }
  const bool synced = fsync(fd) == 0;
  // The text is taken before close, which may overwrite errno.
  if (!synced) error = WriteErrorText(errno);
  close(fd);
  return synced;
}

bool CopyFileDurably(const QString& from, const QString& to, QString& error) {
  constexpr qint64 kChunk = 1 << 20;
  QFile source(from);
  if (!source.open(QIODevice::ReadOnly)) {
    error = source.errorString();
    return false;
  }
  DurableFile target(to);
  if (!target.IsOpen()) {
    error = target.Error();  // nothing was made: a link or a file of someone else stays
    return false;
  }
  while (!source.atEnd()) {
    const QByteArray chunk = source.read(kChunk);
    if (chunk.isEmpty() && source.error() != QFileDevice::NoError) break;
    if (!target.Write(chunk.constData(), chunk.size())) break;
  }
  const bool readWhole = source.error() == QFileDevice::NoError;
  // Finish stands first so that the target is closed even when reading failed.
  if (target.Finish() && readWhole) return true;
  error = readWhole ? target.Error() : source.errorString();
  QFile::remove(to);  // a part of the file is no copy of it
  return false;
}

bool HasNoRoomLeft(const QString& path) {
  struct statvfs info {};
  if (statvfs(QFile::encodeName(path).constData(), &info) != 0) return false;
  // With 4096-byte units, 15 free ones give 61440 bytes, below 65536, so there is no room; 16 give
  // exactly 65536 and pass.
  return static_cast<unsigned long long>(info.f_bavail) * info.f_frsize < kNoRoomBytes;
}

}  // namespace platform
