#include "platform/instance_lock.h"

#include "platform/folders.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

bool AcquireInstanceLock(const QString& name) {
  // Beside the private office profile: two runs that would share the profile share the lock.
  const QByteArray path = QFile::encodeName(UserCacheFolder() + u'/' + name + QStringLiteral(".lock"));
  const int fd = open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return false;
  }
  return true;  // deliberately kept open until the process ends
}

}  // namespace platform
