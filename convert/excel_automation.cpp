#include "convert/excel_automation.h"

#include "office/office_application.h"
#include "office/office_folders.h"

// Defined here, where the office types are complete.
ExcelAutomation::ExcelAutomation() = default;

// The office ends first; then its slot's folder goes, while the slot is still ours.
ExcelAutomation::~ExcelAutomation() {
  m_workbook.reset();
  m_workbooks.reset();
  m_excelApp.reset();
  if (m_slotLock.IsHeld()) office::EmptySlotFolder(m_slot);
}
