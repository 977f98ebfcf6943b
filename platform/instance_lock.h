#pragma once
#include <QString>

namespace platform {

// The batch window's single-instance rule: an exclusive flock on "<name>.lock" in the
// user's cache folder. The kernel releases it when the process ends, so a crash never
// locks the program out. Returns false when another process holds it (or the lock file
// cannot be made: problem then says what could not be created). The descriptor stays open
// for the life of the process.
bool AcquireInstanceLock(const QString& name, QString* problem = nullptr);

}  // namespace platform
