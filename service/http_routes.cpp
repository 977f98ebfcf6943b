/*
 * Connects HTTP requests to the conversion service and the office pool. A request first meets
 * RefuseEncodedBodies; a POST to /convert then has its body received into a private file, becomes
 * an IncomingWorkbook and is answered by ConversionService, while /health and /metrics only read
 * current figures. Send copies a ServiceAnswer into httplib's response. An error that still has no
 * body gets one from ErrorAnswer, and the logger prints its line last. Handlers can run on several
 * threads at once, and nothing here keeps state between requests.
 */
#include "service/http_routes.h"

#include "convert/conversion_error.h"
#include "platform/process_memory.h"
#include "service/connection_queue.h"
#include "service/conversion_service.h"
#include "service/error_answer.h"
#include "service/office_pool.h"
#include "service/request_body.h"
#include "service/service_metrics.h"
#include "support/escaped_text.h"

#include <httplib.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace {

// The page count is sent only with a 200, since error answers leave pages at 0. A retry time of 0
// means that no Retry-After header is sent.
void Send(httplib::Response& response, const ServiceAnswer& answer) {
  response.status = answer.status;
  if (answer.retryAfterSeconds > 0)
    response.set_header("Retry-After", std::to_string(answer.retryAfterSeconds));
  if (answer.status == 200) response.set_header(kPageCountHeader, std::to_string(answer.pages));
  response.set_content(answer.body, answer.contentType.c_str());
}

// Query fields first, then the form's, in the order given.
RequestFields QueryFields(const httplib::Request& request) {
  RequestFields fields;
  for (const auto& [key, value] : request.params)
    fields.emplace_back(QString::fromStdString(key), QString::fromStdString(value));
  return fields;
}

// Goes through Refuse so that the refusal is counted. The shift turns bytes into whole MiB for the
// sentence: 52428800 becomes 50. Convert never passes kTaken; it is listed to complete the switch.
ServiceAnswer RefusedBody(ConversionService& service, RequestBody::State state, std::size_t limit) {
  switch (state) {
    case RequestBody::State::kTooLarge:
      return service.Refuse(
          413, QStringLiteral("too-large"),
          QStringLiteral("the workbook is larger than %1 MiB (--max-body)").arg(limit >> 20));
    case RequestBody::State::kNoFile:
      return service.Refuse(400, ErrorKindName(ErrorKind::kBadArguments),
                            QStringLiteral("the form has no \"file\" part holding the workbook"));
    case RequestBody::State::kUnreadable:
    case RequestBody::State::kTaken:
      break;
  }
  return service.Refuse(400, ErrorKindName(ErrorKind::kBadArguments),
                        QStringLiteral("the request's body could not be read whole"));
}

void Convert(const httplib::Request& request, httplib::Response& response,
             const httplib::ContentReader& reader, const ServiceSettings& settings,
             ConversionService& service) {
  IncomingWorkbook incoming;
  incoming.file = service.NewPrivateName();
  if (incoming.file.isEmpty()) {
    Send(response,
         service.Refuse(500, ErrorKindName(ErrorKind::kSetup), QStringLiteral("no private folder")));
    return;
  }
  // ReceiveBody gets the exact limit for the workbook. Until service.Convert takes the file over,
  // each early return below has to remove it itself.
  RequestBody body = ReceiveBody(request, reader, incoming.file, settings.maxBodyBytes);
  if (body.state != RequestBody::State::kTaken) {
    QFile::remove(incoming.file);
    Send(response, RefusedBody(service, body.state, settings.maxBodyBytes));
    return;
  }
  // Past the bounded wait for a thread: the body was read, so the client gets its answer.
  if (ConnectionQueue::ServingOverflow()) {
    QFile::remove(incoming.file);
    Send(response, service.RefuseBusy(QStringLiteral("every request thread is busy and the connections "
                                                     "waiting for one are as many as may wait")));
    return;
  }
  incoming.shownName = body.fileName.isEmpty() ? QStringLiteral("the request's workbook") : body.fileName;
  incoming.fields = QueryFields(request);
  // Form fields are appended, so they come after the query's fields in the list that
  // ApplyRequestFields receives.
  incoming.fields.insert(incoming.fields.end(), body.fields.begin(), body.fields.end());
  // A request without the header gets an empty password.
  incoming.password = QString::fromStdString(request.get_header_value(kPasswordHeader));
  Send(response, service.Convert(incoming));
}

