#pragma once
#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

#include <atomic>

namespace platform {

// When a child's work must end although it is still running.
struct ChildBounds {
  QDeadlineTimer deadline{QDeadlineTimer::Forever};
  const std::atomic<bool>* stop = nullptr;    // ends the work as soon as it is set
  const std::atomic<bool>* cancel = nullptr;  // the same, for the caller's own reasons
  // A file the work writes as it goes: each growth moves the deadline to idleMs from then.
  QString progressFile;
  qint64 idleMs = 0;
};

// The end of a child's run: the deadline, moved on while the progress file grows, or the
// stop flags.
class RunDeadline {
 public:
  explicit RunDeadline(const ChildBounds& bounds);
  bool ShouldEnd();

 private:
  void NoteProgress();

  const ChildBounds& m_bounds;
  QDeadlineTimer m_deadline;
  QByteArray m_path;
  long long m_size = -1;
};

}  // namespace platform
