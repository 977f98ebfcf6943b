/*
 * Sends one workbook to a running service as a multipart form and turns the reply into a
 * ServerAnswer. ConvertOnServer checks the address and opens the file before it connects, then
 * posts once, without a retry. A status other than 200 goes to FromErrorBody, and a 200 must still
 * carry a PDF and a page count. Failures are built by Failed, which leaves the PDF empty and the
 * pages at 0.
 */
#include "service/server_client.h"

#include "service/http_routes.h"

#include <httplib.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

ServerAnswer Failed(ErrorKind kind, const QString& sentence) {
  ServerAnswer answer;
  answer.error = {kind, sentence};
  return answer;
}

// The service's own error body; answers it cannot give (a proxy's page) by their status.
ServerAnswer FromErrorBody(int status, const std::string& body) {
  // A body that is not JSON gives an empty object here, so name and reason come out empty and the
  // status has to supply both.
  const QJsonObject object = QJsonDocument::fromJson(QByteArray::fromStdString(body)).object();
  const QString name = object.value(QStringLiteral("error")).toString();
  QString reason = object.value(QStringLiteral("reason")).toString();
  if (reason.isEmpty()) reason = QStringLiteral("the service answered with status %1").arg(status);
  ErrorKind kind = ErrorKindFromName(name);
  // Reached when the name gives no kind: 413 and 400 are put down to the request, others, such as
  // a proxy's 502, to the service.
  if (kind == ErrorKind::kNone)
    kind = status == 413 || status == 400 ? ErrorKind::kBadArguments : ErrorKind::kOfficeStart;
  return Failed(kind, reason);
}

// "http://host:port/prefix" into the server part and the path of the route.
bool SplitUrl(const QString& url, std::string& server, std::string& path) {
  static const QRegularExpression pattern(QStringLiteral("^(https?://[^/]+)(/.*)?$"));
  const QRegularExpressionMatch match = pattern.match(url);
  if (!match.hasMatch()) return false;
  server = match.captured(1).toStdString();
  QString prefix = match.captured(2);
  while (prefix.endsWith(u'/')) prefix.chop(1);
  path = prefix.toStdString() + "/convert";
  return true;
}

}  // namespace

ServerAnswer ConvertOnServer(const ServerRequest& request) {
  std::string server;
  std::string path;
  if (!SplitUrl(request.url, server, path))
    return Failed(ErrorKind::kBadArguments,
                  QStringLiteral("--server takes http://HOST:PORT, not \"%1\"").arg(request.url));
  QFile file(request.workbookPath);
  if (!file.open(QIODevice::ReadOnly))
    return Failed(ErrorKind::kSourceMissing,
                  QStringLiteral("%1: %2").arg(request.workbookPath, file.errorString()));
  httplib::MultipartFormDataItems items;
  // Sends the last part of the path only, not the folders. Without a slash lastIndexOf gives -1,
  // so mid(0) keeps the whole name.
  const QString name = request.workbookPath.mid(request.workbookPath.lastIndexOf(u'/') + 1);
  items.push_back({"file", file.readAll().toStdString(), name.toStdString(), "application/octet-stream"});
  for (const auto& [key, value] : request.fields)
    items.push_back({key.toStdString(), value.toStdString(), "", ""});
  httplib::Headers headers;
  if (!request.password.isEmpty()) headers.emplace(kPasswordHeader, request.password.toStdString());
  httplib::Client client(server);
  client.set_connection_timeout(std::chrono::seconds(10));
  // The caller sets this bound because the conversion takes place while the client waits to read;
  // the fixed ones cover connecting and sending.
  client.set_read_timeout(request.wait);
  client.set_write_timeout(std::chrono::seconds(60));
  const httplib::Result result = client.Post(path, headers, items);
  // False only when no HTTP answer came, as after a refused connection or a timeout. An error
  // status is still a result and is handled next.
  if (!result)
    return Failed(ErrorKind::kOfficeStart,
                  QStringLiteral("the service at %1 cannot be reached: %2")
                      .arg(request.url, QString::fromStdString(httplib::to_string(result.error()))));
  if (result->status != 200) return FromErrorBody(result->status, result->body);
  ServerAnswer answer;
  answer.pdf = QByteArray::fromStdString(result->body);
  answer.pages = QString::fromStdString(result->get_header_value(kPageCountHeader)).toInt();
  // A missing or unreadable page header gives 0 from toInt and fails here, as does a web page sent
  // with status 200.
  if (!answer.pdf.startsWith("%PDF-") || answer.pages <= 0)
    return Failed(ErrorKind::kVerify, QStringLiteral("the service at %1 sent no whole PDF").arg(request.url));
  return answer;
}
