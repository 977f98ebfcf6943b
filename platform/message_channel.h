#pragma once
#include <QByteArray>
#include <QByteArrayView>

namespace platform {

// Framed messages over one end of a stream socket between this program and a helper program
// of its own: a type byte, the payload's length and the payload. Writing never raises
// SIGPIPE: a peer that has gone away makes Send false instead of ending this process.
class MessageChannel {
 public:
  enum class Received { Message, Timeout, Closed };

  explicit MessageChannel(int fd = -1) : m_fd(fd) {}
  ~MessageChannel();  // closes the descriptor
  MessageChannel(const MessageChannel&) = delete;
  MessageChannel& operator=(const MessageChannel&) = delete;

  bool IsOpen() const { return m_fd >= 0; }
  void Close();
  void Open(int fd);  // takes over fd, closing what it had

  // Sends one whole message; false when the peer is gone or the channel broke.
  bool Send(char type, QByteArrayView payload = {});
  // Waits up to timeoutMs (-1: without end) for the next whole message. Closed when the peer
  // has gone away or sent something that is not a message.
  Received Receive(char& type, QByteArray& payload, int timeoutMs = -1);

 private:
  bool TakeBuffered(char& type, QByteArray& payload);

  int m_fd = -1;
  QByteArray m_buffer;  // received bytes not yet taken as a message
  bool m_broken = false;
};

}  // namespace platform
