#pragma once
#include <functional>

namespace platform {

// For a helper program: ends this process (after cleanUp) as soon as the program that
// started it closes its end of the channel on channelFd, whatever this process is doing then.
// A converter that dies, however it dies, so takes its helpers with it.
void EndWithParent(int channelFd, std::function<void()> cleanUp);

// Ignored once at start: writing to a peer that has gone away then fails with EPIPE.
void IgnoreBrokenPipes();

}  // namespace platform
