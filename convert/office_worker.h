#pragma once
#include "engine/distil_programs.h"
#include "platform/file_lock.h"

#include <memory>

namespace office {
class OfficeApplication;
class OfficeWorkbooks;
class OfficeWorkbook;
}  // namespace office

// The spreadsheet application as conversions drive it: the application, its document
// loader and the workbook being converted. The main window owns one; the command line and
// the benchmarks make their own. StartOffice fills it, QuitOffice empties it. It also keeps the
// worker's engine programs: the first starts (and loads the engine library) while the office
// starts, so it is off every conversion's way, and serves one conversion after another.
struct OfficeWorker {
  OfficeWorker();
  ~OfficeWorker();  // releases the workbook, the workbooks, the application, then empties the slot
  OfficeWorker(const OfficeWorker&) = delete;
  OfficeWorker& operator=(const OfficeWorker&) = delete;

  // Which of the offices running side by side this is: it picks the office's private
  // profile and the name of the print job (ClaimOfficeSlot). The lock keeps other runs off
  // the slot until this object is gone, after its office.
  int m_slot = 0;
  platform::FileLock m_slotLock;
  DistilPrograms m_engines;
  // Declared so that destruction releases the workbook first.
  std::unique_ptr<office::OfficeApplication> m_application;
  std::unique_ptr<office::OfficeWorkbooks> m_workbooks;
  std::unique_ptr<office::OfficeWorkbook> m_workbook;
};
