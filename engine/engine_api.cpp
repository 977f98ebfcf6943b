#include "engine/engine_api.h"

#include "engine/distiller_args.h"
#include "platform/child_run.h"

#include <ghostscript/gserrors.h>

#include <QList>

#include <algorithm>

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
  LoadModule(notify);
  m_bBound = m_hModule && ResolveEntryPoints();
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

// Runs in the child process of a run: the engine's messages go down the run's pipe.
int GSDLLCALL CAPI::KeepOutput(void* caller, const char* text, int length) {
  const auto* api = static_cast<const CAPI*>(caller);
  if (api && api->m_outputFd >= 0 && length > 0) platform::WriteAll(api->m_outputFd, text, length);
  return length;
}

// Runs in the child process of a run: makes the process's one instance, runs the list
// and ends the run with gsapi_exit (the PDF device completes its file only then).
int CAPI::RunInstance(std::vector<char*>& argv, int outputFd) {
  bool expected = false;
  if (!g_bEngineInstance.compare_exchange_strong(expected, true)) return gs_error_Fatal;
  m_outputFd = outputFd;
  void* instance = nullptr;
  if (m_api.m_pfnNewInstance(&instance, this) != 0 || !instance) return gs_error_Fatal;
  int code = gs_error_Fatal;
  // Without the output callbacks the engine would write to our own descriptors: no run.
  if (m_api.m_pfnSetStdio(instance, EmptyInput, KeepOutput, KeepOutput) == 0) {
    code = m_api.m_pfnInitWithArgs(instance, static_cast<int>(argv.size()) - 1, argv.data());
    const int exitCode = m_api.m_pfnExit(instance);
    if (code == 0 || code == gs_error_Quit) code = exitCode;
  }
  m_api.m_pfnDeleteInstance(instance);
  g_bEngineInstance = false;
  return code;
}

// The library cannot be interrupted (it never calls its poll function here), so the run
// happens in a child process that a deadline or a stop request can end at any moment. The
// instance lives in that child only: runs of several CAPIs may go on side by side.
int CAPI::RunEngine(DistillerArgs& args, const EngineRunBounds& bounds, const QString& outputFile) {
  if (!m_bBound) return gs_error_Fatal;
  std::vector<char*> argv = args.Argv();
  const auto work = [this, &argv](int outputFd) { return RunInstance(argv, outputFd); };
  m_output.clear();
  m_partialLine.clear();
  const platform::ChildBounds childBounds{
      bounds.deadline, bounds.stop, bounds.idleMs > 0 ? outputFile : QString(), bounds.idleMs,
      [this, &bounds](const char* data, qsizetype size) { TakeOutput(data, size, bounds); }};
  const platform::ChildRun run = platform::RunInChild(work, childBounds, 0);
  TakeOutput("\n", 1, bounds);  // the last line, if it had no end
  m_bInterrupted = run.interrupted;
  return run.finished ? run.code : gs_error_Fatal;
}

void CAPI::TakeOutput(const char* data, qsizetype size, const EngineRunBounds& bounds) {
  m_partialLine.append(data, size);
  qsizetype start = 0;
  for (qsizetype end = m_partialLine.indexOf('\n'); end >= 0; end = m_partialLine.indexOf('\n', start)) {
    const QByteArrayView line(m_partialLine.constData() + start, end - start);
    start = end + 1;
    if (line == kPageMarkerLine) {
      if (bounds.onPage) bounds.onPage();
    } else if (m_output.size() < kOutputLimit) {
      m_output.append(line.first(std::min(line.size(), kOutputLimit - m_output.size()))).append('\n');
    }
  }
  m_partialLine.remove(0, start);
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
