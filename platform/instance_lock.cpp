#include "platform/instance_lock.h"

#include "platform/file_lock.h"

namespace platform {

bool AcquireInstanceLock(const QString& name, QString* problem) {
  FileLock lock = FileLock::TryTake(name, problem);
  if (!lock.IsHeld()) return false;
  lock.KeepForLife();  // the descriptor stays open until the process ends
  return true;
}

}  // namespace platform
