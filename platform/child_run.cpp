#include "platform/child_run.h"

#include <QFile>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace platform {
namespace {

constexpr int kPollMilliseconds = 20;

struct Pipe {
  Pipe() = default;
  Pipe(const Pipe&) = delete;  // owns its descriptors
  Pipe& operator=(const Pipe&) = delete;

  int read = -1;
  int write = -1;
  bool Open() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    read = fds[0];
    write = fds[1];
    return true;
  }
  void CloseRead() {
    if (read >= 0) close(read);
    read = -1;
  }
  void CloseWrite() {
    if (write >= 0) close(write);
    write = -1;
  }
  ~Pipe() {
    CloseRead();
    CloseWrite();
  }
};

[[noreturn]] void RunChild(pid_t parent, Pipe& output, Pipe& result, Pipe& go,
                           const std::function<int(int, int)>& work) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(127);
  setpgid(0, 0);
  const int devNull = open("/dev/null", O_RDWR);
  if (devNull >= 0) {
    dup2(devNull, 0);
    dup2(devNull, 1);
    dup2(devNull, 2);
  }
  signal(SIGPIPE, SIG_IGN);
  output.CloseRead();
  result.CloseRead();
  go.CloseWrite();
  const int code = work(output.write, go.read);
  [[maybe_unused]] const ssize_t written = write(result.write, &code, sizeof code);
  _exit(0);
}

void Drain(int fd, QByteArray& into, qsizetype limit, const ChildBounds& bounds) {
  char buffer[4096];
  while (true) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0) {
      if (into.size() < limit) into.append(buffer, std::min<qsizetype>(got, limit - into.size()));
      if (bounds.onOutput) bounds.onOutput(buffer, got);
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    return;  // nothing more now (EAGAIN) or the end
  }
}

// The deadline of a run, moved on while its progress file grows.
class RunDeadline {
 public:
  explicit RunDeadline(const ChildBounds& bounds)
      : m_bounds(bounds), m_deadline(bounds.deadline), m_path(QFile::encodeName(bounds.progressFile)) {}

  bool ShouldEnd() {
    if (m_bounds.stop && m_bounds.stop->load()) return true;
    NoteProgress();
    return m_deadline.hasExpired();
  }

 private:
  void NoteProgress() {
    if (m_path.isEmpty()) return;
    struct stat info {};
    const long long size = stat(m_path.constData(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
    if (size == m_size) return;
    m_size = size;
    const QDeadlineTimer extended(m_bounds.idleMs);
    if (size > 0 && extended > m_deadline) m_deadline = extended;
  }

  const ChildBounds& m_bounds;
  QDeadlineTimer m_deadline;
  QByteArray m_path;
  long long m_size = -1;
};

void KillAndReap(pid_t pid) {
  kill(-pid, SIGKILL);
  kill(pid, SIGKILL);
  while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

void WriteAll(int fd, const char* data, qsizetype size) {
  while (size > 0) {
    const ssize_t written = write(fd, data, static_cast<size_t>(size));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    data += written;
    size -= written;
  }
}

ChildInWaiting::ChildInWaiting(const std::function<int(int outputFd, int goFd)>& work) {
  Pipe output;
  Pipe result;
  Pipe go;
  if (!output.Open() || !result.Open() || !go.Open()) return;
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0) return;
  if (pid == 0) RunChild(parent, output, result, go, work);
  m_pid = pid;
  std::swap(m_outputFd, output.read);
  std::swap(m_resultFd, result.read);
  std::swap(m_goFd, go.write);
  fcntl(m_outputFd, F_SETFL, O_NONBLOCK);
}

ChildInWaiting::~ChildInWaiting() {
  if (m_pid > 0) KillAndReap(m_pid);
  for (const int fd : {m_outputFd, m_resultFd, m_goFd})
    if (fd >= 0) close(fd);
}

ChildRun ChildInWaiting::Go(const ChildBounds& bounds, qsizetype outputLimit, char go) {
  ChildRun run;
  if (m_pid <= 0) return run;
  const pid_t pid = m_pid;
  WriteAll(m_goFd, &go, 1);
  close(m_goFd);
  m_goFd = -1;
  // The process descriptor wakes the wait the moment the child ends.
  const int processFd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  RunDeadline deadline(bounds);
  while (true) {
    pollfd waiting[2] = {{m_outputFd, POLLIN, 0}, {processFd, POLLIN, 0}};
    poll(waiting, processFd >= 0 ? 2 : 1, kPollMilliseconds);
    Drain(m_outputFd, run.output, outputLimit, bounds);
    if (waitpid(pid, nullptr, WNOHANG) == pid) break;
    if (deadline.ShouldEnd()) {
      KillAndReap(pid);
      run.interrupted = true;
      break;
    }
  }
  m_pid = -1;
  if (processFd >= 0) close(processFd);
  if (run.interrupted) return run;
  Drain(m_outputFd, run.output, outputLimit, bounds);
  run.finished = read(m_resultFd, &run.code, sizeof run.code) == sizeof run.code;
  return run;
}

}  // namespace platform
