#pragma once
#include <atomic>
#include <thread>

// A TCP listener on 127.0.0.1 (a free port) that counts the connections made to it and
// closes each at once: it shows whether anything tried to reach an address. It stops with
// its object.
class LocalListener {
 public:
  LocalListener();
  ~LocalListener();
  LocalListener(const LocalListener&) = delete;
  LocalListener& operator=(const LocalListener&) = delete;

  int Port() const { return port_; }
  int Connections() const { return connections_; }

 private:
  void Serve();

  int socket_ = -1;
  int port_ = 0;
  std::atomic<int> connections_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};
