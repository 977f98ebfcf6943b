#include "platform/desktop/desktop_launch.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {
namespace {

constexpr int kPollMs = 100;

// The opener with nothing to read and nowhere to write but its standard error; -1 when it
// cannot start.
pid_t StartOpener(QByteArray path) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  char program[] = "xdg-open";
  char* arguments[] = {program, path.data(), nullptr};
  pid_t pid = -1;
  const int error = ::posix_spawnp(&pid, program, &actions, nullptr, arguments, environ);
  posix_spawn_file_actions_destroy(&actions);
  return error == 0 ? pid : -1;
}

// Watches one opener until it ends (it may run the viewer in the foreground), then reaps
// it. At the program's end the watch is dropped: the opener lives on, adopted by whoever
// adopts orphans, and is never killed.
void WatchOpener(pid_t pid, std::function<void()> failed) {
  auto* poll = new QTimer(QCoreApplication::instance());
  QObject::connect(poll, &QTimer::timeout, [poll, pid, failed = std::move(failed)] {
    int status = 0;
    const pid_t ended = ::waitpid(pid, &status, WNOHANG);
    if (ended == 0) return;
    poll->stop();
    poll->deleteLater();
    if (ended == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
    failed();
  });
  poll->start(kPollMs);
}

}  // namespace

bool OpenLocalWithDesktop(const QString& path, std::function<void()> failed) {
  if (path.isEmpty() || !QCoreApplication::instance()) return false;
  const pid_t pid = StartOpener(QFile::encodeName(path));
  if (pid < 0) return false;
  WatchOpener(pid, std::move(failed));
  return true;
}

}  // namespace platform
