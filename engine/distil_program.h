#pragma once
#include "engine/distil_protocol.h"
#include "platform/child_program.h"
#include "platform/child_run.h"

#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

// One running engine program (gridscribe-distil) of this converter, with its scratch folder
// in the private temporary folder. It serves one job at a time; a job that is killed (a
// deadline, a stop request) kills the whole program, and it is not used again.
class DistilProgram {
 public:
  struct Result {
    bool finished = false;  // the engine ran to its end, and code is its result
    int code = 0;
    bool interrupted = false;  // ended by the bounds
  };
  using OutputHandler = std::function<void(const char* data, qsizetype size)>;

  // Starts the program, confined as asked: it then sees the system's files, the engine's and
  // the private folder, and writes its PDFs into its scratch folder (OutputPathFor).
  explicit DistilProgram(const platform::Confinement& confinement = platform::Confinement::None());
  ~DistilProgram();  // ends it and removes its scratch folder
  DistilProgram(const DistilProgram&) = delete;
  DistilProgram& operator=(const DistilProgram&) = delete;

  // What the program found of the engine library; waits for its word when it has not come
  // yet. Null when the program could not be started or never told (ErrorText says why).
  const distil::Hello* Hello();
  // Started, alive, and between jobs: fit for another job.
  bool IsReusable();
  qint64 Pid() const { return m_child.Pid(); }
  const QString& ScratchFolder() const { return m_scratch; }
  bool IsConfined() const { return m_confinement.confined; }
  const QString& ErrorText() const { return m_errorText; }

  // Has the program make a job's instance and give it the list but the last argument.
  bool Prepare(const std::vector<std::string>& arguments);
  // Gives the prepared job its go and waits for its end, handing on what the engine writes.
  // The bounds kill the program at once.
  Result Finish(const platform::ChildBounds& bounds, char reader, const OutputHandler& onOutput);
  // Drops the prepared job; the engine is ended before this returns.
  void Cancel();

 private:
  bool Start();
  void Break(const QString& why);
  bool WaitForDone(int& code, int timeoutMs);

  platform::Confinement m_confinement;
  platform::ChildProgram m_child;
  QString m_scratch;
  std::optional<distil::Hello> m_hello;
  bool m_broken = false;
  bool m_inJob = false;  // a job was prepared and its Done has not come yet
  QString m_errorText;
};

// Where gridscribe-distil is: beside the running program (a build), or in lib/gridscribe/
// beside its bin/ (an installation). GRIDSCRIBE_DISTIL_PROGRAM names it for the tests and
// benches, whose programs live elsewhere.
QString DistilProgramPath();
