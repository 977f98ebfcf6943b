#pragma once
#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

// The small window of a batch run: the status line, what the current workbook is doing,
// a progress bar and Cancel. It only shows what the run reports; Cancel, Escape and the
// close box ask once for a stop, and the owner closes the window when the run has ended.
class ProgressWindow : public QDialog {
  Q_OBJECT

 public:
  explicit ProgressWindow(QWidget* parent);

  void SetProgress(int percent);
  void SetStatus(const QString& text);
  // The second line: what the current workbook is doing.
  void SetDetail(const QString& text);
  // The run has ended: the window goes.
  void Finish();
  void reject() override;

 signals:
  // Cancel, Escape or the close box; sent once per run.
  void stopRequested();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void RequestStop();

  QProgressBar* m_progress;
  QLabel* m_status;
  QLabel* m_detail;
  QPushButton* m_cancel;
  QTimer* m_stillStopping;
  bool m_stopping = false;
  bool m_finished = false;
};
