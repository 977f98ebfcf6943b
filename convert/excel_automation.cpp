#include "convert/excel_automation.h"

#include "office/office_application.h"

// Defined here, where the office types are complete.
ExcelAutomation::ExcelAutomation() = default;
ExcelAutomation::~ExcelAutomation() = default;
