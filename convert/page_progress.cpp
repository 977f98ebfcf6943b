/*
 * Counts finished pages under a mutex and reports while still holding it, so the counts reach the
 * feedback in rising order.
 */
#include "convert/page_progress.h"

#include "convert/conversion_feedback.h"

namespace {

constexpr qint64 kShowEveryMs = 250;

}  // namespace

PageProgress::PageProgress(const QString& workbookPath, int total, ConversionFeedback& feedback)
    : m_workbookPath(workbookPath), m_total(total), m_feedback(feedback) {}

void PageProgress::PageDone() {
  std::lock_guard lock(m_mutex);
  ++m_done;
  const bool last = m_done == m_total;
  // The timer is invalid until the first report, so page one shows at once. With a total of 0 no
  // page is the last.
  if (!last && m_sinceShown.isValid() && m_sinceShown.elapsed() < kShowEveryMs) return;
  m_sinceShown.start();
  m_feedback.ReportPagesDone(m_workbookPath, m_done, m_total);
}
