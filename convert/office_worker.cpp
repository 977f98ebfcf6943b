#include "convert/office_worker.h"

#include "office/office_application.h"
#include "office/office_folders.h"

// Defined here, where the office types are complete.
OfficeWorker::OfficeWorker() = default;

// The office ends first; then its slot's folder goes, while the slot is still ours.
OfficeWorker::~OfficeWorker() {
  m_workbook.reset();
  m_workbooks.reset();
  m_application.reset();
  if (m_slotLock.IsHeld()) office::EmptySlotFolder(m_slot);
}
