#pragma once

namespace platform {

// The resident memory of a process in bytes (this one for 0), from /proc; 0 when it is gone
// or cannot be read.
long long ResidentBytes(long pid = 0);

}  // namespace platform
