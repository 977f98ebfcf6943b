#pragma once
#include "platform/child_starter.h"
#include "platform/confinement.h"

#include <memory>
#include <mutex>
#include <vector>

class DistilProgram;

// The engine programs of one worker (a batch, a folder worker, one command-line run): a
// program that finished its job cleanly waits here for the worker's next job, so that its
// start is paid once; the runs of a long workbook take one each. Destroying the pool ends
// every program in it.
class DistilPrograms {
 public:
  DistilPrograms();
  ~DistilPrograms();
  DistilPrograms(const DistilPrograms&) = delete;
  DistilPrograms& operator=(const DistilPrograms&) = delete;

  // How the programs started from now on run; those waiting already are ended when it changes.
  void SetConfinement(const platform::Confinement& confinement);
  // Starts a program now unless one waits already, so that it loads the engine library while
  // the caller does other work (the office starts).
  void StartAhead();
  // A waiting program, or a newly started one.
  std::unique_ptr<DistilProgram> Take();
  // Back to the pool when it can serve again; ended otherwise.
  void Give(std::unique_ptr<DistilProgram> program);
  // Ends the waiting programs, so that the next job runs in a freshly started one.
  void EndWaiting();

 private:
  std::unique_ptr<DistilProgram> Start(const platform::Confinement& confinement);

  // Declared first, so that it ends last: its thread is every program's parent.
  platform::ChildStarter m_starter;
  std::mutex m_mutex;
  platform::Confinement m_confinement = platform::Confinement::None();
  std::vector<std::unique_ptr<DistilProgram>> m_waiting;
};

// Removes the scratch folders that programs of converters no longer running left in the
// private folder (a converter that was killed).
void RemoveStaleScratchFolders();
