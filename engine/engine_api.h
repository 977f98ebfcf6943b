#pragma once
#include "engine/module.h"

#include <ghostscript/iapi.h>

#include <QDeadlineTimer>
#include <QString>

#include <atomic>

class DistillerArgs;

// Set while an engine instance made by a CAPI exists: at most one per process.
extern std::atomic<bool> g_bEngineInstance;

// The engine's thirteen published entry points, as bound in the loaded library.
struct EngineEntryPoints {
  PFN_gsapi_new_instance m_pfnNewInstance = nullptr;
  PFN_gsapi_delete_instance m_pfnDeleteInstance = nullptr;
  PFN_gsapi_set_stdio m_pfnSetStdio = nullptr;
  PFN_gsapi_set_poll m_pfnSetPoll = nullptr;
  PFN_gsapi_set_display_callback m_pfnSetDisplayCallback = nullptr;
  PFN_gsapi_init_with_args m_pfnInitWithArgs = nullptr;
  PFN_gsapi_run_string_begin m_pfnRunStringBegin = nullptr;
  PFN_gsapi_run_string_continue m_pfnRunStringContinue = nullptr;
  PFN_gsapi_run_string_end m_pfnRunStringEnd = nullptr;
  PFN_gsapi_run_string_with_length m_pfnRunStringWithLength = nullptr;
  PFN_gsapi_run_string m_pfnRunString = nullptr;
  PFN_gsapi_run_file m_pfnRunFile = nullptr;
  PFN_gsapi_exit m_pfnExit = nullptr;
};

// When a run must end although the engine is still working: at a deadline, or as soon
// as the stop flag is set. The deadline counts from the last growth of the output file when
// idleMs is set: a big job runs for as long as it keeps writing pages.
struct EngineRunBounds {
  QDeadlineTimer deadline{QDeadlineTimer::Forever};
  const std::atomic<bool>* stop = nullptr;
  qint64 idleMs = 0;
};

// The engine's published API, bound at run time in the library CModule loads, with one
// engine instance. Its standard input is empty; what it writes is kept (bounded) so that
// a failure can name the engine's own error. A run happens in a child process, so that it
// can be ended at a deadline or on a stop request. One CAPI serves one conversion; destroying it
// ends the instance and unloads the library, so no engine state outlives a conversion.
class CAPI : public CModule {
 public:
  // Loads the library, binds all thirteen entry points and creates the instance, as far
  // as each step succeeds; usable for a run when HasInstance().
  explicit CAPI(const EngineNotify& notify = {});
  ~CAPI() override;
  CAPI(const CAPI&) = delete;
  CAPI& operator=(const CAPI&) = delete;

  bool HasInstance() const { return m_pInstance != nullptr; }
  // The output callbacks are installed, so the instance is ended with gsapi_exit.
  bool IsReady() const { return m_bReady; }
  const EngineEntryPoints& EntryPoints() const { return m_api; }

  // Runs the engine once over the list and ends the run with gsapi_exit: the PDF device
  // completes its file only then. Gives the engine's result (0 or the quit code -101 for
  // success); gs_error_Fatal when there is no instance. The bounds end a run early with
  // an error result; WasInterrupted() then tells so.
  int RunEngine(DistillerArgs& args, const EngineRunBounds& bounds = {},
                const QString& outputFile = QString());
  bool WasInterrupted() const { return m_bInterrupted; }

  // The first line of what the engine reported as an error during the last run, or "".
  QString FirstErrorLine() const;

 private:
  bool ResolveEntryPoints();
  void CreateInstance();
  static int GSDLLCALL KeepOutput(void* caller, const char* text, int length);

  void* m_pInstance = nullptr;
  bool m_bReady = false;
  bool m_bHoldsEngineFlag = false;
  EngineEntryPoints m_api;
  int m_outputFd = -1;  // in the child process of a run
  bool m_bInterrupted = false;
  QByteArray m_output;
};
