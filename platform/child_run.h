#pragma once
#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

#include <atomic>
#include <functional>

namespace platform {

// How a piece of work run in a child process ended.
struct ChildRun {
  bool finished = false;  // the work returned, and code is its result
  int code = 0;
  bool interrupted = false;  // ended by the deadline or the stop flag
  QByteArray output;         // what the work wrote to its output descriptor, up to the limit
};

// When a child's work must end although it is still running.
struct ChildBounds {
  QDeadlineTimer deadline{QDeadlineTimer::Forever};
  const std::atomic<bool>* stop = nullptr;  // ends the work as soon as it is set
  // A file the work writes as it goes: each growth moves the deadline to idleMs from then.
  QString progressFile;
  qint64 idleMs = 0;
  // Hears what the work writes, chunk by chunk as it arrives, on the calling thread.
  std::function<void(const char* data, qsizetype size)> onOutput{};
};

// Runs work in a forked copy of this process, so that it can be ended at any moment: when
// the deadline passes or the stop flag is set, the child is killed at once. work receives a
// descriptor for its messages and returns a result code. The child dies with this process
// and never runs this process's exit handlers. Only the calling thread exists in the child:
// work must not wait for other threads of ours.
ChildRun RunInChild(const std::function<int(int outputFd)>& work, const ChildBounds& bounds,
                    qsizetype outputLimit);

// Writes the whole buffer to a descriptor, as far as it accepts it.
void WriteAll(int fd, const char* data, qsizetype size);

}  // namespace platform
