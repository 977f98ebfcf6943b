#pragma once
#include "convert/conversion_error.h"

#include <QString>

#include <memory>
#include <string>

namespace prometheus {
class Registry;
class Counter;
class Gauge;
class Histogram;
template <typename T>
class Family;
}  // namespace prometheus

// What GET /metrics shows, kept in a Prometheus registry: conversions and failures by kind,
// requests refused before converting, durations as a histogram, and, read at each scrape,
// the queue, the offices and the service's memory.
class ServiceMetrics {
 public:
  // The pool's figures at the time of a scrape.
  struct Snapshot {
    int waiting = 0;
    int busy = 0;
    int warm = 0;
    long long restarts = 0;
    long long residentBytes = 0;
  };

  ServiceMetrics();
  ~ServiceMetrics();
  ServiceMetrics(const ServiceMetrics&) = delete;
  ServiceMetrics& operator=(const ServiceMetrics&) = delete;

  // One conversion that ran, with its outcome (kNone: converted) and how long it took.
  void CountConversion(ErrorKind kind, double seconds);
  // A request answered without converting ("busy", "too-large", "bad-arguments", ...).
  void CountRefusal(const QString& reason);
  // The text format, with the snapshot's figures.
  std::string Text(const Snapshot& snapshot);

 private:
  std::shared_ptr<prometheus::Registry> m_registry;
  prometheus::Family<prometheus::Counter>& m_conversions;
  prometheus::Family<prometheus::Counter>& m_failures;
  prometheus::Family<prometheus::Counter>& m_refusals;
  prometheus::Histogram& m_durations;
  prometheus::Gauge& m_waiting;
  prometheus::Gauge& m_busy;
  prometheus::Gauge& m_warm;
  prometheus::Counter& m_restarts;
  long long m_restartsCounted = 0;  // the pool counts; the counter catches up at each scrape
  prometheus::Gauge& m_memory;
};
