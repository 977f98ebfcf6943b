#pragma once
#include "convert/conversion_error.h"
#include "engine/distil_programs.h"
#include "platform/file_lock.h"

#include <QString>

#include <atomic>
#include <memory>

class ConversionFeedback;
struct ConversionSettings;

namespace office {
class OfficeApplication;
class OfficeWorkbooks;
class OfficeWorkbook;
}  // namespace office

// One office as a worker of conversions drives it: its slot (the lock that keeps other runs
// off its private profile and print job), the office process and its session, the document
// loader, the workbook being converted and the worker's engine programs. The first engine
// program starts (and loads the engine library) while the office starts, so it is off every
// conversion's way, and serves one conversion after another. The main window owns one; the
// command line, each folder worker and the benchmarks make their own. Use it from one thread
// at a time, but for QuitAfterPrinting, which a job runs beside the engine's wait.
class OfficeWorker {
 public:
  OfficeWorker();
  ~OfficeWorker();  // releases the workbook, the loader, the office, then empties the slot
  OfficeWorker(const OfficeWorker&) = delete;
  OfficeWorker& operator=(const OfficeWorker&) = delete;

  // Takes the lowest free slot (nothing happens when one is held) and removes the print jobs
  // a killed run left in it. False, with why, when no slot can be had.
  bool ClaimSlot(QString* problem = nullptr);
  bool HoldsSlot() const { return m_slotLock.IsHeld(); }
  int Slot() const { return m_slot; }

  // Checks the engine and the virtual printer, then starts the office; the feedback hears why not,
  // and StartFailure keeps it for the workbooks that cannot be converted.
  bool Start(const ConversionSettings& settings, ConversionFeedback& feedback);
  // An office that hung or died was ended: a fresh one is started, without the checks of
  // Start, for runs that made them once at their start.
  bool EnsureRunning(const ConversionSettings& settings, ConversionFeedback& feedback);
  // Why the last Start or EnsureRunning failed.
  const ConversionError& StartFailure() const { return m_startFailure; }
  // Ends the office; nothing happens when none runs.
  void Quit();
  // Closes the printed workbook as printing left it, then ends the office. Runs on a helper
  // thread while the engine distils.
  void QuitAfterPrinting();

  bool HasOffice() const { return m_application != nullptr; }
  bool IsRunning() const;
  long ProcessGroupId() const;  // the office's process group; 0 when none runs
  // From now on an office call in progress ends at once when *stop is set; null removes it.
  void WatchStopFlag(const std::atomic<bool>* stop);

  // Opens the copy at loadPath of workbookPath with the run's open password (see
  // OpenWorkbook in convert/workbook_opening.h); it stays open until CloseWorkbook, the next
  // open or the end of the office. Throws office::OfficeError.
  office::OfficeWorkbook& OpenWorkbook(const QString& workbookPath, const QString& loadPath,
                                       const ConversionSettings& settings, ConversionFeedback& feedback);
  // Marks the open workbook saved and closes it, so that nothing asks to save it.
  void CloseWorkbook();

  // The worker's engine programs: a conversion takes one for each run of the engine.
  DistilPrograms& Engines() { return m_engines; }

 private:
  bool Launch(const ConversionSettings& settings, ConversionFeedback& feedback);
  // Tells the feedback (source: what failed, as the office names it) and keeps the failure; false.
  bool StartFailed(ErrorKind kind, const QString& source, const QString& problem,
                   ConversionFeedback& feedback);

  int m_slot = 0;
  ConversionError m_startFailure;
  platform::FileLock m_slotLock;
  DistilPrograms m_engines;
  // Declared so that destruction releases the workbook first.
  std::unique_ptr<office::OfficeApplication> m_application;
  std::unique_ptr<office::OfficeWorkbooks> m_workbooks;
  std::unique_ptr<office::OfficeWorkbook> m_workbook;
};
