#include "service/connection_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <vector>

namespace {

// One thread and one waiting place: the first connection holds the thread, the second waits,
// the third is served at once on the accepting thread as an overflow; the waiting one is
// still served, on the queue's thread, once the first ends.
TEST(ConnectionQueue, ConnectionsPastTheWaitingPlacesAreServedAtOnceAsOverflow) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::promise<void> holding;
  std::mutex mutex;
  std::vector<std::pair<int, bool>> served;  // which connection, and whether as an overflow
  const auto record = [&](int which) {
    std::lock_guard lock(mutex);
    served.emplace_back(which, ConnectionQueue::ServingOverflow());
  };
  {
    ConnectionQueue queue(1, 1);
    queue.enqueue([&] {
      holding.set_value();
      released.wait();
      record(1);
    });
    holding.get_future().wait();
    queue.enqueue([&] { record(2); });
    queue.enqueue([&] { record(3); });
    EXPECT_FALSE(ConnectionQueue::ServingOverflow());
    {
      std::lock_guard lock(mutex);
      EXPECT_EQ(served, (std::vector<std::pair<int, bool>>{{3, true}}));
    }
    release.set_value();
    queue.shutdown();
  }
  EXPECT_EQ(served, (std::vector<std::pair<int, bool>>{{3, true}, {1, false}, {2, false}}));
}

// Connections handed over before the idle threads wake up are theirs, not overflows.
TEST(ConnectionQueue, ConnectionsForIdleThreadsAreNoOverflow) {
  std::mutex mutex;
  std::vector<bool> overflows;
  {
    ConnectionQueue queue(2, 0);
    for (int i = 0; i < 2; ++i) {
      queue.enqueue([&] {
        std::lock_guard lock(mutex);
        overflows.push_back(ConnectionQueue::ServingOverflow());
      });
    }
    queue.shutdown();
  }
  EXPECT_EQ(overflows, (std::vector<bool>{false, false}));
}

}  // namespace
