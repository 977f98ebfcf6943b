#pragma once
#include <QByteArray>

namespace platform {

// Renames from to to in one step unless to exists; then nothing changes and the result is
// EEXIST. Where the file system cannot rename that way, a hard link to the new name and
// the removal of the old one do the same (a link never replaces either). 0 or the errno.
int RenameWithoutReplacing(const QByteArray& from, const QByteArray& to);

}  // namespace platform