// Warm counts busy offices as well as idle ones, so a fully loaded service still answers 200
// "ready"; 503 means that no office is up, as during the first start or while the only one is
// renewed.
void Health(httplib::Response& response, OfficePool& pool) {
  QJsonObject object;
  const int warm = pool.Warm();
  object[QStringLiteral("offices_warm")] = warm;
  object[QStringLiteral("queue")] = pool.Waiting();
  object[QStringLiteral("status")] = warm > 0 ? QStringLiteral("ready") : QStringLiteral("starting");
  response.status = warm > 0 ? 200 : 503;
  response.set_content(QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString() + '\n',
                       "application/json");
}

// The pool's figures are read at the moment of the request, each under its own lock, so they may
// differ by a step: an office released between two calls can be missing from busy. ServiceMetrics
// adds its own counts in Text.
void Metrics(httplib::Response& response, OfficePool& pool, ServiceMetrics& metrics) {
  ServiceMetrics::Snapshot snapshot;
  snapshot.waiting = pool.Waiting();
  snapshot.busy = pool.Busy();
  snapshot.warm = pool.Warm();
  snapshot.restarts = pool.Restarts();
  snapshot.residentBytes = platform::ResidentBytes();
  response.set_content(metrics.Text(snapshot), "text/plain; version=0.0.4");
}

// httplib's own answers (an unknown route, a body past the limit) get a JSON reason too.
void ErrorAnswer(const httplib::Request&, httplib::Response& response) {
  // httplib calls this for every error status, including those our handlers set. Their answers
  // already have a body, which must not be overwritten.
  if (!response.body.empty()) return;
  if (response.status == 413) {
    response.set_content(
        ErrorBody(QStringLiteral("too-large"), QStringLiteral("the request's body is too large")),
        "application/json");
  } else if (response.status == 404) {
    response.set_content(ErrorBody(QStringLiteral("not-found"),
                                   QStringLiteral("no such route: POST /convert, GET /health, GET /metrics")),
                         "application/json");
  } else {
    response.set_content(
        ErrorBody(QStringLiteral("bad-request"), QStringLiteral("the request cannot be read")),
        "application/json");
  }
}

// A body in a compressed encoding could unpack past every limit: it is refused unread.
httplib::Server::HandlerResponse RefuseEncodedBodies(const httplib::Request& request,
                                                     httplib::Response& response) {
  const std::string encoding = request.get_header_value("Content-Encoding");
  // "identity" means unencoded, so it passes. The comparison is exact: any other value, such as
  // gzip, gets 415, and Handled ends the request before routing, so no handler reads its body.
  if (encoding.empty() || encoding == "identity") return httplib::Server::HandlerResponse::Unhandled;
  response.status = 415;
  response.set_content(ErrorBody(ErrorKindName(ErrorKind::kBadArguments),
                                 QStringLiteral("send the workbook without a Content-Encoding")),
                       "application/json");
  return httplib::Server::HandlerResponse::Handled;
}

}  // namespace

// The handlers keep references to settings, service, pool and metrics, so these must outlive the
// server's use of its routes. With a 50 MiB body limit httplib accepts a declared length of up to
// 51 MiB, and ReceiveBody then applies the 50.
void InstallRoutes(httplib::Server& server, const ServiceSettings& settings, ConversionService& service,
                   OfficePool& pool, ServiceMetrics& metrics) {
  // The limit httplib applies to a declared length; a form's parts need a little more.
  server.set_payload_max_length(settings.maxBodyBytes + (std::size_t(1) << 20));
  server.set_pre_routing_handler(RefuseEncodedBodies);
  server.Post("/convert", [&settings, &service](const httplib::Request& request, httplib::Response& response,
                                                const httplib::ContentReader& reader) {
    Convert(request, response, reader, settings, service);
  });
  server.Get("/health",
             [&pool](const httplib::Request&, httplib::Response& response) { Health(response, pool); });
  server.Get("/metrics", [&pool, &metrics](const httplib::Request&, httplib::Response& response) {
    Metrics(response, pool, metrics);
  });
  server.set_error_handler(ErrorAnswer);
  // httplib has already decoded the path, so a %0A sent by a client would be a real line break
  // here; that is why it passes through EscapedText first. The query is not part of request.path.
  server.set_logger([](const httplib::Request& request, const httplib::Response& response) {
    const QString path = EscapedText(QString::fromStdString(request.path));
    std::fprintf(stderr, "gridscribe serve: %s %s %d\n", request.method.c_str(), path.toUtf8().constData(),
                 response.status);
  });
}
