#pragma once
#include "engine/distil_protocol.h"
#include "engine/engine_notify.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class DistillerArgs;
class DistilProgram;
class DistilPrograms;

// When a run must end although the engine is still working: at a deadline, or as soon
// as the stop flag (or the caller's cancel flag) is set. The deadline counts from the last
// growth of the output file when idleMs is set: a big job runs for as long as it keeps
// writing pages.
struct EngineRunBounds {
  QDeadlineTimer deadline{QDeadlineTimer::Forever};
  const std::atomic<bool>* stop = nullptr;
  qint64 idleMs = 0;
  // Called for every page the engine has finished, on the thread that waits for the run.
  std::function<void()> onPage{};
  const std::atomic<bool>* cancel = nullptr;
};

// PostScript code that has the engine tell each finished page on its output: the page
// device's end-of-page procedure writes one marker line, then does what it does by default.
inline constexpr char kPageMarkerLine[] = "@@gridscribe-page@@";
inline constexpr char kPageMarkerCode[] =
    "<< /EndPage {dup 0 eq {(@@gridscribe-page@@\\n) print flush} if exch pop 2 ne} >> setpagedevice";

// The engine as one conversion uses it. The engine runs in an engine program of its own
// (gridscribe-distil, see DistilProgram), never in this process, so that a run can be ended
// at a deadline or on a stop request and runs of several CAPIs can go on side by side. Each
// run is an engine instance of its own in that program. What the engine writes is kept
// (bounded) so that a failure can name the engine's own error.
class EngineHandle {
 public:
  // With a program of its own, ended with the EngineHandle. notify hears "LoadModule failed." when
  // no engine is found.
  explicit EngineHandle(const EngineNotify& notify = {});
  // With a program of the worker's, given back to it afterwards.
  explicit EngineHandle(DistilPrograms& programs, const EngineNotify& notify = {});
  ~EngineHandle();
  EngineHandle(const EngineHandle&) = delete;
  EngineHandle& operator=(const EngineHandle&) = delete;

  bool IsLoaded() const;                                      // the program loaded the engine library
  bool IsBound() const;                                       // … and bound its whole API: usable for a run
  const QString& DllPath() const { return m_hello.dllPath; }  // the engine library file
  const QString& LibPath() const { return m_hello.libPath; }  // its search path; may be empty
  // The programs further runs of the same conversion take theirs from.
  DistilPrograms& Programs() { return m_programs; }
  qint64 ProgramPid() const;
  QString ScratchFolder() const;  // where the engine keeps its temporary files
  // Where the engine writes the PDF meant for pdfPath: a confined engine sees only its own
  // folders, so it writes into its scratch folder and the PDF is copied over afterwards.
  QString EngineOutputPath(const QString& pdfPath) const;

  // Runs the engine once over the list and ends the run with gsapi_exit: the PDF device
  // completes its file only then. Gives the engine's result (0 or the quit code -101 for
  // success); gs_error_Fatal when nothing is bound, or when the program fails. The bounds end
  // a run early with an error result; WasInterrupted() then tells so.
  int RunEngine(DistillerArgs& args, const EngineRunBounds& bounds = {},
                const QString& outputFile = QString());
  // RunEngine in two steps, so that the engine starts before its input exists: PrepareRun
  // has the program make the instance and take the list but its last argument (the input
  // file) now; FinishRun runs that file then and gives what RunEngine gives, with the engine's
  // newer PDF reader when asked (see PdfReader). A prepared run that is not finished ends with
  // CancelRun, the next PrepareRun or the EngineHandle.
  bool PrepareRun(DistillerArgs& args);
  int FinishRun(const EngineRunBounds& bounds = {}, const QString& outputFile = QString(),
                bool newPdfReader = false);
  void CancelRun();
  bool IsPrepared() const { return m_prepared; }
  bool WasInterrupted() const { return m_interrupted; }

  // The first line of what the engine reported as an error during the last run, or why the
  // program could not run it; "" when there is neither.
  QString FirstErrorLine() const;
  // What was wrong with the PDF of the last run although the engine succeeded ("the disk is
  // full", "the PDF it wrote is incomplete"); set by whoever checks the output.
  void SetOutputProblem(const QString& problem) { m_outputProblem = problem; }
  const QString& OutputProblem() const { return m_outputProblem; }

 private:
  void TakeProgram(const EngineNotify& notify);
  // Keeps what the engine wrote, less the page markers, which go to onPage instead.
  void TakeOutput(const char* data, qsizetype size, const EngineRunBounds& bounds);

  std::unique_ptr<DistilPrograms> m_ownPrograms;
  DistilPrograms& m_programs;
  std::unique_ptr<DistilProgram> m_program;
  distil::Hello m_hello;
  bool m_prepared = false;
  bool m_interrupted = false;
  QString m_programProblem;
  QString m_outputProblem;
  QByteArray m_output;
  QByteArray m_partialLine;
};
