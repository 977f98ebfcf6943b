#include "convert/range_distiller.h"

#include "convert/conversion_feedback.h"
#include "convert/conversion_settings.h"
#include "convert/distil_hooks.h"
#include "engine/pdf_parts.h"

#include <QFile>
#include <QStringList>

#include <algorithm>

namespace {

std::ptrdiff_t CoreCount() {
  return std::max<std::ptrdiff_t>(1, std::thread::hardware_concurrency());
}

// While the office prints it keeps a core busy; the engine runs share the others.
std::ptrdiff_t CoresWhilePrinting() {
  return std::max<std::ptrdiff_t>(1, CoreCount() - 1);
}

// "temp0001.range3.pdf" gives "temp0001.part3.pdf".
QString PartPathFor(const QString& jobPath) {
  QString part = jobPath;
  return part.replace(QStringLiteral(".range"), QStringLiteral(".part"));
}

}  // namespace

RangeDistiller::RangeDistiller(const QString& workbookPath, int pages, const ConversionSettings& settings,
                               ConversionFeedback& feedback, DistilPrograms& programs)
    : m_settings(settings),
      m_feedback(feedback),
      m_programs(programs),
      m_progress(workbookPath, pages, feedback),
      m_cores(CoresWhilePrinting()) {}

RangeDistiller::~RangeDistiller() {
  Cancel();
  WaitForRuns();
  for (const Range& range : m_ranges) {
    QFile::remove(range.job);
    QFile::remove(range.part);
  }
}

void RangeDistiller::Add(const QString& jobPath) {
  Range& range = m_ranges.emplace_back();
  range.job = jobPath;
  range.part = PartPathFor(jobPath);
  const bool first = m_ranges.size() == 1;
  range.run = std::thread([this, &range, first] { Distil(range, first); });
}

// Only the first run tells the user about the engine: the others would repeat it.
void RangeDistiller::Distil(Range& range, bool first) {
  m_cores.acquire();
  if (!m_feedback.StopRequested() && !m_cancelled) {
    PrintJobDistiller distiller(m_programs, range.job, range.part, m_settings.options,
                                HooksFor(
                                    m_feedback, [this] { m_progress.PageDone(); }, first, &m_cancelled));
    range.distilled = distiller.Distil(range.reason);
  }
  m_cores.release();
  QFile::remove(range.job);  // distilled or not, the job is done with: the disk gets it back
}

void RangeDistiller::Cancel() {
  m_cancelled = true;
  // Runs waiting for a core find the flag at once instead of each taking its turn.
  m_cores.release(static_cast<std::ptrdiff_t>(m_ranges.size()));
}

void RangeDistiller::WaitForRuns() {
  for (Range& range : m_ranges)
    if (range.run.joinable()) range.run.join();
}

bool RangeDistiller::Finish(const QString& pdfPath, const std::vector<PdfBookmark>& bookmarks,
                            QString& reason) {
  // Printing is over: the runs may take every core now.
  if (CoreCount() > CoresWhilePrinting()) m_cores.release(CoreCount() - CoresWhilePrinting());
  WaitForRuns();
  QStringList parts;
  for (const Range& range : m_ranges) {
    if (!range.distilled) {
      reason = range.reason.isEmpty() ? QStringLiteral("the conversion was stopped") : range.reason;
      return false;
    }
    parts << range.part;
  }
  if (JoinPdfParts(parts, pdfPath, bookmarks, reason)) return true;
  if (!reason.contains(QStringLiteral("the disk is full"))) reason += DiskFullReason(pdfPath);
  reason = QStringLiteral("the distilled parts could not be joined: ") + reason;
  return false;
}
