#pragma once
#include <QByteArray>

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

// Runs work in a forked child of the test and gives what it answered: for what must not
// happen to the test process itself (a file size limit, a process that dies holding
// locks). The child ends with _exit, so nothing of the test runs twice. Empty when the
// child gave no answer.
inline QByteArray ChildOutcome(const std::function<QByteArray()>& work) {
  int answer[2];
  if (pipe(answer) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(answer[0]);
    const QByteArray said = work();
    [[maybe_unused]] const ssize_t written =
        write(answer[1], said.constData(), static_cast<size_t>(said.size()));
    _exit(0);
  }
  close(answer[1]);
  QByteArray said;
  char chunk[256];
  ssize_t got = 0;
  while (child > 0 && (got = read(answer[0], chunk, sizeof chunk)) > 0) said.append(chunk, got);
  close(answer[0]);
  if (child > 0) waitpid(child, nullptr, 0);
  return said;
}
