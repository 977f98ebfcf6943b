/*
 * Gives an error its HTTP form: a status chosen by kind and a JSON body of one line.
 */
#include "service/error_answer.h"

#include <QJsonDocument>
#include <QJsonObject>

int HttpStatusOf(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::kNone:
      return 200;
    case ErrorKind::kBadArguments:
    case ErrorKind::kSecurity:
    case ErrorKind::kSourceMissing:
      return 400;
    case ErrorKind::kNotAWorkbook:
    case ErrorKind::kPassword:
    case ErrorKind::kMemory:
      return 422;
    case ErrorKind::kTimeout:
      return 504;
    case ErrorKind::kStopped:
      return 503;
    // Listed without a default, so a compiler can warn about a new kind that has no case; a value
    // outside the list still gets 500.
    case ErrorKind::kOfficeStart:
    case ErrorKind::kOfficeEnded:
    case ErrorKind::kDiskFull:
    case ErrorKind::kEngine:
    case ErrorKind::kPrint:
    case ErrorKind::kVerify:
    case ErrorKind::kOutput:
    case ErrorKind::kPdfExists:
    case ErrorKind::kSetup:
      break;
  }
  return 500;
}

// QJsonDocument escapes quotes and line breaks in the reason, so the only raw newline is the final
// one.
std::string ErrorBody(const QString& kind, const QString& reason) {
  QJsonObject object;
  object[QStringLiteral("error")] = kind;
  object[QStringLiteral("reason")] = reason;
  return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString() + '\n';
}
