#pragma once
#include "convert/conversion_feedback.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

class PasswordQuestion;

// The windows' side of a conversion. It lives on the GUI thread; a worker thread reaches
// it only through queued calls. Progress and status are signals that never wait. A
// question waits for the user's answer, and that wait also ends as soon as a stop is
// requested (the safe answer is then taken), so a GUI thread that waits for the worker
// can never deadlock with it.
class WindowFeedback : public QObject, public ConversionFeedback {
  Q_OBJECT

 public:
  explicit WindowFeedback(QWidget* owner);

  // The flag a batch run's cancel sets; null outside a run. Also begins or ends a run's
  // "to all" answers.
  void SetStopFlag(const std::atomic<bool>* stop);

  platform::MessageAnswer Ask(const platform::MessageRequest& request) override;
  // Asks in the password dialog; a password the user kept "for the remaining workbooks"
  // is given first, once per workbook, without asking. Kept in memory only, for the run.
  std::optional<QString> AskPassword(const QString& workbookPath, const QString& problem) override;
  void ReportFailure(const QString& workbookPath, const QString& reason) override;
  void SetPhase(const QString& workbookPath, const QString& phase) override;
  void SetProgress(int percent) override;
  void SetStatus(const QString& text) override;
  void ReportPagesDone(const QString& workbookPath, int done, int total) override;
  void OpenInDesktop(const QString& pathOrUrl) override;

  // The batch entry being converted (index of count), so that the pages distilled move the
  // progress bar within it.
  void SetBatchPosition(int index, int count);
  // The reason of the last failure reported since the previous call (empty: none), taken
  // by the batch driver for the entry it just converted.
  QString TakeFailureReason();
  const std::atomic<bool>* StopFlag() const override { return m_stop; }

 signals:
  void phaseChanged(const QString& workbookPath, const QString& phase);
  void progressChanged(int percent);
  void statusChanged(const QString& text);
  void failureReported(const QString& workbookPath, const QString& reason);

 private:
  struct PasswordAnswer {
    QString password;
    bool useForRemaining = false;
  };

  std::optional<PasswordAnswer> AskPasswordOfUser(const QString& workbookPath, const QString& problem);
  static std::optional<PasswordAnswer> AnswerOf(const PasswordQuestion& dialog);
  platform::MessageAnswer AskUser(const platform::MessageRequest& request);
  platform::MessageAnswer AskOnGuiThread(const platform::MessageRequest& request);

  QPointer<QWidget> m_owner;  // read on the GUI thread only
  std::atomic<const std::atomic<bool>*> m_stop{nullptr};
  std::atomic<int> m_batchIndex{0};
  std::atomic<int> m_batchCount{0};
  std::mutex m_lock;
  QString m_lastFailure;                                       // guarded by m_lock
  std::map<QString, platform::MessageAnswer> m_answersForAll;  // by caption; guarded by m_lock
  QString m_rememberedPassword;  // for the remaining workbooks of the run; guarded by m_lock
  QString m_rememberedTriedOn;   // the workbook it was last given for; guarded by m_lock
};
