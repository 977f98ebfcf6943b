#pragma once
#include "service/request_options.h"

#include <QString>

#include <cstddef>

namespace httplib {
struct Request;
class ContentReader;
}  // namespace httplib

// A request's workbook, written to a private file as it arrives and never past the limit:
// the body itself, or the "file" part of a multipart/form-data body, whose other parts are
// fields. Form fields are small; a larger one is refused.
struct RequestBody {
  enum class State { kTaken, kTooLarge, kNoFile, kUnreadable };
  State state = State::kUnreadable;
  QString fileName;  // the "file" part's file name, or ""
  RequestFields fields;
};

RequestBody ReceiveBody(const httplib::Request& request, const httplib::ContentReader& reader,
                        const QString& privateFile, std::size_t limit);
