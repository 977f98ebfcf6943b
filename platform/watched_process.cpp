#include "platform/watched_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace platform {

namespace {

constexpr std::chrono::milliseconds kTermGrace{3000};
constexpr std::chrono::milliseconds kKillWait{10000};
constexpr std::chrono::milliseconds kGroupWait{3000};
constexpr std::chrono::milliseconds kPollStep{5};
// How often an armed watchdog looks at its bounds (the stop flag, the progress file, the
// deadline) and at the memory mapped.
constexpr std::chrono::milliseconds kBoundsPoll{50};
constexpr std::chrono::milliseconds kMemoryPoll{250};

// The processes pid started, and those they started, found through /proc.
void AddDescendants(pid_t pid, std::vector<pid_t>& found, int depth = 0) {
  constexpr int kDeepest = 8;
  if (depth > kDeepest) return;
  std::ifstream children("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  for (pid_t child = 0; children >> child;) {
    found.push_back(child);
    AddDescendants(child, found, depth + 1);
  }
}

// What the process maps now (VmSize), in bytes; 0 when it is gone.
std::uint64_t MappedBytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (!line.starts_with("VmSize:")) continue;
    return std::strtoull(line.c_str() + 7, nullptr, 10) * 1024;
  }
  return 0;
}

}  // namespace

WatchedProcess::WatchedProcess() {
  // Orphans of the office come to us rather than to init, so that ending the office can
  // reap them at once (see WaitForGroupToVanish).
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  watcher_ = std::thread([this] { Watch(); });
}

WatchedProcess::~WatchedProcess() {
  End(std::chrono::milliseconds(0));
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  watcher_.join();
}

bool WatchedProcess::Start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                           const Confinement& confinement) {
  End(std::chrono::milliseconds(0));
  ChildStart start;
  start.argv = argv;
  start.environment = env;
  start.confinement = confinement;
  start.dieWithThread = true;
  std::unique_lock lock(mutex_);
  spawn_ = &start;
  spawned_.reset();
  wake_.notify_all();
  wake_.wait(lock, [this] { return spawned_.has_value(); });
  spawn_ = nullptr;
  pid_ = spawned_.value() > 0 ? spawned_.value() : 0;
  peakMapped_ = 0;
  return pid_ > 0;
}

// The watchdog's thread: starts the process when asked (the child dies with this thread)
// and kills the group when an armed run passes its bounds.
void WatchedProcess::Watch() {
  std::unique_lock lock(mutex_);
  auto nextMemoryLook = Clock::now();
  while (!stopping_) {
    if (spawn_ && !spawned_) {
      spawned_ = StartChild(*spawn_);
      wake_.notify_all();
      continue;
    }
    if (!run_) {
      wake_.wait(lock);
      continue;
    }
    if (Clock::now() >= nextMemoryLook) {
      NoteMemory();
      nextMemoryLook = Clock::now() + kMemoryPoll;
    }
    if (run_->ShouldEnd()) {
      if (pid_ > 0) kill(-pid_, SIGKILL);
      expired_ = true;
      stopped_ = bounds_.stop && bounds_.stop->load();
      run_.reset();
      continue;
    }
    wake_.wait_for(lock, kBoundsPoll);
  }
}

bool WatchedProcess::HasExited(int* exitCode) const {
  if (pid_ <= 0) return true;
  siginfo_t info = {};
  if (waitid(P_PID, pid_, &info, WEXITED | WNOHANG | WNOWAIT) != 0) return true;
  if (info.si_pid == 0) return false;
  if (exitCode) *exitCode = info.si_code == CLD_EXITED ? info.si_status : 128 + info.si_status;
  return true;
}

void WatchedProcess::Arm(std::chrono::milliseconds limit) {
  {
    std::lock_guard lock(mutex_);
    bounds_.deadline = QDeadlineTimer(std::max<qint64>(0, limit.count()));
    run_.emplace(bounds_);
    expired_ = false;
    stopped_ = false;
  }
  wake_.notify_all();
}

bool WatchedProcess::Disarm() {
  std::lock_guard lock(mutex_);
  run_.reset();
  const bool expired = expired_;
  expired_ = false;
  return expired;
}

