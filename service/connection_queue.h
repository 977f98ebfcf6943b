#pragma once
#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// The server's connections: a fixed number of threads serve them, and at most `waiting`
// more wait for a thread. A connection beyond that is served at once on the thread that
// accepted it, marked as an overflow, so that a conversion request on it is refused with
// "busy" before anything is converted: nothing queues without bound, and the client still
// gets its answer. The accepting thread takes no more connections meanwhile, which leaves
// later ones in the kernel's bounded backlog.
class ConnectionQueue : public httplib::TaskQueue {
 public:
  ConnectionQueue(std::size_t threads, std::size_t waiting);
  ~ConnectionQueue() override;
  ConnectionQueue(const ConnectionQueue&) = delete;
  ConnectionQueue& operator=(const ConnectionQueue&) = delete;

  void enqueue(std::function<void()> connection) override;
  void shutdown() override;

  // True on the thread that serves an overflow connection, while it does.
  static bool ServingOverflow();

 private:
  void Serve();

  const std::size_t m_waitingLimit;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::deque<std::function<void()>> m_waiting;
  std::size_t m_idle;  // threads serving no connection: those waiting for them do not count
  bool m_closing = false;
  std::vector<std::thread> m_threads;
};
