/*
 * Carries typed messages over a byte stream that may split or join them at will. Send writes a
 * fixed header and then the payload; Receive gathers bytes in a buffer until TakeBuffered can cut
 * one whole message from its front. An oversized length marks the channel broken, which stops
 * Receive until Open gives it a new descriptor.
 */
#include "platform/message_channel.h"

#include "platform/secure_memory.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace platform {
namespace {

constexpr qsizetype kHeaderSize = 1 + sizeof(std::uint32_t);
// Far more than any argument list or output chunk: a longer length means a broken stream.
constexpr std::uint32_t kLargestPayload = 16U * 1024U * 1024U;

bool SendAll(int fd, const char* data, qsizetype size) {
  while (size > 0) {
    const ssize_t sent = send(fd, data, static_cast<size_t>(size), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;  // EPIPE and the like: the peer is gone
    data += sent;
    size -= sent;
  }
  return true;
}

}  // namespace

MessageChannel::~MessageChannel() {
  Close();
}

void MessageChannel::Close() {
  if (m_fd >= 0) close(m_fd);
  m_fd = -1;
  // What was buffered may hold an argument list with passwords.
  WipeMemory(m_buffer.data(), static_cast<std::size_t>(m_buffer.size()));
  m_buffer.clear();
}

void MessageChannel::Open(int fd) {
  Close();
  m_fd = fd;
  m_broken = false;
}

bool MessageChannel::Send(char type, QByteArrayView payload) {
  if (m_fd < 0 || payload.size() > static_cast<qsizetype>(kLargestPayload)) return false;
  char header[kHeaderSize];
  header[0] = type;
  const auto length = static_cast<std::uint32_t>(payload.size());
  // The length travels in this machine's byte order, and TakeBuffered reads it back the same way.
  std::memcpy(header + 1, &length, sizeof length);
  return SendAll(m_fd, header, kHeaderSize) && SendAll(m_fd, payload.data(), payload.size());
}

bool MessageChannel::TakeBuffered(char& type, QByteArray& payload) {
  if (m_buffer.size() < kHeaderSize) return false;
  std::uint32_t length = 0;
  std::memcpy(&length, m_buffer.constData() + 1, sizeof length);
  if (length > kLargestPayload) {
    // No later message boundary can be found after a wrong length, so Receive reports Closed from
    // here on.
    m_broken = true;
    return false;
  }
  // A 3-byte payload needs 8 bytes with its header: with 7 buffered nothing is taken and the
  // buffer stays as it is.
  if (m_buffer.size() < kHeaderSize + static_cast<qsizetype>(length)) return false;
  type = m_buffer[0];
  payload = m_buffer.mid(kHeaderSize, length);
  WipeMemory(m_buffer.data(), static_cast<std::size_t>(kHeaderSize + length));
  m_buffer.remove(0, kHeaderSize + length);
  return true;
}

MessageChannel::Received MessageChannel::Receive(char& type, QByteArray& payload, int timeoutMs) {
  while (true) {
    // Looks in the buffer before polling, as one read may have brought several messages.
    if (TakeBuffered(type, payload)) return Received::Message;
    if (m_broken || m_fd < 0) return Received::Closed;
    pollfd waiting{m_fd, POLLIN, 0};
    const int ready = poll(&waiting, 1, timeoutMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) return Received::Timeout;
    char chunk[16384];
    // A hang-up also wakes poll; read then still gives the bytes left before it returns 0.
    const ssize_t got = read(m_fd, chunk, sizeof chunk);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) return Received::Closed;
    m_buffer.append(chunk, got);
  }
}

}  // namespace platform
