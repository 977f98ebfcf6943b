/*
 * Hands one function at a time from a calling thread to the thread running Serve, with both sides
 * waiting on m_changed under m_mutex.
 */
#include "platform/child_starter.h"

namespace platform {

ChildStarter::ChildStarter() : m_thread([this] { Serve(); }) {}

ChildStarter::~ChildStarter() {
  {
    const std::lock_guard lock(m_mutex);
    m_ending = true;
  }
  m_changed.notify_all();
  m_thread.join();
}

void ChildStarter::Run(const std::function<void()>& start) {
  std::unique_lock lock(m_mutex);
  m_changed.wait(lock, [this] { return m_start == nullptr; });  // one start at a time
  // A pointer is enough, as Run stays here until the call has returned.
  m_start = &start;
  m_done = false;
  m_changed.notify_all();
  m_changed.wait(lock, [this] { return m_done; });
  m_start = nullptr;
  m_changed.notify_all();
}

void ChildStarter::Serve() {
  std::unique_lock lock(m_mutex);
  while (true) {
    m_changed.wait(lock, [this] { return m_ending || (m_start != nullptr && !m_done); });
    if (m_ending) return;
    const std::function<void()>* start = m_start;
    // Unlocked so that other callers can queue while start runs.
    lock.unlock();
    (*start)();
    lock.lock();
    m_done = true;
    m_changed.notify_all();
  }
}

}  // namespace platform
