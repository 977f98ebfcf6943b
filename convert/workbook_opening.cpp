#include "convert/workbook_opening.h"

#include "convert/conversion_feedback.h"
#include "convert/conversion_settings.h"
#include "office/office_application.h"

#include <optional>

std::unique_ptr<office::OfficeWorkbook> OpenWorkbook(office::OfficeWorkbooks& workbooks,
                                                     const QString& workbookPath, const QString& loadPath,
                                                     const ConversionSettings& settings,
                                                     ConversionFeedback& feedback) {
  QString password = settings.openPassword;
  while (true) {
    try {
      return workbooks.Open(loadPath, password);
    } catch (const office::OfficeError& error) {
      if (error.typeName() != QStringLiteral("password")) throw;
      const std::optional<QString> answer = feedback.AskPassword(workbookPath, error.message());
      if (!answer || answer->isEmpty()) throw;
      password = *answer;
    }
  }
}
