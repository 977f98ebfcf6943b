/*
 * Hands the wiping to libsodium's sodium_memzero, which optimisation does not remove.
 */
#include "platform/secure_memory.h"

#include <sodium.h>

namespace platform {

void WipeMemory(void* data, std::size_t size) {
  sodium_memzero(data, size);
}

}  // namespace platform
