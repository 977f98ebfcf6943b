#pragma once
#include "convert/conversion_error.h"

#include <QString>

#include <string>

// The HTTP status that answers a failed conversion of that kind: 400 for what the request
// asked wrongly, 422 for a workbook that cannot be converted as sent (not a workbook, a
// password, more memory than an office may map), 504 for a timeout, 503 when the service
// stopped it, 500 for the office, the engine and everything else of the server's.
int HttpStatusOf(ErrorKind kind);

// The JSON body of an error answer, with the fields of --json: {"error": kind, "reason": sentence}.
std::string ErrorBody(const QString& kind, const QString& reason);
