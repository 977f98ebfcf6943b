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

// Work forked off now, in a copy of this process, that may prepare itself at once but waits
// for its go before doing its main part: the office can print while the engine starts. The
// work receives a descriptor for its messages and one to read the go from (one byte, which
// may say how to go on; end of file means it will never come) and returns a result code. The
// child dies with this process and never runs this process's exit handlers. Only the forking
// thread exists in the child: work must not wait for other threads of ours.
class ChildInWaiting {
 public:
  explicit ChildInWaiting(const std::function<int(int outputFd, int goFd)>& work);
  ~ChildInWaiting();  // a child that was not sent on is killed and reaped
  ChildInWaiting(const ChildInWaiting&) = delete;
  ChildInWaiting& operator=(const ChildInWaiting&) = delete;

  bool IsStarted() const { return m_pid > 0; }
  // Gives the go and waits for the work's end. When the deadline passes or the stop flag is
  // set first, the child is killed at once.
  ChildRun Go(const ChildBounds& bounds, qsizetype outputLimit, char go = 'g');

 private:
  int m_pid = -1;
  int m_outputFd = -1;
  int m_resultFd = -1;
  int m_goFd = -1;
};

// Writes the whole buffer to a descriptor, as far as it accepts it.
void WriteAll(int fd, const char* data, qsizetype size);

}  // namespace platform
