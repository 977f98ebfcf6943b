/*
 * Reads process memory figures from /proc and tunes the C library's allocator through mallopt.
 */
#include "platform/process_memory.h"

#include <malloc.h>

#include <fstream>
#include <string>
#include <unistd.h>

namespace platform {

long long ResidentBytes(long pid) {
  const std::string path = pid > 0 ? "/proc/" + std::to_string(pid) + "/statm" : "/proc/self/statm";
  std::ifstream statm(path);
  long long size = 0;
  long long resident = 0;
  if (!(statm >> size >> resident)) return 0;
  // statm counts in pages: 1000 resident pages of 4096 bytes give 4096000.
  return resident * sysconf(_SC_PAGESIZE);
}

void LimitAllocatorArenas(int arenas) {
  mallopt(M_ARENA_MAX, arenas);
}

}  // namespace platform
