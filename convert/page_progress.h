#pragma once
#include <QElapsedTimer>
#include <QString>

#include <mutex>

class ConversionFeedback;

// Counts the pages the engine has finished for one workbook and tells the feedback, at
// most every few hundred milliseconds and always for the last page. The engine runs of
// one job may report from several threads at once.
class PageProgress {
 public:
  // total: the job's pages, or 0 when they are not known.
  PageProgress(const QString& workbookPath, int total, ConversionFeedback& feedback);

  void PageDone();

 private:
  const QString m_workbookPath;
  const int m_total;
  ConversionFeedback& m_feedback;
  std::mutex m_mutex;
  int m_done = 0;
  QElapsedTimer m_sinceShown;
};
