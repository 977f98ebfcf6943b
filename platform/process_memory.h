#pragma once

namespace platform {

// The resident memory of a process in bytes (this one for 0), from /proc; 0 when it is gone
// or cannot be read.
long long ResidentBytes(long pid = 0);

// Keeps the C library's allocator to that many arenas. By default each thread that allocates
// may get an arena of its own, which a server's pool of request threads turns into memory
// that grows with every thread that ever served a request.
void LimitAllocatorArenas(int arenas);

}  // namespace platform
