#include "platform/no_replace_rename.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

int RenameWithoutReplacing(const QByteArray& from, const QByteArray& to) {
  if (renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) return 0;
  // EINVAL: this file system knows no such flag; ENOSYS: nor does the kernel.
  if (errno != EINVAL && errno != ENOSYS) return errno;
  if (link(from.constData(), to.constData()) != 0) return errno;
  unlink(from.constData());
  return 0;
}

}  // namespace platform
