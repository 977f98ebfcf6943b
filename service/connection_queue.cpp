/*
 * Runs each accepted connection as a job on a fixed set of threads sharing one locked queue, or on
 * the enqueuing thread itself when the queue has no room.
 */
#include "service/connection_queue.h"

#include <utility>

namespace {

thread_local bool t_servingOverflow = false;

}  // namespace

ConnectionQueue::ConnectionQueue(std::size_t threads, std::size_t waiting)
    : m_waitingLimit(waiting), m_idle(threads) {
  for (std::size_t i = 0; i < threads; ++i) m_threads.emplace_back([this] { Serve(); });
}

ConnectionQueue::~ConnectionQueue() {
  shutdown();
}

void ConnectionQueue::enqueue(std::function<void()> connection) {
  {
    std::lock_guard lock(m_mutex);
    // Idle threads add room, since each will soon take a job: with 4 idle and a limit of 2, six
    // jobs may be queued.
    if (m_waiting.size() < m_waitingLimit + m_idle) {
      m_waiting.push_back(std::move(connection));
      m_changed.notify_one();
      return;
    }
  }
  t_servingOverflow = true;
  connection();
  t_servingOverflow = false;
}

void ConnectionQueue::shutdown() {
  {
    std::lock_guard lock(m_mutex);
    m_closing = true;
  }
  m_changed.notify_all();
  for (std::thread& thread : m_threads) {
    if (thread.joinable()) thread.join();
  }
}

bool ConnectionQueue::ServingOverflow() {
  return t_servingOverflow;
}

// Connections that wait are still served when the server stops, as the library's own pool does.
void ConnectionQueue::Serve() {
  for (;;) {
    std::function<void()> connection;
    {
      std::unique_lock lock(m_mutex);
      m_changed.wait(lock, [this] { return m_closing || !m_waiting.empty(); });
      // An empty queue here means closing, so a thread ends only after the queued jobs are
      // drained.
      if (m_waiting.empty()) return;
      connection = std::move(m_waiting.front());
      m_waiting.pop_front();
      --m_idle;
    }
    connection();
    std::lock_guard lock(m_mutex);
    ++m_idle;
  }
}
