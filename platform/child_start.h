#pragma once
#include "platform/confinement.h"

#include <QString>

#include <sys/types.h>

#include <string>
#include <vector>

namespace platform {

// How a child of ours is started, the office and the engine program alike: confined as the
// confinement says (ConfinedCommand, applied here only), the leader of a process group of its
// own, its standard streams on /dev/null, every signal at its default and none blocked (an
// ignored SIGPIPE or a blocked SIGTERM of ours must not carry over), with exactly the given
// environment and no descriptor of ours but channelFd.
struct ChildStart {
  static constexpr int kChannelFd = 3;  // where the child finds channelFd

  std::vector<std::string> argv;  // argv[0] is the program's path
  std::vector<std::string> environment;
  Confinement confinement = Confinement::None();
  int channelFd = -1;  // -1: none
  // A session of its own, and killed when the thread that starts it ends: a child started
  // from a watchdog's thread cannot outlive that thread, not even a crash of ours.
  bool dieWithThread = false;
};

// The child's process id, or -1 with *error set (why it could not be started or executed).
pid_t StartChild(const ChildStart& start, QString* error = nullptr);

}  // namespace platform
