/*
 * Passes a list of workbook paths from one process to another over a local socket. The sender
 * connects, writes one serialized QStringList and waits for "ok"; the listener decodes the list,
 * replies and emits windowRequested. Both ends derive the socket path from the same function.
 */
#include "batch/window_channel.h"

#include "platform/private_temp_folder.h"

#include <QDataStream>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>

namespace {

// Applies to each wait separately: connect, write and reply together can take up to about 9
// seconds.
constexpr int kWaitMs = 3000;

QString SocketPath() {
  const std::string folder = platform::PrivateTempFolder();
  if (folder.empty()) return {};
  return QString::fromStdString(folder) + QStringLiteral("window.socket");
}

}  // namespace

WindowChannel::WindowChannel(QObject* parent) : QObject(parent), m_server(new QLocalServer(this)) {
  connect(m_server, &QLocalServer::newConnection, this, &WindowChannel::OnConnection);
}

bool WindowChannel::Listen() {
  const QString path = SocketPath();
  if (path.isEmpty()) return false;
  // Only one window runs (the instance lock): a socket file now is left from a crash.
  QLocalServer::removeServer(path);
  m_server->setSocketOptions(QLocalServer::UserAccessOption);
  return m_server->listen(path);
}

void WindowChannel::OnConnection() {
  // One signal may stand for several waiting connections, so the queue is drained.
  while (QLocalSocket* socket = m_server->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      QDataStream in(socket);
      // An incomplete list is rolled back, so the next readyRead decodes it again from its first
      // byte.
      in.startTransaction();
      QStringList paths;
      in >> paths;
      if (!in.commitTransaction()) return;  // the rest is still on its way
      // The reply leaves before the signal is emitted, so slow slots don't use up the sender's
      // wait.
      socket->write("ok");
      socket->flush();
      emit windowRequested(paths);
    });
  }
}

bool WindowChannel::SendToRunningWindow(const QStringList& paths) {
  const QString path = SocketPath();
  if (path.isEmpty()) return false;
  QLocalSocket socket;
  socket.connectToServer(path);
  if (!socket.waitForConnected(kWaitMs)) return false;
  QByteArray message;
  QDataStream out(&message, QIODevice::WriteOnly);
  out << paths;
  socket.write(message);
  if (!socket.waitForBytesWritten(kWaitMs)) return false;
  // The window confirms once it took the request.
  return socket.waitForReadyRead(kWaitMs) && socket.readAll() == "ok";
}
