#pragma once
#include "batch/progress_work_data.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <chrono>
#include <thread>

class QWidget;

// End codes of CUPDialog::DoModal.
inline constexpr int kUpWorkSucceeded = 1;  // the work procedure returned true
inline constexpr int kUpWorkFailed = 2;     // it returned false
inline constexpr int kUpThreadFailed = 3;   // the worker thread could not start
inline constexpr int kUpCancelled = 65538;  // the user cancelled

// A small progress window (status line, progress bar, Cancel) that runs a work
// procedure on a worker thread while it is up. The work procedure reports through queued
// signals connected to SetProgress and SetStatus and watches bStopRequested. The object
// outlives every worker it started: a later run and the destructor wait for the previous
// worker to end, so the work never uses its argument after the owner has gone on.
class CUPDialog : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(CUPDialog)

 public:
  CUPDialog(QWidget* parent, ProgressWorkProc work, void* workParam);
  ~CUPDialog() override;

  // Runs the work procedure once behind the window and returns an end code when it ends.
  // The window is not modal: the owner turns its own commands off meanwhile.
  int DoModal();
  // Waits until the last worker has ended (the owner may then use the work's argument).
  void WaitForWorker();

  // False disables Cancel and the close box from the start.
  void SetCancelAllowed(bool allowed) { m_cancelAllowed = allowed; }
  // The window while a run is up, else null.
  QWidget* Window() const { return m_work.hProgressWnd; }
  ProgressWorkData& WorkData() { return m_work; }

 public slots:
  void SetProgress(int position);
  void SetStatus(const QString& text);
  // The second line: what the current item is doing.
  void SetDetail(const QString& text);
  void DisableCancel();
  // The user asks to stop (Cancel, the close box, Escape).
  void Terminate();

 private:
  class ProgressWindow;

  void Cleanup();
  void WorkerRoutine(int run);
  void WorkDone(int run, int code);
  void ShowStatus(const QString& text);
  // Waits at most `limit` for the worker to leave its routine, keeping the windows painted.
  void WaitWhileWorking(std::chrono::milliseconds limit);

  QWidget* m_parent;
  std::chrono::milliseconds m_delay{500};
  bool m_cancelAllowed = true;
  QString m_title = QStringLiteral("Converting ..");
  std::thread m_worker;
  std::atomic<bool> m_workerEnded{true};
  int m_run = 0;  // numbers the runs, so a late result of an earlier run is never taken
  bool m_terminating = false;
  ProgressWindow* m_window = nullptr;
  ProgressWorkData m_work;
};
