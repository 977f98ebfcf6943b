#include "platform/instance_lock.h"

#include "platform/private_temp_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

bool AcquireInstanceLock(const QString& name) {
  const std::string folder = PrivateTempFolder();
  if (folder.empty()) return false;
  const std::string path = folder + name.toStdString() + ".lock";
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return false;
  }
  return true;  // deliberately kept open until the process ends
}

}  // namespace platform
