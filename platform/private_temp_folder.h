#pragma once
#include <string>

namespace platform {

// The per-user private temporary folder: $TMPDIR (or /tmp) + "/gridscribe-<uid>/".
// Created with mode 0700 when missing. Refused (empty result) when it is a symbolic
// link, not a directory, owned by another user, or open to other users, because
// /tmp is shared by everyone. The result ends with '/'. Plain C++: jobcatch uses it too.
std::string PrivateTempFolder();

}  // namespace platform
