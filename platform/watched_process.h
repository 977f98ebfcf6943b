#pragma once
#include "platform/child_run.h"
#include "platform/child_start.h"
#include "platform/confinement.h"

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

namespace platform {

// A long-lived child that serves us over its own connection (the office): the leader of a
// process group of its own, plus a watchdog that ends that group when its run's bounds
// (ChildBounds, as for a ChildProgram's runs) are passed. The process is started (StartChild)
// from the watchdog's thread and dies with that thread, so it cannot outlive this object, not
// even a crash of ours.
class WatchedProcess {
 public:
  WatchedProcess();
  ~WatchedProcess();  // End(0)
  WatchedProcess(const WatchedProcess&) = delete;
  WatchedProcess& operator=(const WatchedProcess&) = delete;

  // Starts program with argv (argv[0] included) and exactly the environment env, in a new
  // session, confined as the confinement says. Ends a process started before. Returns false
  // when the start failed.
  bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
             const Confinement& confinement);

  pid_t Pid() const { return pid_; }
  // Whether the process has ended; its exit code (or 128 + signal) then, not reaping it.
  bool HasExited(int* exitCode = nullptr) const;
  bool IsRunning() const { return pid_ > 0 && !HasExited(); }

  // From Arm to Disarm, the process group is killed when the deadline passes.
  void Arm(std::chrono::milliseconds limit);
  // Returns true when the deadline had passed (or a stop was requested) and the group was killed.
  bool Disarm();
  // From the next Arm, a file that keeps growing counts as progress: each growth moves the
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
  void NoteMemory();  // with mutex_ held
  bool WaitForExit(std::chrono::milliseconds limit) const;
  static void WaitForGroupToVanish(pid_t group);
  static void RemoveIfAbandonedLink(const std::string& linkPath);

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  // A start asked of the watchdog's thread, and its result.
  const ChildStart* spawn_ = nullptr;
  std::optional<pid_t> spawned_;
  ChildBounds bounds_;              // the armed run's: its deadline, the stop flag, the progress file
  std::optional<RunDeadline> run_;  // set while armed
  bool expired_ = false;
  bool stopped_ = false;
  std::uint64_t peakMapped_ = 0;
  pid_t pid_ = 0;
  std::vector<std::string> leftovers_;
  std::thread watcher_;  // last: it starts once everything it reads is set
};

}  // namespace platform
