#include "platform/child_program.h"

#include <QFile>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

extern char** environ;

namespace platform {
namespace {

QString SystemError(int error) {
  return QString::fromLocal8Bit(std::strerror(error));
}

// The environment of this process with the given variables replaced or added.
std::vector<std::string> ChildEnvironment(const ChildProgram::Environment& overrides) {
  std::vector<std::string> entries;
  for (char** entry = environ; entry && *entry; ++entry) {
    const std::string text(*entry);
    bool replaced = false;
    for (const auto& [name, value] : overrides)
      replaced =
          replaced || text.compare(0, static_cast<size_t>(name.size()) + 1, name.toStdString() + '=') == 0;
    if (!replaced) entries.push_back(text);
  }
  for (const auto& [name, value] : overrides)
    entries.push_back(name.toStdString() + '=' + value.toStdString());
  return entries;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  pointers.reserve(texts.size() + 1);
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// The spawn's settings: a group of its own, every signal at its default and none blocked (an
// ignored SIGPIPE or a blocked SIGTERM of ours must not carry over).
class SpawnSettings {
 public:
  explicit SpawnSettings(int channelFd) {
    posix_spawnattr_init(&m_attributes);
    posix_spawnattr_setflags(&m_attributes,
                             POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&m_attributes, 0);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&m_attributes, &none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigdefault(&m_attributes, &all);
    posix_spawn_file_actions_init(&m_actions);
    posix_spawn_file_actions_addopen(&m_actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&m_actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&m_actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&m_actions, channelFd, ChildProgram::kChildChannelFd);
    // Every other descriptor of ours (office sockets, other workers' channels, the
    // instance lock) stays out of the helper.
    posix_spawn_file_actions_addclosefrom_np(&m_actions, ChildProgram::kChildChannelFd + 1);
  }
  ~SpawnSettings() {
    posix_spawn_file_actions_destroy(&m_actions);
    posix_spawnattr_destroy(&m_attributes);
  }
  SpawnSettings(const SpawnSettings&) = delete;
  SpawnSettings& operator=(const SpawnSettings&) = delete;

  const posix_spawn_file_actions_t* Actions() const { return &m_actions; }
  const posix_spawnattr_t* Attributes() const { return &m_attributes; }

 private:
  posix_spawn_file_actions_t m_actions{};
  posix_spawnattr_t m_attributes{};
};

// A socket pair whose child end is above the descriptor the child expects it at, so that the
// dup2 of the spawn really makes a copy (and drops close-on-exec).
bool OpenSocketPair(int& ours, int& theirs) {
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return false;
  ours = fds[0];
  theirs = fds[1];
  if (theirs > ChildProgram::kChildChannelFd) return true;
  const int moved = fcntl(theirs, F_DUPFD_CLOEXEC, ChildProgram::kChildChannelFd + 1);
  close(theirs);
  theirs = moved;
  if (theirs >= 0) return true;
  close(ours);
  return false;
}

}  // namespace

ChildProgram::~ChildProgram() {
  m_channel.Close();
  Kill();
}

bool ChildProgram::Start(const QString& program, const QStringList& arguments, const Environment& environment,
                         const Confinement& confinement) {
  if (m_pid > 0) return true;
  int ours = -1;
  int theirs = -1;
  if (!OpenSocketPair(ours, theirs)) {
    m_errorText = SystemError(errno);
    return false;
  }
  std::vector<std::string> command{QFile::encodeName(program).toStdString()};
  for (const QString& argument : arguments) command.push_back(argument.toStdString());
  std::vector<std::string> argumentTexts = ConfinedCommand(confinement, command);
  std::vector<std::string> environmentTexts = ChildEnvironment(environment);
  std::vector<char*> argv = Pointers(argumentTexts);
  std::vector<char*> envp = Pointers(environmentTexts);
  const SpawnSettings settings(theirs);
  pid_t pid = -1;
  const int error =
      posix_spawn(&pid, argv[0], settings.Actions(), settings.Attributes(), argv.data(), envp.data());
  close(theirs);
  if (error != 0) {
    close(ours);
    m_errorText = QStringLiteral("%1: %2").arg(program, SystemError(error));
    return false;
  }
  m_pid = pid;
  m_channel.Open(ours);
  return true;
}

bool ChildProgram::IsRunning() {
  if (m_pid <= 0) return false;
  int status = 0;
  const pid_t ended = waitpid(m_pid, &status, WNOHANG);
  if (ended == 0) return true;
  if (ended == m_pid || (ended < 0 && errno == ECHILD)) m_pid = -1;
  return m_pid > 0;
}

void ChildProgram::Reap() {
  while (waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
  }
  m_pid = -1;
}

void ChildProgram::Kill() {
  if (m_pid <= 0) return;
  kill(-m_pid, SIGKILL);  // the engine starts no processes, but nothing of the group stays
  kill(m_pid, SIGKILL);
  Reap();
}

void ChildProgram::End(int graceMs) {
  m_channel.Close();
  constexpr int kStepMs = 5;
  for (int waited = 0; waited < graceMs && IsRunning(); waited += kStepMs)
    std::this_thread::sleep_for(std::chrono::milliseconds(kStepMs));
  Kill();
}

bool ProcessExists(qint64 pid) {
  if (pid <= 0) return false;
  return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace platform
