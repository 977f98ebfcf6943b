#pragma once
#include "convert/conversion_feedback.h"

#include <QElapsedTimer>
#include <QHash>

class CommandLineResults;

// The command line's side of a conversion, without any window: messages go to standard
// error and take the safe answer, an existing PDF is never replaced without -r, and each
// failure is one standard-error line that names the workbook and the reason. On a terminal, one line
// shows what is being done and for how long. Interrupt and termination requests stop the
// conversion once CatchStopSignals has run.
class CommandLineFeedback : public ConversionFeedback {
 public:
  CommandLineFeedback();
  ~CommandLineFeedback() override;  // ends the progress line
  CommandLineFeedback(const CommandLineFeedback&) = delete;
  CommandLineFeedback& operator=(const CommandLineFeedback&) = delete;

  platform::MessageAnswer Ask(const platform::MessageRequest& request) override;
  void ReportFailure(const QString& workbookPath, const QString& reason) override;
  void SetPhase(const QString& workbookPath, const QString& phase) override;
  // The position in a folder run ("[3/20]"), shown before the phase.
  void SetStatus(const QString& text) override { m_position = text; }
  void ReportStartFailure(const QString& source, const QString& message) override;
  bool ConfirmReplace(const QString& pdfPath, QString& keptReason) override;
  void ReportPdfInUse(const QString&) override {}
  void ReportResult(const WorkbookResult& result) override;
  const std::atomic<bool>* StopFlag() const override;

  // The name its lines show for a file the run gave another name (a piped or byte name).
  void ShowAs(const QString& name, const QString& shown) override { m_shown[name] = shown; }
  void ReportNote(const QString& workbookPath, const QString& note) override;
  // Where the end of each workbook is told (null: nowhere).
  void SetResults(CommandLineResults* results) { m_results = results; }

 private:
  void EndProgressLine();

  bool m_terminal = false;
  bool m_progressShown = false;
  QElapsedTimer m_started;
  QString m_position;
  CommandLineResults* m_results = nullptr;
  QHash<QString, QString> m_shown;
};
