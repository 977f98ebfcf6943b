#include "convert/workbook_opening.h"

#include "convert/conversion_feedback.h"
#include "convert/conversion_settings.h"
#include "convert/xls_encryption.h"
#include "office/office_application.h"

#include <optional>

namespace {

// The office loads an Excel 97-2003 workbook encrypted with RC4 and CryptoAPI without asking
// for its password, and then fails as if the file were broken: it is asked for here, as the
// office asks for any other.
QString PasswordFirst(const QString& workbookPath, const QString& given, bool strongRc4,
                      ConversionFeedback& feedback) {
  if (!given.isEmpty() || !strongRc4) return given;
  const office::OfficeError protectedError = office::PasswordError({});
  const std::optional<QString> answer = feedback.AskPassword(workbookPath, protectedError.message());
  if (!answer || answer->isEmpty()) throw protectedError;
  return *answer;
}

}  // namespace

std::unique_ptr<office::OfficeWorkbook> OpenWorkbook(office::OfficeWorkbooks& workbooks,
                                                     const QString& workbookPath, const QString& loadPath,
                                                     const ConversionSettings& settings,
                                                     ConversionFeedback& feedback) {
  const bool strongRc4 = XlsEncryptionOf(loadPath) == XlsEncryption::kRc4CryptoApi;
  QString password = PasswordFirst(workbookPath, settings.openPassword, strongRc4, feedback);
  while (true) {
    try {
      return workbooks.Open(loadPath, password);
    } catch (const office::OfficeError& error) {
      if (strongRc4 && error.typeName() == QStringLiteral("load"))
        throw office::OfficeError(
            office::PasswordError(password).typeName(),
            QStringLiteral("the workbook is encrypted with RC4 and CryptoAPI, which the office "
                           "could not open with the password given"));
      if (!office::IsPasswordError(error)) throw;
      const std::optional<QString> answer = feedback.AskPassword(workbookPath, error.message());
      if (!answer || answer->isEmpty()) throw;
      password = *answer;
    }
  }
}
