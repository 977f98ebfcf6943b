#pragma once
#include <atomic>

// Interrupt and termination requests (SIGINT, SIGTERM) for a command-line run: instead of
// ending the process at once, they set a flag that the conversion in progress watches, so
// that the office and the engine are ended and nothing half-written is left behind.
namespace platform {

void CatchStopSignals();
const std::atomic<bool>* StopSignalFlag();
// The signal that set the flag, or 0.
int CaughtStopSignal();

}  // namespace platform
