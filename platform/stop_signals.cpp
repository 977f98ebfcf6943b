/*
 * The handler only stores into two atomics, which ordinary code polls through the functions below;
 * nothing resets them, so a request stays visible.
 */
#include "platform/stop_signals.h"

#include <signal.h>

namespace platform {
namespace {

// Written by the signal handler: lock-free atomics only.
std::atomic<bool> g_stopRequested{false};
std::atomic<int> g_stopSignal{0};

void OnStopSignal(int signal) {
  // Stored before the flag, so code that sees the flag set also finds the signal number.
  g_stopSignal = signal;
  g_stopRequested = true;
}

}  // namespace

void CatchStopSignals() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM}) sigaction(signal, &action, nullptr);
}

const std::atomic<bool>* StopSignalFlag() {
  return &g_stopRequested;
}

int CaughtStopSignal() {
  return g_stopSignal;
}

}  // namespace platform
