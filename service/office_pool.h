#pragma once
#include "convert/conversion_settings.h"
#include "service/service_feedback.h"

#include <QString>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class OfficeWorker;

// The service's warm offices: each an OfficeWorker in a slot of its own, confined as every
// office is. A thread of the pool starts them one after another (so a small machine is not
// swamped at start) and renews each that is handed back after a failure, a timeout or K
// conversions. Requests take an idle office; at most `queue` of them wait for one.
class OfficePool {
 public:
  enum class Refusal {
    kNone,
    kBusy,      // the queue is full, or no office came free in time
    kStopping,  // the service is stopping
    kNoOffice,  // no office could be started: StartProblem says why
  };

  OfficePool(int offices, int queue, int recycleAfter, const ConversionSettings& settings);
  ~OfficePool();  // Shutdown()
  OfficePool(const OfficePool&) = delete;
  OfficePool& operator=(const OfficePool&) = delete;

  // Starts the thread that warms the offices.
  void Start();
  // An idle office, waiting in the queue until `until`; null with the refusal when none.
  OfficeWorker* Acquire(std::chrono::steady_clock::time_point until, Refusal& refusal);
  // Hands an office back: renewed when renew is set, when it no longer runs or after K conversions.
  void Release(OfficeWorker* worker, bool renew);
  // No more offices are handed out; waiting requests are refused.
  void Close();
  // Close(), then ends the warming thread and every office.
  void Shutdown();

  int Warm() const;  // offices started, idle or converting
  int Busy() const;
  int Waiting() const;
  long long Restarts() const;
  QString StartProblem() const;

 private:
  enum class State { kCold, kStarting, kIdle, kBusy };
  struct Entry {
    std::unique_ptr<OfficeWorker> worker;
    State state = State::kCold;
    int conversions = 0;
    bool started = false;  // Start (with its checks) ran once
  };

  void Warm(Entry& entry);
  void WarmLoop();
  Entry* Find(State state);
  Entry* EntryOf(const OfficeWorker* worker);
  int Count(State state) const;

  const int m_queue;
  const int m_recycleAfter;
  ConversionSettings m_settings;
  ServiceFeedback m_startFeedback;  // lives as long as the offices that watch its stop flag
  mutable std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<Entry> m_entries;
  int m_waiting = 0;
  long long m_restarts = 0;
  bool m_closing = false;
  QString m_startProblem;
  std::thread m_warmer;
};
