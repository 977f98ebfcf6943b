#include "platform/parent_watch.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <utility>

namespace platform {

void EndWithParent(int channelFd, std::function<void()> cleanUp) {
  std::thread([channelFd, cleanUp = std::move(cleanUp)] {
    // Only the peer's hang-up is asked for: the channel's messages stay for the main thread.
    pollfd watched{channelFd, POLLRDHUP, 0};
    while (poll(&watched, 1, -1) < 0 && errno == EINTR) {
    }
    if (cleanUp) cleanUp();
    _exit(0);
  }).detach();
}

void IgnoreBrokenPipes() {
  signal(SIGPIPE, SIG_IGN);
}

}  // namespace platform
