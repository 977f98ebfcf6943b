#pragma once
#include "convert/conversion_feedback.h"

#include <QElapsedTimer>

// The command line's side of a conversion: messages go through the message function
// (standard error and the safe answer without a display), and each failure is one
// standard-error line that names the workbook and the reason. On a terminal, one line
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
  void OpenInDesktop(const QString& pathOrUrl) override;
  const std::atomic<bool>* StopFlag() const override;

 private:
  void EndProgressLine();

  bool m_terminal = false;
  bool m_progressShown = false;
  QElapsedTimer m_started;
  QString m_position;
};
