#pragma once
#include "engine/engine_library.h"
#include "platform/message_channel.h"

#include <QByteArray>

#include <string>
#include <vector>

// The engine program's side of the channel: loads the library once, then serves the
// converter's jobs one after another, each in an engine instance of its own, until the
// channel closes (see engine/distil_protocol.h).
class EngineServer {
 public:
  explicit EngineServer(int channelFd);
  ~EngineServer();  // ends an instance still prepared
  EngineServer(const EngineServer&) = delete;
  EngineServer& operator=(const EngineServer&) = delete;

  // Serves until the converter closes the channel; the program's exit code.
  int Serve();

 private:
  void Prepare(const QByteArray& payload);
  void Run(const QByteArray& payload);
  int EndInstance(int code);
  void Finish(int code);
  void WipeArguments();
  static int GSDLLCALL Output(void* caller, const char* text, int length);

  platform::MessageChannel m_channel;
  EngineLibrary m_library;
  bool m_prepared = false;  // a job waits for its go
  void* m_instance = nullptr;
  bool m_initialised = false;  // the instance took the list: it must be exited
  int m_code = 0;              // what taking the list gave
  std::vector<std::string> m_arguments;
};
