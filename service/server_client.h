#pragma once
#include "convert/conversion_error.h"
#include "service/request_options.h"

#include <QByteArray>
#include <QString>

#include <chrono>

// One workbook for a running service (gridscribe --server URL): what is sent.
struct ServerRequest {
  QString url;                     // http://host:port, optionally with a path before /convert
  QString workbookPath;            // read whole and sent as the form's "file" part
  RequestFields fields;            // options, pages and timeout, as the service takes them
  QString password;                // the open password, in its header; "" for none
  std::chrono::seconds wait{660};  // how long the answer may take
};

// What came back: the PDF and its page count, or the service's failure (its kind and
// sentence, as --json names them); a service that cannot be reached fails with kOfficeStart.
struct ServerAnswer {
  ConversionError error;
  QByteArray pdf;
  int pages = 0;
};

ServerAnswer ConvertOnServer(const ServerRequest& request);
