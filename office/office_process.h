#pragma once
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace office {

// The office's process, the leader of a process group of its own, plus a watchdog that ends
// that group when a deadline passes. The process is started from the watchdog's thread and
// asked to die with that thread, so it cannot outlive this object, not even a crash of ours.
class OfficeProcess {
 public:
  OfficeProcess();
  ~OfficeProcess();  // End(0)
  OfficeProcess(const OfficeProcess&) = delete;
  OfficeProcess& operator=(const OfficeProcess&) = delete;

  // Starts program with argv (argv[0] included) and exactly the environment env, in a new
  // session. Ends a process started before. Returns false when the start failed.
  bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& env);

  pid_t Pid() const { return pid_; }
  // Whether the process has ended; its exit code (or 128 + signal) then, not reaping it.
  bool HasExited(int* exitCode = nullptr) const;
  bool IsRunning() const { return pid_ > 0 && !HasExited(); }

  // From Arm to Disarm, the process group is killed when the deadline passes.
  void Arm(std::chrono::milliseconds limit);
  // Returns true when the deadline had passed (or a stop was requested) and the group was killed.
  bool Disarm();
  // While armed, a file that keeps growing counts as progress: each growth moves the
  // deadline to `idle` from then. An empty path stops watching.
  void WatchProgress(const std::string& path, std::chrono::milliseconds idle);
  // While armed, the group is also killed as soon as *stop is set. Null: no stop flag.
  void SetStopFlag(const std::atomic<bool>* stop);
  // Whether the last kill came from the stop flag rather than the deadline.
  bool WasStopped() const;
  // While armed, how much memory the process and those it started map is looked at now and
  // then; this is the most one of them was seen to map, in bytes, since the start.
  std::uint64_t PeakMappedBytes() const;

  // Files and folders of the process (its sockets, its temporary folder): a killed process
  // leaves them behind, so End removes them, folders with what they hold.
  void SetLeftovers(std::vector<std::string> paths) { leftovers_ = std::move(paths); }
  // Removes a socket of ours that nothing listens on any more (one a killed run left), or a
  // link of ours to the socket of an office that is gone.
  static void RemoveIfStale(const std::string& socketPath);

  // Waits up to `wait` for the process to end by itself, then ends its whole group: TERM,
  // a short grace, KILL; reaps the leader. Idempotent; never blocks without bound.
  void End(std::chrono::milliseconds wait);

 private:
  using Clock = std::chrono::steady_clock;
  void Watch();
  void NoteProgress();  // with mutex_ held
  void NoteMemory();    // with mutex_ held
  pid_t Spawn();
  bool WaitForExit(std::chrono::milliseconds limit) const;
  static void WaitForGroupToVanish(pid_t group);
  static void RemoveIfAbandonedLink(const std::string& linkPath);

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  // A start asked of the watchdog's thread, and its result.
  const std::vector<std::string>* spawnArgv_ = nullptr;
  const std::vector<std::string>* spawnEnv_ = nullptr;
  std::optional<pid_t> spawned_;
  std::optional<Clock::time_point> deadline_;
  bool expired_ = false;
  const std::atomic<bool>* stop_ = nullptr;
  std::string progressPath_;
  std::chrono::milliseconds progressIdle_{0};
  long long progressSize_ = -1;
  bool stopped_ = false;
  std::uint64_t peakMapped_ = 0;
  pid_t pid_ = 0;
  std::vector<std::string> leftovers_;
  std::thread watcher_;  // last: it starts once everything it reads is set
};

}  // namespace office
