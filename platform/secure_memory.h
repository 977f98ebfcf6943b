#pragma once
#include <cstddef>

namespace platform {

// Overwrites memory that held a secret, in a way the compiler cannot leave out.
void WipeMemory(void* data, std::size_t size);

}  // namespace platform
