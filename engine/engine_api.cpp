#include "engine/engine_api.h"

#include "engine/distiller_args.h"
#include "platform/child_run.h"

#include <ghostscript/gserrors.h>

#include <QList>

#include <algorithm>
#include <cerrno>

#include <unistd.h>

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

namespace {

// The go a prepared run waits for: run with the established PDF reader, or with the newer one.
constexpr char kGo = 'g';
constexpr char kGoWithNewPdfReader = 'n';

// Blocks until the parent gives the go (one byte, given back) or lets the run go (end of
// file: 0).
char WaitForGo(int goFd) {
  char go = 0;
  while (true) {
    const ssize_t got = read(goFd, &go, 1);
    if (got == 1) return go;
    if (got < 0 && errno == EINTR) continue;
    return 0;
  }
}

}  // namespace

// Runs in the child process of a run: makes the process's one instance and has it take the
// list but its last argument, the input file; once the go comes, runs that file and ends the
// run with gsapi_exit (the PDF device completes its file only then).
int CAPI::RunInstance(std::vector<char*>& argv, int outputFd, int goFd) {
  bool expected = false;
  if (!g_bEngineInstance.compare_exchange_strong(expected, true)) return gs_error_Fatal;
  m_outputFd = outputFd;
  void* instance = nullptr;
  if (m_api.m_pfnNewInstance(&instance, this) != 0 || !instance) return gs_error_Fatal;
  int code = gs_error_Fatal;
  // Without the output callbacks the engine would write to our own descriptors: no run.
  if (m_api.m_pfnSetStdio(instance, EmptyInput, KeepOutput, KeepOutput) == 0) {
    const int argc = static_cast<int>(argv.size()) - 2;  // less the input file and the closing null
    code = m_api.m_pfnInitWithArgs(instance, argc, argv.data());
    const char go = code == 0 ? WaitForGo(goFd) : 0;
    int runExit = 0;
    // The reader is chosen where the engine looks for it, in the dictionaries in use: a
    // definition in the user's dictionary overrides the switch of the list.
    if (go == kGoWithNewPdfReader) code = m_api.m_pfnRunString(instance, "/NEWPDF true def", 0, &runExit);
    if (code == 0) code = go ? m_api.m_pfnRunFile(instance, argv[argc], 0, &runExit) : gs_error_Fatal;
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
bool CAPI::PrepareRun(DistillerArgs& args) {
  m_prepared.reset();
  if (!m_bBound || args.Args().size() < 2) return false;
  std::vector<char*> argv = args.Argv();  // the child works on its own copy of the list
  m_prepared = std::make_unique<platform::ChildInWaiting>(
      [this, &argv](int outputFd, int goFd) { return RunInstance(argv, outputFd, goFd); });
  if (m_prepared->IsStarted()) return true;
  m_prepared.reset();
  return false;
}

int CAPI::FinishRun(const EngineRunBounds& bounds, const QString& outputFile, bool newPdfReader) {
  if (!m_prepared) return gs_error_Fatal;
  m_output.clear();
  m_partialLine.clear();
  const platform::ChildBounds childBounds{
      bounds.deadline, bounds.stop, bounds.idleMs > 0 ? outputFile : QString(), bounds.idleMs,
      [this, &bounds](const char* data, qsizetype size) { TakeOutput(data, size, bounds); }};
  const platform::ChildRun run = m_prepared->Go(childBounds, 0, newPdfReader ? kGoWithNewPdfReader : kGo);
  m_prepared.reset();
  TakeOutput("\n", 1, bounds);  // the last line, if it had no end
  m_bInterrupted = run.interrupted;
  return run.finished ? run.code : gs_error_Fatal;
}

void CAPI::CancelRun() {
  m_prepared.reset();
}

int CAPI::RunEngine(DistillerArgs& args, const EngineRunBounds& bounds, const QString& outputFile) {
  if (!PrepareRun(args)) return gs_error_Fatal;
  return FinishRun(bounds, outputFile);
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
