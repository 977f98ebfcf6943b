#pragma once
#include <string>

namespace platform {

// The per-user private temporary folder: "$XDG_RUNTIME_DIR/gridscribe/" when the system
// gives the user a runtime folder, else $TMPDIR (or /tmp) + "/gridscribe-<uid>/". Created
// with mode 0700 when missing. Refused (empty result) when it is a symbolic link, not a
// directory, owned by another user, or open to other users, because /tmp is shared by
// everyone. The result ends with '/'. Plain C++: jobcatch uses it too.
std::string PrivateTempFolder();

// Why PrivateTempFolder() is refused, naming the folder; empty when it can be used.
std::string PrivateTempFolderProblem();

}  // namespace platform
