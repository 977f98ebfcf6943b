/*
 * Starts one helper program with a socket pair as its message channel, and tracks it by m_pid
 * until it is reaped. A positive m_pid means there is still a child to wait for; both IsRunning
 * and Reap set it back to -1, after which Kill does nothing. End and the destructor close the
 * channel before killing.
 */
#include "platform/child_program.h"

#include "platform/child_start.h"

#include <QFile>

#include <fcntl.h>
#include <signal.h>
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

// A socket pair, both ends closed on exec: the child's end reaches it only through the start.
bool OpenSocketPair(int& ours, int& theirs) {
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return false;
  ours = fds[0];
  theirs = fds[1];
  return true;
}

}  // namespace

ChildProgram::~ChildProgram() {
  m_channel.Close();
  Kill();
}

bool ChildProgram::Start(const QString& program, const QStringList& arguments, const Environment& environment,
                         const Confinement& confinement) {
  // While a child is still held, this reports success without starting another or looking at the
  // arguments.
  if (m_pid > 0) return true;
  int ours = -1;
  int theirs = -1;
  if (!OpenSocketPair(ours, theirs)) {
    m_errorText = SystemError(errno);
    return false;
  }
  ChildStart start;
  start.argv = {QFile::encodeName(program).toStdString()};
  for (const QString& argument : arguments) start.argv.push_back(argument.toStdString());
  start.environment = ChildEnvironment(environment);
  start.confinement = confinement;
  start.channelFd = theirs;
  const pid_t pid = StartChild(start, &m_errorText);
  // Were our copy of the child's end left open, our end would see no end of file when the child
  // exits.
  close(theirs);
  if (pid < 0) {
    close(ours);
    return false;
  }
  m_pid = pid;
  m_channel.Open(ours);
  return true;
}

bool ChildProgram::IsRunning() {
  if (m_pid <= 0) return false;
  int status = 0;
  // WNOHANG returns 0 while the child runs. Once it has ended, this call reaps it, so its id is
  // forgotten at once: the system may give it to another process, which Kill must not hit.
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
  // IsRunning reaps a child that ends in time, which makes the Kill below a no-op. A grace of 12
  // ms allows three sleeps, at 0, 5 and 10.
  for (int waited = 0; waited < graceMs && IsRunning(); waited += kStepMs)
    std::this_thread::sleep_for(std::chrono::milliseconds(kStepMs));
  Kill();
}

bool ProcessExists(qint64 pid) {
  if (pid <= 0) return false;
  // Signal 0 sends nothing and only checks the id; EPERM means the process exists but may not be
  // signalled.
  return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace platform
