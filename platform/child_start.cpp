#include "platform/child_start.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  pointers.reserve(texts.size() + 1);
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// A descriptor above those the child sets up, so that its dup2 really makes a copy (and drops
// close-on-exec) and its own setup cannot close it early.
int Above(int fd, int lowest) {
  if (fd < 0 || fd >= lowest) return fd;
  return fcntl(fd, F_DUPFD_CLOEXEC, lowest);
}

// Runs in the forked child: only async-signal-safe calls until exec. An exec that fails
// writes its errno into report, which closes on a successful exec.
[[noreturn]] void ExecChild(const ChildStart& start, pid_t parent, int channel, int report, char* const* argv,
                            char* const* envp) {
  if (start.dieWithThread) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    setsid();
  } else {
    setpgid(0, 0);
  }
  const int devNull = open("/dev/null", O_RDWR);
  if (devNull >= 0) {
    dup2(devNull, 0);
    dup2(devNull, 1);
    dup2(devNull, 2);
  }
  int lowestToClose = ChildStart::kChannelFd;
  if (channel >= 0) {
    dup2(channel, ChildStart::kChannelFd);
    lowestToClose = ChildStart::kChannelFd + 1;
  }
  // Every other descriptor of ours (office sockets, other workers' channels, the instance
  // lock) stays out of the child; the report pipe closes itself on exec.
  if (report > lowestToClose) close_range(lowestToClose, report - 1, 0);
  close_range(report + 1, ~0U, 0);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction byDefault = {};
  byDefault.sa_handler = SIG_DFL;
  for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &byDefault, nullptr);
  execve(argv[0], argv, envp);
  const int error = errno;
  [[maybe_unused]] const ssize_t written = write(report, &error, sizeof error);
  _exit(127);
}

}  // namespace

pid_t StartChild(const ChildStart& start, QString* error) {
  std::vector<std::string> argumentTexts = ConfinedCommand(start.confinement, start.argv);
  std::vector<std::string> environmentTexts = start.environment;
  std::vector<char*> argv = Pointers(argumentTexts);
  std::vector<char*> envp = Pointers(environmentTexts);
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    if (error) *error = QString::fromLocal8Bit(std::strerror(errno));
    return -1;
  }
  const int lowest = ChildStart::kChannelFd + 1;
  const int channel = Above(start.channelFd, lowest);
  const int reportEnd = Above(report[1], lowest);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) ExecChild(start, parent, channel, reportEnd, argv.data(), envp.data());
  const int forkError = errno;
  if (channel != start.channelFd) close(channel);
  if (reportEnd != report[1]) close(reportEnd);
  close(report[1]);
  int execError = 0;
  ssize_t got = 0;
  if (pid > 0) {
    while ((got = read(report[0], &execError, sizeof execError)) < 0 && errno == EINTR) {
    }
  }
  close(report[0]);
  if (pid < 0 || got > 0) {
    const int cause = pid < 0 ? forkError : execError;
    if (error)
      *error = QStringLiteral("%1: %2").arg(QString::fromStdString(start.argv.front()),
                                            QString::fromLocal8Bit(std::strerror(cause)));
    if (pid > 0) {
      int status = 0;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }
    return -1;
  }
  return pid;
}

}  // namespace platform
