#pragma once
#include <QString>

#include <memory>

class ConversionFeedback;
struct ConversionSettings;

namespace platform {
class OfficeWorkbook;
class OfficeWorkbooks;
}  // namespace platform

// Opens a workbook with the run's open password (none when the run has none). A workbook
// that needs another password is offered to the user (the window asks; the command line
// cannot), until a password opens it or the user gives up. Throws platform::OfficeError:
// "password" when it stays closed.
std::unique_ptr<platform::OfficeWorkbook> OpenWorkbook(platform::OfficeWorkbooks& workbooks,
                                                       const QString& workbookPath,
                                                       const ConversionSettings& settings,
                                                       ConversionFeedback& feedback);
