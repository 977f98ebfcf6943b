#pragma once
#include "convert/conversion_feedback.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

// The windows' side of a conversion. It lives on the GUI thread; a worker thread reaches
// it only through queued calls. Progress and status are signals that never wait. A
// question waits for the user's answer, and that wait also ends as soon as a stop is
// requested (the safe answer is then taken), so a GUI thread that waits for the worker
// can never deadlock with it.
class CWindowFeedback : public QObject, public ConversionFeedback {
  Q_OBJECT

 public:
  explicit CWindowFeedback(QWidget* owner);

  // The flag a batch run's cancel sets; null outside a run.
  void SetStopFlag(const std::atomic<bool>* stop) { m_stop = stop; }

  platform::MessageAnswer Ask(const platform::MessageRequest& request) override;
  void ReportFailure(const QString& workbookPath, const QString& reason) override;
  void SetPhase(const QString& workbookPath, const QString& phase) override;
  void SetProgress(int percent) override;
  void SetStatus(const QString& text) override;
  void OpenInDesktop(const QString& pathOrUrl) override;
  const std::atomic<bool>* StopFlag() const override { return m_stop; }

 signals:
  void phaseChanged(const QString& workbookPath, const QString& phase);
  void progressChanged(int percent);
  void statusChanged(const QString& text);
  void failureReported(const QString& workbookPath, const QString& reason);

 private:
  platform::MessageAnswer AskOnGuiThread(const platform::MessageRequest& request);

  QPointer<QWidget> m_owner;  // read on the GUI thread only
  std::atomic<const std::atomic<bool>*> m_stop{nullptr};
};
