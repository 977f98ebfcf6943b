// jobcatch: the printer port runs it with a print job on standard input. With the
// switch -rtof anywhere on its command line it copies that input, byte for byte,
// into "spoolcap.tmp" in the user's private temporary folder. No window, no
// message: it reports only through its exit code.
#include "platform/private_temp_folder.h"

#include <cerrno>
#include <cstddef>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

constexpr int kCopied = 0;
constexpr int kNoTempFolder = -2;
constexpr int kCannotCreate = -3;
constexpr int kNoSwitch = -4;
constexpr std::size_t kCopyBufferSize = 1024;

// The whole command line as one text, program path included, so the switch also
// counts inside another argument ("-rtofx", "a-rtof").
std::string JoinedCommandLine(int argc, char** argv) {
  std::string line;
  for (int i = 0; i < argc; ++i) {
    if (i > 0) line += ' ';
    line += argv[i];
  }
  return line;
}

// Writes all of it; errors end the copy without being reported, as a short write would.
bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

void CopyStandardInput(int target) {
  char buffer[kCopyBufferSize];
  for (;;) {
    const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;  // end of input or a read error
    if (!WriteAll(target, buffer, static_cast<std::size_t>(got))) return;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (JoinedCommandLine(argc, argv).find("-rtof") == std::string::npos) return kNoSwitch;

  const std::string folder = platform::PrivateTempFolder();
  if (folder.empty()) return kNoTempFolder;
  const std::string path = folder + "spoolcap.tmp";

  // unlink removes a link itself, never its target; O_NOFOLLOW covers one planted
  // between the two calls.
  unlink(path.c_str());
  const int target = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (target < 0) return kCannotCreate;

  CopyStandardInput(target);
  close(target);
  return kCopied;
}
