#include "convert/workbook_opening.h"

#include "convert/conversion_feedback.h"
#include "convert/conversion_settings.h"
#include "platform/office/office_application.h"

#include <optional>

std::unique_ptr<platform::OfficeWorkbook> OpenWorkbook(platform::OfficeWorkbooks& workbooks,
                                                       const QString& workbookPath,
                                                       const ConversionSettings& settings,
                                                       ConversionFeedback& feedback) {
  QString password = settings.strOpenPassword;
  while (true) {
    try {
      return workbooks.Open(workbookPath, password);
    } catch (const platform::OfficeError& error) {
      if (error.typeName() != QStringLiteral("password")) throw;
      const std::optional<QString> answer = feedback.AskPassword(workbookPath, error.message());
      if (!answer || answer->isEmpty()) throw;
      password = *answer;
    }
  }
}
