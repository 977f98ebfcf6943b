#include "distil/engine_server.h"

#include "engine/distil_protocol.h"
#include "platform/secure_memory.h"

#include <ghostscript/gserrors.h>

namespace {

int GSDLLCALL EmptyInput(void*, char*, int) {
  return 0;  // end of input
}

// The reader is chosen where the engine looks for it, in the dictionaries in use: a
// definition in the user's dictionary overrides the switch of the list.
constexpr char kNewerReaderCode[] = "/NEWPDF true def";

}  // namespace

EngineServer::EngineServer(int channelFd) : m_channel(channelFd) {}

EngineServer::~EngineServer() {
  if (m_instance) EndInstance(gs_error_Fatal);
  WipeArguments();
}

int EngineServer::Serve() {
  distil::Hello hello;
  hello.dllPath = m_library.DllPath();
  hello.libPath = m_library.LibPath();
  if (m_library.IsBound()) {
    hello.state = distil::LibraryState::Bound;
  } else if (m_library.IsLoaded()) {
    hello.state = distil::LibraryState::Unbound;
  } else {
    hello.state = hello.dllPath.isEmpty() ? distil::LibraryState::Missing : distil::LibraryState::Unloaded;
  }
  if (!m_channel.Send(distil::kHello, distil::EncodeHello(hello))) return 1;
  char type = 0;
  QByteArray payload;
  while (m_channel.Receive(type, payload) == platform::MessageChannel::Received::Message) {
    if (type == distil::kPrepare) {
      Prepare(payload);
      platform::WipeMemory(payload.data(), static_cast<std::size_t>(payload.size()));
    } else if (type == distil::kGo) {
      Run(payload);
    } else if (type == distil::kCancel && m_prepared) {
      Finish(EndInstance(gs_error_Fatal));
    }
  }
  return 0;
}

// Makes the job's instance and has it take the list but its last argument, the input file.
// Without the output callbacks the engine would write to the program's own descriptors: such
// an instance is deleted again at once.
void EngineServer::Prepare(const QByteArray& payload) {
  if (m_prepared) Finish(EndInstance(gs_error_Fatal));  // a job the converter gave up
  m_prepared = true;
  m_code = gs_error_Fatal;
  m_arguments = distil::DecodeArguments(payload);
  if (!m_library.IsBound() || m_arguments.size() < 2) return;
  const EngineEntryPoints& api = m_library.EntryPoints();
  if (api.newInstance(&m_instance, this) != 0 || !m_instance) {
    m_instance = nullptr;
    return;
  }
  if (api.setStdio(m_instance, EmptyInput, Output, Output) != 0) {
    EndInstance(gs_error_Fatal);
    return;
  }
  std::vector<char*> argv;
  for (std::string& argument : m_arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(argv.size()) - 2;  // less the input file and the closing null
  m_code = api.initWithArgs(m_instance, argc, argv.data());
  m_initialised = true;
}

// Runs the input file, then ends the run with gsapi_exit: the PDF device completes its file
// only then.
void EngineServer::Run(const QByteArray& payload) {
  if (!m_prepared) {
    m_channel.Send(distil::kDone, distil::EncodeCode(gs_error_Fatal));
    return;
  }
  int code = m_instance && m_initialised ? m_code : gs_error_Fatal;
  const EngineEntryPoints& api = m_library.EntryPoints();
  int runExit = 0;
  if (code == 0 && payload == QByteArray(1, distil::kNewerReader))
    code = api.runString(m_instance, kNewerReaderCode, 0, &runExit);
  if (code == 0) code = api.runFile(m_instance, m_arguments.back().c_str(), 0, &runExit);
  Finish(EndInstance(code));
}

// Exits and deletes the instance; the job's result, less a quit that the exit turned into
// success or failure.
int EngineServer::EndInstance(int code) {
  if (!m_instance) return code;
  const EngineEntryPoints& api = m_library.EntryPoints();
  if (m_initialised) {
    const int exitCode = api.exit(m_instance);
    if (code == 0 || code == gs_error_Quit) code = exitCode;
  }
  api.deleteInstance(m_instance);
  m_instance = nullptr;
  m_initialised = false;
  return code;
}

void EngineServer::Finish(int code) {
  m_prepared = false;
  WipeArguments();
  m_channel.Send(distil::kDone, distil::EncodeCode(code));
}

void EngineServer::WipeArguments() {
  for (std::string& argument : m_arguments) platform::WipeMemory(argument.data(), argument.size());
  m_arguments.clear();
}

int GSDLLCALL EngineServer::Output(void* caller, const char* text, int length) {
  auto* server = static_cast<EngineServer*>(caller);
  if (server && length > 0) server->m_channel.Send(distil::kOutput, QByteArrayView(text, length));
  return length;
}
