/*
 * Joins type and message for what() before the members take both strings by move.
 */
#include "office/office_application.h"

namespace office {

OfficeError::OfficeError(QString typeName, QString message)
    : std::runtime_error((typeName + QStringLiteral(": ") + message).toStdString()),
      typeName_(std::move(typeName)),
      message_(std::move(message)) {}

}  // namespace office
