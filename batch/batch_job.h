#pragma once
#include "batch/list_entry.h"
#include "convert/conversion_settings.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <vector>

class LogFile;
class WindowFeedback;
class OfficeWorker;

// One batch run: converts every listed workbook not yet completed, one after another,
// through the per-workbook driver that every run uses. It lives on a worker thread (Run is
// its one slot) and touches no widget: each entry's status, the progress and what the
// current workbook is doing are signals, and it ends with one finished signal. Questions
// (replace a PDF, an open password) go through the feedback, which asks on the GUI thread.
class BatchJob : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(BatchJob)

 public:
  // How a run ended: it ran through the list (some entries may have failed), it was
  // stopped, or nothing could start (no engine, printer or office; the reason was shown).
  enum class Error { None, Stopped, NotStarted };
  Q_ENUM(Error)

  // `entries` is the run's copy of the list; row numbers in the signals index it. The
  // office, feedback and log belong to the window and must outlive the run.
  BatchJob(std::vector<ListEntry> entries, ConversionSettings settings, OfficeWorker& office,
           WindowFeedback& feedback, LogFile& log);
  ~BatchJob() override;

  // Asks the run to stop: the workbook in progress ends, its PDF is not written, and the
  // office is ended. From any thread.
  void RequestStop() { m_stop = true; }

 public slots:
  // Converts the entries; emits finished at the end.
  void Run();

 signals:
  void entryChanged(int row, int status, const QString& reason);
  // The entry's PDF was written (sent before its status says so).
  void pdfWritten(int row, const QString& pdfPath);
  void progressChanged(int percent);
  // The progress window's status line ("Current Converting ..book.xlsx").
  void statusChanged(const QString& text);
  // What the current workbook is doing ("Printing", "Distilling page 2 of 5").
  void phaseChanged(const QString& workbookPath, const QString& phase);
  void finished(BatchJob::Error error);

 private:
  Error ConvertEntries();
  void ConvertEntry(int row, const QString& pdfPath, const QString& note, QStringList& converted);
  void SetStatus(int row, int32_t status, const QString& reason);
  // Every entry not yet completed fails for the same reason, with its log line.
  void FailEntries(const QString& reason);

  std::vector<ListEntry> m_entries;
  ConversionSettings m_settings;
  OfficeWorker& m_office;
  WindowFeedback& m_feedback;
  LogFile& m_log;
  std::atomic<bool> m_stop{false};
};
