/*
 * Decides, each time ShouldEnd is polled, whether a child's work has to stop; progress is noticed
 * only during such a poll.
 */
#include "platform/child_run.h"

#include <QFile>

#include <sys/stat.h>

namespace platform {

// Keeps a reference to bounds, which must outlive this object.
RunDeadline::RunDeadline(const ChildBounds& bounds)
    : m_bounds(bounds), m_deadline(bounds.deadline), m_path(QFile::encodeName(bounds.progressFile)) {}

bool RunDeadline::ShouldEnd() {
  if (m_bounds.stop && m_bounds.stop->load()) return true;
  if (m_bounds.cancel && m_bounds.cancel->load()) return true;
  NoteProgress();
  return m_deadline.hasExpired();
}

void RunDeadline::NoteProgress() {
  if (m_path.isEmpty()) return;
  struct stat info {};
  const long long size = stat(m_path.constData(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
  if (size == m_size) return;
  m_size = size;
  const QDeadlineTimer extended(m_bounds.idleMs);
  // Only ever moves the deadline later, never nearer.
  if (size > 0 && extended > m_deadline) m_deadline = extended;
}

}  // namespace platform
