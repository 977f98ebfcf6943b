#include "platform/file_claim.h"

#include "platform/byte_file_names.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// A holder that ends its claim removes the file; one that opened it just before then
// locks a file nobody can find any more and must try again with the new one.
bool IsStillThere(int fd, const QByteArray& path) {
  struct stat opened {};
  struct stat named {};
  if (fstat(fd, &opened) != 0 || lstat(path.constData(), &named) != 0) return false;
  return opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

}  // namespace

FileClaim::FileClaim(const QString& path) {
  const QByteArray bytes = EncodeFileName(path);
  const qsizetype slash = bytes.lastIndexOf('/');
  m_claimPath = bytes.left(slash + 1) + '.' + bytes.mid(slash + 1) + ".claim";
  m_state = TryClaim();
}

FileClaim::~FileClaim() {
  if (m_fd < 0) return;
  // Removed before it is unlocked: nobody can take the claim on a file on its way out.
  unlink(m_claimPath.constData());
  close(m_fd);
}

FileClaim::State FileClaim::TryClaim() {
  constexpr int kAttempts = 5;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    // Read-only is enough for a flock, and lets another user of a shared folder claim too.
    const int fd = open(m_claimPath.constData(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return State::Unavailable;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const bool busy = errno == EWOULDBLOCK;
      close(fd);
      return busy ? State::Busy : State::Unavailable;
    }
    if (IsStillThere(fd, m_claimPath)) {
      m_fd = fd;
      return State::Claimed;
    }
    close(fd);
  }
  return State::Busy;
}

}  // namespace platform
