/*
 * Keeps offices started ahead of need and lends each to one caller at a time. The warmer thread,
 * begun by Start, takes an entry from kCold through kStarting to kIdle; Acquire makes it kBusy,
 * and Release returns it to kIdle or, for a renewal, to kCold. The states and counters are guarded
 * by m_mutex, while slow work on a worker runs outside it: kStarting reserves the entry for the
 * warmer, kBusy for the caller. The warmer and waiting callers share m_changed, so it is signalled
 * with notify_all.
 */
#include "service/office_pool.h"

#include "convert/office_worker.h"

#include <algorithm>

namespace {

// After a failed start, the next attempt waits this long, so a missing engine or printer
// does not keep a core busy.
constexpr std::chrono::seconds kStartRetry{5};

}  // namespace

OfficePool::OfficePool(int offices, int queue, int recycleAfter, const ConversionSettings& settings)
    : m_queue(queue),
      m_recycleAfter(recycleAfter),
      m_settings(settings),
      m_entries(size_t(std::max(offices, 1))) {
  m_settings.quitOfficeAfterPrint = false;  // warm offices stay
  for (Entry& entry : m_entries) entry.worker = std::make_unique<OfficeWorker>();
}

OfficePool::~OfficePool() {
  Shutdown();
}

// Call this once: assigning over a thread that is still joinable would terminate the program.
void OfficePool::Start() {
  m_warmer = std::thread([this] { WarmLoop(); });
}

// Find, EntryOf and Count take no lock themselves; the caller must hold m_mutex.
OfficePool::Entry* OfficePool::Find(State state) {
  const auto found =
      std::find_if(m_entries.begin(), m_entries.end(), [state](const Entry& e) { return e.state == state; });
  return found == m_entries.end() ? nullptr : &*found;
}

OfficePool::Entry* OfficePool::EntryOf(const OfficeWorker* worker) {
  const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                  [worker](const Entry& e) { return e.worker.get() == worker; });
  return found == m_entries.end() ? nullptr : &*found;
}

int OfficePool::Count(State state) const {
  return int(std::count_if(m_entries.begin(), m_entries.end(),
                           [state](const Entry& e) { return e.state == state; }));
}

// Starts one office outside the lock; the first start of each checks the engine and printer.
void OfficePool::Warm(Entry& entry) {
  OfficeWorker& worker = *entry.worker;
  // Release can mark an office cold while it still runs, so the old one is ended first.
  worker.Quit();
  const bool started = entry.started ? worker.EnsureRunning(m_settings, m_startFeedback)
                                     : worker.Start(m_settings, m_startFeedback);
  std::unique_lock lock(m_mutex);
  entry.started = entry.started || started;
  entry.conversions = 0;
  entry.state = started ? State::kIdle : State::kCold;
  m_startProblem = started ? QString() : m_startFeedback.FirstFailure();
  m_changed.notify_all();
  // Only closing cuts this wait short; other notifications leave it waiting. As there is one
  // warmer, other cold entries wait too.
  if (!started) m_changed.wait_for(lock, kStartRetry, [this] { return m_closing; });
}

void OfficePool::WarmLoop() {
  for (;;) {
    Entry* entry = nullptr;
    {
      std::unique_lock lock(m_mutex);
      m_changed.wait(lock, [this] { return m_closing || Find(State::kCold); });
      if (m_closing) return;
      entry = Find(State::kCold);
      entry->state = State::kStarting;
    }
    Warm(*entry);
  }
}

OfficeWorker* OfficePool::Acquire(std::chrono::steady_clock::time_point until, Refusal& refusal) {
  std::unique_lock lock(m_mutex);
  refusal = Refusal::kNone;
  // An idle office is handed out even with a queue of 0; without one, a queue of 2 refuses the
  // third waiting caller. kNoOffice needs a known start problem, so callers during a first start
  // wait instead.
  const bool none = !Find(State::kIdle);
  if (m_closing)
    refusal = Refusal::kStopping;
  else if (none && Count(State::kIdle) + Count(State::kBusy) == 0 && !m_startProblem.isEmpty())
    refusal = Refusal::kNoOffice;
  else if (none && m_waiting >= m_queue)
    refusal = Refusal::kBusy;
  if (refusal != Refusal::kNone) return nullptr;
  ++m_waiting;
  const bool free = m_changed.wait_until(lock, until, [this] { return m_closing || Find(State::kIdle); });
  --m_waiting;
  if (m_closing || !free) {
    // A wait that reaches its deadline is reported as kBusy, just like a full queue.
    refusal = m_closing ? Refusal::kStopping : Refusal::kBusy;
    return nullptr;
  }
  Entry* entry = Find(State::kIdle);
  entry->state = State::kBusy;
  return entry->worker.get();
}

void OfficePool::Release(OfficeWorker* worker, bool renew) {
  // Asked before locking, which is possible because the entry is still kBusy and so the caller's
  // alone.
  const bool running = worker->IsRunning();
  std::lock_guard lock(m_mutex);
  Entry* entry = EntryOf(worker);
  if (!entry) return;
  ++entry->conversions;
  // With m_recycleAfter at 50, the fiftieth conversion since the last start sends the office to
  // the warmer. m_restarts counts these renewals, not first starts or retries.
  const bool cold = renew || !running || entry->conversions >= m_recycleAfter;
  entry->state = cold ? State::kCold : State::kIdle;
  if (cold) ++m_restarts;
  m_changed.notify_all();
}

void OfficePool::Close() {
  std::lock_guard lock(m_mutex);
  m_closing = true;
  m_changed.notify_all();
}

// The warmer is joined before the workers are destroyed, because it may be using one. Callers must
// have released theirs by then. A second call, as from the destructor, finds nothing left to do.
void OfficePool::Shutdown() {
  Close();
  m_startFeedback.RequestStop();  // an office still starting gives up
  if (m_warmer.joinable()) m_warmer.join();
  for (Entry& entry : m_entries) entry.worker.reset();  // each ends its office and empties its slot
}

int OfficePool::Warm() const {
  std::lock_guard lock(m_mutex);
  return Count(State::kIdle) + Count(State::kBusy);
}

int OfficePool::Busy() const {
  std::lock_guard lock(m_mutex);
  return Count(State::kBusy);
}

int OfficePool::Waiting() const {
  std::lock_guard lock(m_mutex);
  return m_waiting;
}

long long OfficePool::Restarts() const {
  std::lock_guard lock(m_mutex);
  return m_restarts;
}

QString OfficePool::StartProblem() const {
  std::lock_guard lock(m_mutex);
  return m_startProblem;
}
