#pragma once
#include "convert/page_progress.h"
#include "engine/pdf_finishing.h"

#include <QString>

#include <atomic>
#include <deque>
#include <semaphore>
#include <thread>
#include <vector>

class ConversionFeedback;
class DistilPrograms;
struct ConversionSettings;

// A long workbook is printed in page ranges, one job each; every printed range is distilled
// at once, on a core of its own, while the office prints the next, and the parts are joined
// into the PDF as they are. The jobs and the parts live in the private temporary folder.
class RangeDistiller {
 public:
  // The runs take their engine programs from programs.
  RangeDistiller(const QString& workbookPath, int pages, const ConversionSettings& settings,
                 ConversionFeedback& feedback, DistilPrograms& programs);
  // Unless Finish was called (printing failed), cancels the runs still going or waiting: their
  // output would be thrown away. Then waits for them and removes every job and part.
  ~RangeDistiller();
  RangeDistiller(const RangeDistiller&) = delete;
  RangeDistiller& operator=(const RangeDistiller&) = delete;

  // Starts distilling the printed range in jobPath as soon as a core is free.
  void Add(const QString& jobPath);
  // Called once the office has printed every range: the runs may take every core then.
  // Waits for every run, then joins the parts, in the order they were added, into pdfPath,
  // with the bookmarks and each repeated picture stored once.
  bool Finish(const QString& pdfPath, const std::vector<PdfBookmark>& bookmarks, QString& reason);
  // Ends the runs still going and skips those waiting for a core.
  void Cancel();

 private:
  struct Range {
    QString job;
    QString part;
    QString reason;
    bool distilled = false;
    std::thread run;
  };
  void Distil(Range& range, bool first);
  void WaitForRuns();

  const ConversionSettings& m_settings;
  ConversionFeedback& m_feedback;
  DistilPrograms& m_programs;
  std::atomic<bool> m_cancelled{false};
  PageProgress m_progress;
  std::counting_semaphore<> m_cores;
  std::deque<Range> m_ranges;  // a deque: a range stays where it is while more are added
};
