#include "platform/password_file.h"

#include <QFile>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

// A password is a line, not a document.
constexpr qsizetype kLongestLine = 4096;
// How long standard input may keep us waiting for its first line.
constexpr int kInputWaitMs = 30000;

QString SystemReason() {
  return QString::fromLocal8Bit(std::strerror(errno));
}

// Reads up to the first line end (or the end of the data) from fd; false on an error or
// when the wait limit passes without the line.
bool ReadLine(int fd, QByteArray& line, QString& reason) {
  char byte = 0;
  while (line.size() <= kLongestLine) {
    pollfd ready{fd, POLLIN, 0};
    const int polled = poll(&ready, 1, kInputWaitMs);
    if (polled < 0 && errno == EINTR) continue;
    if (polled == 0) {
      reason = QStringLiteral("nothing came within %1 s").arg(kInputWaitMs / 1000);
      return false;
    }
    const ssize_t got = polled < 0 ? -1 : read(fd, &byte, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      reason = SystemReason();
      return false;
    }
    if (got == 0 || byte == '\n') return true;
    line.append(byte);
  }
  reason = QStringLiteral("its first line is longer than %1 bytes").arg(kLongestLine);
  return false;
}

bool ReadFirstLine(const QString& path, QByteArray& line, QString& reason) {
  if (path == QStringLiteral("-")) {
    if (isatty(STDIN_FILENO)) {
      reason = QStringLiteral("standard input is a terminal; give the password through a file or a pipe");
      return false;
    }
    return ReadLine(STDIN_FILENO, line, reason);
  }
  // O_NONBLOCK: opening a named pipe nobody writes to must not block.
  const int fd = open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    reason = SystemReason();
    return false;
  }
  struct stat info {};
  const bool usable = fstat(fd, &info) == 0 && (S_ISREG(info.st_mode) || S_ISFIFO(info.st_mode));
  const bool read = usable && ReadLine(fd, line, reason);
  if (!usable) reason = QStringLiteral("not a regular file or a pipe");
  close(fd);
  return read;
}

}  // namespace

bool ReadPasswordFile(const QString& path, QString& password, QString& reason) {
  QByteArray line;
  const bool read = ReadFirstLine(path, line, reason);
  if (line.endsWith('\r')) line.chop(1);
  if (read && line.isEmpty()) reason = QStringLiteral("its first line is empty");
  const QString name = path == QStringLiteral("-") ? QStringLiteral("standard input") : path;
  if (!read || line.isEmpty()) {
    reason = QStringLiteral("the password cannot be read from %1: %2").arg(name, reason);
    line.fill('\0');
    return false;
  }
  password = QString::fromUtf8(line);
  line.fill('\0');
  return true;
}

}  // namespace platform
