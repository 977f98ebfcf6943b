#pragma once
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstddef>

// How one `gridscribe serve` runs: where it listens, how many offices it keeps warm, and the
// bounds of every request. Read once from its command line.
struct ServiceSettings {
  QString host = QStringLiteral("127.0.0.1");  // loopback unless another address is named
  int port = 8080;
  QString socketPath;  // --socket: a Unix socket instead of host and port
  int offices = 0;     // 0: the usable cores (at most the folder runs' maximum)
  int queue = 16;      // requests that may wait for an office; more are answered 503
  std::size_t maxBodyBytes = std::size_t(64) << 20;  // a workbook larger than this is refused (413)
  std::chrono::seconds defaultTimeout{120};          // a request without "timeout"
  std::chrono::seconds maxTimeout{600};              // the most a request may ask for
  int recycleAfter = 50;                             // conversions before an office is renewed
  std::chrono::seconds stopGrace{30};                // after SIGTERM, how long running conversions may go on
  QStringList settings;                              // --set KEY=VALUE for every request (and --memory-limit)
};
