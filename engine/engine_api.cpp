#include "engine/engine_api.h"

#include "engine/distiller_args.h"
#include "platform/child_run.h"

#include <ghostscript/gserrors.h>

#include <QList>

std::atomic<bool> g_bEngineInstance{false};

namespace {

// Enough for every error report; a run that writes more only loses the tail.
constexpr qsizetype kOutputLimit = qsizetype{64} * 1024;

int GSDLLCALL EmptyInput(void*, char*, int) {
  return 0;  // end of input
}

template <typename Function>
bool Resolve(platform::LibraryHandle library, const char* name, Function& slot) {
  void* symbol = platform::FindLibrarySymbol(library, name);
  if (!symbol) return false;
  slot = reinterpret_cast<Function>(symbol);
  return true;
}

}  // namespace

CAPI::CAPI(const EngineNotify& notify) {
  bool expected = false;
  if (!g_bEngineInstance.compare_exchange_strong(expected, true)) return;  // another holder
  m_bHoldsEngineFlag = true;
  LoadModule(notify);
  CreateInstance();
  if (m_pInstance) return;
  g_bEngineInstance = false;
  m_bHoldsEngineFlag = false;
}

void CAPI::CreateInstance() {
  if (!m_hModule || !ResolveEntryPoints()) return;
  m_api.m_pfnNewInstance(&m_pInstance, this);
  if (!m_pInstance) return;
  m_bReady = m_api.m_pfnSetStdio(m_pInstance, EmptyInput, KeepOutput, KeepOutput) == 0;
}

// Stops at the first missing name: an engine without its whole API is not used.
bool CAPI::ResolveEntryPoints() {
  const platform::LibraryHandle library = m_hModule;
  EngineEntryPoints& a = m_api;
  return Resolve(library, "gsapi_new_instance", a.m_pfnNewInstance) &&
         Resolve(library, "gsapi_delete_instance", a.m_pfnDeleteInstance) &&
         Resolve(library, "gsapi_set_stdio", a.m_pfnSetStdio) &&
         Resolve(library, "gsapi_set_poll", a.m_pfnSetPoll) &&
         Resolve(library, "gsapi_set_display_callback", a.m_pfnSetDisplayCallback) &&
         Resolve(library, "gsapi_init_with_args", a.m_pfnInitWithArgs) &&
         Resolve(library, "gsapi_run_string_begin", a.m_pfnRunStringBegin) &&
         Resolve(library, "gsapi_run_string_continue", a.m_pfnRunStringContinue) &&
         Resolve(library, "gsapi_run_string_end", a.m_pfnRunStringEnd) &&
         Resolve(library, "gsapi_run_string_with_length", a.m_pfnRunStringWithLength) &&
         Resolve(library, "gsapi_run_string", a.m_pfnRunString) &&
         Resolve(library, "gsapi_run_file", a.m_pfnRunFile) && Resolve(library, "gsapi_exit", a.m_pfnExit);
}

CAPI::~CAPI() {
  if (m_bReady && m_api.m_pfnExit) m_api.m_pfnExit(m_pInstance);
  if (m_pInstance && m_api.m_pfnDeleteInstance) m_api.m_pfnDeleteInstance(m_pInstance);
  m_pInstance = nullptr;
  if (m_bHoldsEngineFlag) g_bEngineInstance = false;
}

// Runs in the child process of a run: the engine's messages go down the run's pipe.
int GSDLLCALL CAPI::KeepOutput(void* caller, const char* text, int length) {
  const auto* api = static_cast<const CAPI*>(caller);
  if (api && api->m_outputFd >= 0 && length > 0) platform::WriteAll(api->m_outputFd, text, length);
  return length;
}

// The library cannot be interrupted (it never calls its poll function here), so the run
// happens in a child process that a deadline or a stop request can end at any moment.
// This process's instance is never initialised: the child works on its own copy.
int CAPI::RunEngine(DistillerArgs& args, const EngineRunBounds& bounds, const QString& outputFile) {
  if (!m_pInstance) return gs_error_Fatal;
  std::vector<char*> argv = args.Argv();
  const auto work = [this, &argv](int outputFd) {
    m_outputFd = outputFd;
    int code = m_api.m_pfnInitWithArgs(m_pInstance, static_cast<int>(argv.size()) - 1, argv.data());
    const int exitCode = m_api.m_pfnExit(m_pInstance);
    if (code == 0 || code == gs_error_Quit) code = exitCode;
    return code;
  };
  const platform::ChildBounds childBounds{bounds.deadline, bounds.stop,
                                          bounds.idleMs > 0 ? outputFile : QString(), bounds.idleMs};
  const platform::ChildRun run = platform::RunInChild(work, childBounds, kOutputLimit);
  m_bReady = false;  // nothing is left to end in this process's instance
  m_output = run.output;
  m_bInterrupted = run.interrupted;
  return run.finished ? run.code : gs_error_Fatal;
}

QString CAPI::FirstErrorLine() const {
  const QList<QByteArray> lines = m_output.split('\n');
  for (const QByteArray& line : lines) {
    const QByteArray trimmed = line.trimmed();
    if (trimmed.contains("Error") || trimmed.contains("error")) return QString::fromUtf8(trimmed);
  }
  for (const QByteArray& line : lines)
    if (!line.trimmed().isEmpty()) return QString::fromUtf8(line.trimmed());
  return {};
}
