/*
 * Listens on a loopback port picked by the system and counts connections on a thread of its own
 * until the object is destroyed.
 */
#include "local_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

LocalListener::LocalListener() {
  socket_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  // The port is still 0 here, which asks for a free one; getsockname then reads back the choice.
  // On failure Port() stays 0 and no thread starts.
  if (socket_ < 0 || bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      listen(socket_, 16) != 0 || getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    return;
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { Serve(); });
}

LocalListener::~LocalListener() {
  stop_ = true;
  // Serve uses the socket until it returns, so the join comes before the close.
  if (thread_.joinable()) thread_.join();
  if (socket_ >= 0) close(socket_);
}

// Polls in short steps so that the destructor never waits long.
void LocalListener::Serve() {
  while (!stop_) {
    pollfd ready{socket_, POLLIN, 0};
    if (poll(&ready, 1, 50) <= 0) continue;
    const int client = accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    ++connections_;
    close(client);
  }
}
