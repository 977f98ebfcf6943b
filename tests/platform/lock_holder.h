#pragma once
#include "platform/file_lock.h"

#include <QStringList>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <utility>
#include <vector>

// Another process of the same user holding file locks (platform::FileLock), as another run
// would: a forked child takes them and waits until it is killed. Make it before this process
// takes any lock: a child inherits the locks open at its fork.
class LockHolder {
 public:
  // keepForLife: the child hands its locks to KeepForLife and drops the objects.
  explicit LockHolder(const QStringList& names, bool keepForLife = false) {
    int ready[2];
    if (pipe(ready) != 0) return;
    m_pid = fork();
    if (m_pid == 0) {
      close(ready[0]);
      char held = 1;
      std::vector<platform::FileLock> kept;  // held until the child is killed
      for (const QString& name : names) {
        platform::FileLock lock = platform::FileLock::TryTake(name);
        held &= static_cast<char>(lock.IsHeld());
        if (keepForLife)
          lock.KeepForLife();
        else
          kept.push_back(std::move(lock));
      }
      [[maybe_unused]] const ssize_t written = write(ready[1], &held, 1);
      while (true) pause();
    }
    close(ready[1]);
    char held = 0;
    m_held = m_pid > 0 && read(ready[0], &held, 1) == 1 && held == 1;
    close(ready[0]);
  }
  ~LockHolder() { Kill(); }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

  // Whether the child took every lock it was given.
  bool Held() const { return m_held; }
  // Kills the child outright and reaps it: the kernel releases its locks.
  void Kill() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
  }

 private:
  pid_t m_pid = -1;
  bool m_held = false;
};
