/*
 * Copies whole byte streams between the standard descriptors and named files through one shared
 * loop. Each public function turns the outcome into text, empty for success, and saves the error
 * reason right after the copy, before other system calls can change errno.
 */
#include "platform/standard_streams.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace {

QString SystemReason() {
  return QString::fromLocal8Bit(std::strerror(errno));
}

// Copies from one descriptor to the other until the end; false on a failed read or write.
bool Copy(int from, int to, qint64& copied) {
  char buffer[65536];
  copied = 0;
  for (;;) {
    const ssize_t got = read(from, buffer, sizeof buffer);
    if (got == 0) return true;
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A pipe may take only part of the block: after 4096 of 65536 bytes the next write starts at
    // offset 4096 with 61440 left.
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = write(to, buffer + done, static_cast<size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) return false;
      done += put;
    }
    copied += got;
  }
}

}  // namespace

QString SaveStandardInput(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  // O_EXCL refuses an existing file, so the unlink below can only remove the file created here.
  const int file = open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (file < 0) return QStringLiteral("cannot keep standard input in %1: %2").arg(path, SystemReason());
  qint64 copied = 0;
  const bool whole = Copy(STDIN_FILENO, file, copied);
  const QString reason = SystemReason();
  const bool closed = close(file) == 0;
  if (whole && closed && copied > 0) return {};
  // An empty or partial copy is removed, so a file stays at path only on success.
  unlink(name.constData());
  if (whole && closed) return QStringLiteral("standard input is empty");
  return QStringLiteral("cannot read standard input: %1").arg(reason);
}

QString SendToStandardOutput(const QString& path) {
  const int file = open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return QStringLiteral("cannot read %1: %2").arg(path, SystemReason());
  qint64 copied = 0;
  const bool whole = Copy(file, STDOUT_FILENO, copied);
  const QString reason = SystemReason();
  close(file);
  if (whole) return {};
  return QStringLiteral("cannot write the PDF to standard output: %1").arg(reason);
}

}  // namespace platform
