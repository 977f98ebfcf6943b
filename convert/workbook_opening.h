#pragma once
#include <QString>

#include <memory>

class ConversionFeedback;
struct ConversionSettings;

namespace office {
class OfficeWorkbook;
class OfficeWorkbooks;
}  // namespace office

// Opens a workbook (the file at loadPath, a copy of workbookPath) with the run's open password (none when the
// run has none). A workbook that needs another password is offered to the user (the window asks; the command
// line cannot), until a password opens it or the user gives up. Throws office::OfficeError: "password" when
// it stays closed.
std::unique_ptr<office::OfficeWorkbook> OpenWorkbook(office::OfficeWorkbooks& workbooks,
                                                     const QString& workbookPath, const QString& loadPath,
                                                     const ConversionSettings& settings,
                                                     ConversionFeedback& feedback);
