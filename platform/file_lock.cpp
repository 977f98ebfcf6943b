/*
 * Locks by name between processes: TryTake opens the lock file and tries a flock on it, and
 * TakeWithin repeats that until a limit. The open descriptor is the lock, so closing it, in the
 * destructor or on being assigned over, lets go.
 */
#include "platform/file_lock.h"

#include "platform/folders.h"

#include <QFile>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <thread>
#include <utility>

namespace platform {

FileLock::~FileLock() {
  if (m_fd >= 0) close(m_fd);
}

// The source gives up its descriptor; otherwise its destructor would release the lock the new
// object holds.
FileLock::FileLock(FileLock&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    if (m_fd >= 0) close(m_fd);
    m_fd = std::exchange(other.m_fd, -1);
  }
  return *this;
}

FileLock FileLock::TryTake(const QString& name, QString* problem) {
  const QString file = UserCacheFolder() + u'/' + name + QStringLiteral(".lock");
  const QByteArray path = QFile::encodeName(file);
  // Each take opens the file anew: a flock is per open file, so two objects of one process
  // exclude each other as two processes do.
  const int fd = open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (problem)
      *problem =
          QStringLiteral("cannot create %1: %2").arg(file, QString::fromLocal8Bit(std::strerror(errno)));
    return {};
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return {};
  }
  return FileLock(fd);
}

FileLock FileLock::TakeWithin(const QString& name, int limitMs) {
  constexpr int kStepMs = 10;
  for (int waited = 0;; waited += kStepMs) {
    QString problem;
    FileLock lock = TryTake(name, &problem);
    // A limit of 25 tries after 0, 10, 20 and 30 ms of sleep; 0 tries once. A lock file that
    // cannot be made ends the wait at once.
    if (lock.IsHeld() || !problem.isEmpty() || waited >= limitMs) return lock;
    std::this_thread::sleep_for(std::chrono::milliseconds(kStepMs));
  }
}

}  // namespace platform
