/*
 * Works out one folder path per user from the environment, creates the folder when it is missing,
 * then checks what is really there before handing it out. Both public functions repeat the path
 * choice and the check on each call, so their answers follow the current environment and the
 * folder's current state.
 */
#include "platform/private_temp_folder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// Stops at one character so that "/" stays the root; "/tmp//" becomes "/tmp".
std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string FolderPath() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/') return WithoutTrailingSlashes(runtime) + "/gridscribe";
  const char* tmpdir = std::getenv("TMPDIR");
  const std::string base = WithoutTrailingSlashes((tmpdir && *tmpdir) ? tmpdir : "/tmp");
  return base + "/gridscribe-" + std::to_string(geteuid());
}

// Empty when the folder exists (made now if missing) and is private to the user.
std::string ProblemOf(const std::string& folder) {
  // EEXIST only says that something has this name; the checks below decide whether it can be used.
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    return "the private temporary folder " + folder + " cannot be created: " + std::strerror(errno);
  struct stat info {};
  // lstat looks at the link itself; stat would follow it and the link test below could not match.
  if (lstat(folder.c_str(), &info) != 0)
    return "the private temporary folder " + folder + " cannot be used: " + std::strerror(errno);
  const std::string untrusted = "the private temporary folder " + folder + " cannot be trusted: ";
  if (S_ISLNK(info.st_mode)) return untrusted + "it is a symbolic link";
  if (!S_ISDIR(info.st_mode)) return untrusted + "it is not a folder";
  if (info.st_uid != geteuid()) return untrusted + "it belongs to another user";
  // 077 covers the group and other bits: mode 0750 leaves 050 and is refused, 0700 leaves 0.
  if ((info.st_mode & 077) != 0) return untrusted + "other users can open it";
  return {};
}

}  // namespace

std::string PrivateTempFolder() {
  const std::string folder = FolderPath();
  return ProblemOf(folder).empty() ? folder + "/" : std::string();
}

std::string PrivateTempFolderProblem() {
  return ProblemOf(FolderPath());
}

}  // namespace platform