void WatchedProcess::WatchProgress(const std::string& path, std::chrono::milliseconds idle) {
  std::lock_guard lock(mutex_);
  bounds_.progressFile = QString::fromStdString(path);
  bounds_.idleMs = idle.count();
}

void WatchedProcess::NoteMemory() {
  if (pid_ <= 0) return;
  std::vector<pid_t> processes = {pid_};
  AddDescendants(pid_, processes);
  for (const pid_t process : processes) peakMapped_ = std::max(peakMapped_, MappedBytes(process));
}

std::uint64_t WatchedProcess::PeakMappedBytes() const {
  std::lock_guard lock(mutex_);
  return peakMapped_;
}

void WatchedProcess::SetStopFlag(const std::atomic<bool>* stop) {
  {
    std::lock_guard lock(mutex_);
    bounds_.stop = stop;
  }
  wake_.notify_all();
}

bool WatchedProcess::WasStopped() const {
  std::lock_guard lock(mutex_);
  return stopped_;
}

bool WatchedProcess::WaitForExit(std::chrono::milliseconds limit) const {
  const auto until = Clock::now() + limit;
  while (!HasExited()) {
    if (Clock::now() >= until) return false;
    std::this_thread::sleep_for(kPollStep);
  }
  return true;
}

void WatchedProcess::End(std::chrono::milliseconds wait) {
  Disarm();
  if (pid_ <= 0) return;
  if (!WaitForExit(wait)) {
    // SIGCONT: a stopped process acts on TERM only once it runs again.
    kill(-pid_, SIGTERM);
    kill(-pid_, SIGCONT);
    if (!WaitForExit(kTermGrace)) {
      kill(-pid_, SIGKILL);
      WaitForExit(kKillWait);
    }
  }
  if (!HasExited()) return;  // not even KILL ended it: nothing more can be done
  // The leader is a zombie now, so the group id cannot have been reused: end what else
  // is left in the group, then reap the leader.
  const pid_t group = pid_;
  kill(-group, SIGKILL);
  while (waitpid(group, nullptr, 0) < 0 && errno == EINTR) {
  }
  {
    std::lock_guard lock(mutex_);
    pid_ = 0;
  }
  WaitForGroupToVanish(group);
  for (const std::string& path : leftovers_) {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
}

// Helpers the office started in the background are handed to this process (a child
// subreaper, see the constructor) when the office ends: reaping them here empties the
// group at once instead of whenever init gets round to it. While any member is left, the
// group id stays taken, so killing it is safe.
void WatchedProcess::WaitForGroupToVanish(pid_t group) {
  constexpr std::chrono::milliseconds kReapStep{2};
  const auto until = Clock::now() + kGroupWait;
  while (kill(-group, SIGKILL) == 0 && Clock::now() < until) {
    while (waitpid(-group, nullptr, WNOHANG) > 0) {
    }
    std::this_thread::sleep_for(kReapStep);
  }
}

void WatchedProcess::RemoveIfStale(const std::string& socketPath) {
  struct stat info = {};
  if (lstat(socketPath.c_str(), &info) != 0 || info.st_uid != getuid()) return;
  if (S_ISLNK(info.st_mode)) {
    RemoveIfAbandonedLink(socketPath);
    return;
  }
  if (!S_ISSOCK(info.st_mode)) return;
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  if (socketPath.size() >= sizeof(address.sun_path)) return;
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (probe < 0) return;
  const bool refused = connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 &&
                       errno == ECONNREFUSED;
  close(probe);
  if (refused) unlink(socketPath.c_str());
}

// A link to the socket of a confined office is abandoned once the office's temporary folder,
// where the socket would be, is gone; while the office starts, the folder is there and the
// socket not yet, and the link stays.
void WatchedProcess::RemoveIfAbandonedLink(const std::string& linkPath) {
  std::error_code error;
  const std::filesystem::path target = std::filesystem::read_symlink(linkPath, error);
  if (error || std::filesystem::exists(target.parent_path(), error) || error) return;
  unlink(linkPath.c_str());
}

}  // namespace platform
