#pragma once
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace platform {

// A thread of its own that starts child programs for others. A confined child dies with the
// thread that started it (bubblewrap's --die-with-parent is a parent-death signal, and the
// kernel sends it when the starting thread ends, not the process), so children that must
// outlive the short-lived threads asking for them are started here; this thread ends when
// the starter is destroyed, and the children it started with it.
class ChildStarter {
 public:
  ChildStarter();
  ~ChildStarter();
  ChildStarter(const ChildStarter&) = delete;
  ChildStarter& operator=(const ChildStarter&) = delete;

  // Runs start on this thread and returns when it has returned.
  void Run(const std::function<void()>& start);

 private:
  void Serve();

  std::mutex m_mutex;
  std::condition_variable m_changed;
  const std::function<void()>* m_start = nullptr;  // the one waiting to be run
  bool m_done = false;
  bool m_ending = false;
  std::thread m_thread;
};

}  // namespace platform
