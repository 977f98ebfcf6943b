// gridscribe-distil: the converter's engine program. The converter starts it with exec and
// talks to it over the channel on descriptor 3 (engine/distil_protocol.h); it is not meant to
// be run by hand.
//   gridscribe-distil --scratch <folder>
#include "distil/engine_server.h"
#include "engine/distil_protocol.h"
#include "platform/child_program.h"
#include "platform/parent_watch.h"

#include <QCoreApplication>
#include <QFile>

#include <sys/socket.h>

#include <cstdio>
#include <cstring>

namespace {

bool IsChannel(int fd) {
  int type = 0;
  socklen_t size = sizeof type;
  return getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &size) == 0 && type == SOCK_STREAM;
}

}  // namespace

int main(int argc, char** argv) {
  platform::IgnoreBrokenPipes();
  constexpr int kChannel = platform::ChildProgram::kChildChannelFd;
  if (argc != 3 || std::strcmp(argv[1], distil::kScratchSwitch) != 0 || !IsChannel(kChannel)) {
    std::fprintf(stderr, "gridscribe-distil: started by gridscribe only\n");
    return 2;
  }
  const QString scratch = QFile::decodeName(argv[2]);
  // The engine's temporary files go with the program, also when the converter dies.
  platform::EndWithParent(kChannel, [scratch] { distil::ClearScratch(scratch, true); });
  QCoreApplication app(argc, argv);
  int code = 0;
  {
    EngineServer server(kChannel);
    code = server.Serve();
  }
  distil::ClearScratch(scratch, true);
  return code;
}
