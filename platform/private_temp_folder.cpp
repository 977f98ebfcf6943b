#include "platform/private_temp_folder.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

std::string BaseTempFolder() {
  const char* tmpdir = std::getenv("TMPDIR");
  std::string base = (tmpdir && *tmpdir) ? tmpdir : "/tmp";
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base;
}

bool IsPrivateFolderOfUser(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return false;
  if (!S_ISDIR(info.st_mode)) return false;  // also refuses a symbolic link
  if (info.st_uid != geteuid()) return false;
  return (info.st_mode & 077) == 0;
}

}  // namespace

std::string PrivateTempFolder() {
  const std::string folder = BaseTempFolder() + "/gridscribe-" + std::to_string(geteuid());
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
  if (!IsPrivateFolderOfUser(folder)) return {};
  return folder + "/";
}

}  // namespace platform
