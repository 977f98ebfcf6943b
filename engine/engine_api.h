#pragma once
#include "engine/module.h"
#include "platform/child_run.h"

#include <ghostscript/iapi.h>

#include <QDeadlineTimer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class DistillerArgs;

// Set while an engine instance made by a CAPI exists: at most one per process. Instances
// are made in the child process of a run, so this process never holds one itself.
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
  // Called for every page the engine has finished, on the thread that runs the engine.
  std::function<void()> onPage{};
};

// PostScript code that has the engine tell each finished page on its output: the page
// device's end-of-page procedure writes one marker line, then does what it does by default.
inline constexpr char kPageMarkerLine[] = "@@gridscribe-page@@";
inline constexpr char kPageMarkerCode[] =
    "<< /EndPage {dup 0 eq {(@@gridscribe-page@@\\n) print flush} if exch pop 2 ne} >> setpagedevice";

// The engine's published API, bound at run time in the library CModule loads. Each run
// happens in a child process with an engine instance of its own, so that it can be ended at
// a deadline or on a stop request and so that runs of several CAPIs can go on side by side.
// The instance's standard input is empty; what it writes is kept (bounded) so that a
// failure can name the engine's own error. One CAPI serves one conversion; destroying it
// unloads the library, so no engine state outlives a conversion.
class CAPI : public CModule {
 public:
  // Loads the library and binds all thirteen entry points, as far as each step succeeds;
  // usable for a run when IsBound().
  explicit CAPI(const EngineNotify& notify = {});
  ~CAPI() override = default;
  CAPI(const CAPI&) = delete;
  CAPI& operator=(const CAPI&) = delete;

  bool IsBound() const { return m_bBound; }
  const EngineEntryPoints& EntryPoints() const { return m_api; }

  // Runs the engine once over the list in a new instance and ends the run with gsapi_exit:
  // the PDF device completes its file only then. Gives the engine's result (0 or the quit
  // code -101 for success); gs_error_Fatal when nothing is bound, when the instance cannot
  // be made or refuses the output callbacks. The bounds end a run early with
  // an error result; WasInterrupted() then tells so.
  int RunEngine(DistillerArgs& args, const EngineRunBounds& bounds = {},
                const QString& outputFile = QString());
  // RunEngine in two steps, so that the engine starts before its input exists: PrepareRun
  // has a child make the instance and take the list but its last argument (the input file)
  // now; FinishRun runs that file then and gives what RunEngine gives, with the engine's
  // newer PDF reader when asked (see PdfReader in distiller.h). A prepared run that is not
  // finished ends with CancelRun, the next PrepareRun or the CAPI.
  bool PrepareRun(DistillerArgs& args);
  int FinishRun(const EngineRunBounds& bounds = {}, const QString& outputFile = QString(),
                bool newPdfReader = false);
  void CancelRun();
  bool IsPrepared() const { return m_prepared != nullptr; }
  bool WasInterrupted() const { return m_bInterrupted; }

  // The first line of what the engine reported as an error during the last run, or "".
  QString FirstErrorLine() const;

 private:
  bool ResolveEntryPoints();
  // Keeps what the engine wrote, less the page markers, which go to onPage instead.
  void TakeOutput(const char* data, qsizetype size, const EngineRunBounds& bounds);
  int RunInstance(std::vector<char*>& argv, int outputFd, int goFd);
  static int GSDLLCALL KeepOutput(void* caller, const char* text, int length);

  bool m_bBound = false;
  std::unique_ptr<platform::ChildInWaiting> m_prepared;
  EngineEntryPoints m_api;
  int m_outputFd = -1;  // in the child process of a run
  bool m_bInterrupted = false;
  QByteArray m_output;
  QByteArray m_partialLine;
};
