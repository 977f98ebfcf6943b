// The progress window with work procedures of known behaviour.
#include "batch/up_dialog.h"
#include "window_test_support.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>

namespace {

// What the tests' work procedures do, and what they saw.
struct Work : QObject {
  Q_OBJECT

 public:
  bool result = true;
  int ignoreStopMs = 0;       // keeps running this long after a stop was asked
  bool untilStopped = false;  // runs until a stop is asked
  std::atomic<bool> started{false};
  std::atomic<bool> ended{false};

 signals:
  void progress(int position);
  void status(const QString& text);
};

bool RunWork(ProgressWorkData* data) {
  auto* work = static_cast<Work*>(data->pWorkParam);
  work->started = true;
  emit work->progress(50);
  emit work->status(QStringLiteral("Current Converting ..a.xlsx"));
  while (work->untilStopped && !data->bStopRequested) QThread::msleep(10);
  if (work->ignoreStopMs) QThread::msleep(work->ignoreStopMs);
  work->ended = true;
  return work->result;
}

QString StatusOf(QWidget* window) {
  return window->findChild<QLabel*>(QStringLiteral("1015"))->text();
}

class ProgressDialog : public testing::Test {
 protected:
  int Run(Work& work, std::function<void(QWidget*)> whileUp = {}) {
    m_progress = std::make_unique<CUPDialog>(&m_owner, &RunWork, &work);
    QObject::connect(&work, &Work::progress, m_progress.get(), &CUPDialog::SetProgress);
    QObject::connect(&work, &Work::status, m_progress.get(), &CUPDialog::SetStatus);
    if (whileUp) WhenModalShows(whileUp);
    return m_progress->DoModal();
  }

  // Records the status texts and the Cancel button's state while the window is up, also
  // while it waits for the worker after a cancel.
  void Watch(QWidget* window) {
    auto* timer = new QTimer(window);
    QObject::connect(timer, &QTimer::timeout, [this, window] {
      const QString text = StatusOf(window);
      if (m_statuses.isEmpty() || m_statuses.last() != text) m_statuses << text;
      m_cancelEnabled = window->findChild<QPushButton*>(QStringLiteral("2"))->isEnabled();
    });
    timer->start(5);
  }

  QWidget m_owner;
  std::unique_ptr<CUPDialog> m_progress;
  QStringList m_statuses;
  bool m_cancelEnabled = true;
};

TEST_F(ProgressDialog, EndCodeFollowsTheWorkResult) {
  Work succeeds;
  EXPECT_EQ(Run(succeeds), kUpWorkSucceeded);
  Work fails;
  fails.result = false;
  EXPECT_EQ(Run(fails), kUpWorkFailed);
  EXPECT_TRUE(fails.ended);
}

TEST_F(ProgressDialog, CancelWithWorkThatStops) {
  // Cancel, the close box and Escape all end the run the same way.
  const std::function<void(QWidget*)> cancels[] = {
      [](QWidget* window) {
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("2")), Qt::LeftButton);
      },
      [](QWidget* window) { window->close(); },
      [](QWidget* window) { QTest::keyClick(window, Qt::Key_Escape); },
  };
  for (const auto& cancel : cancels) {
    Work work;
    work.untilStopped = true;
    m_statuses.clear();
    QString caption;
    int position = -1;
    const int code = Run(work, [&](QWidget* window) {
      Watch(window);
      caption = window->windowTitle();
      while (m_statuses.isEmpty() || m_statuses.last() != QStringLiteral("Current Converting ..a.xlsx"))
        QApplication::processEvents(QEventLoop::AllEvents, 10);
      position = window->findChild<QProgressBar*>(QStringLiteral("1014"))->value();
      SaveScreenshot(window, QStringLiteral("progress_dialog"));
      cancel(window);
      // The cancel has been handled when it returns; the window still exists.
      m_statuses << StatusOf(window);
      m_cancelEnabled = window->findChild<QPushButton*>(QStringLiteral("2"))->isEnabled();
    });
    EXPECT_EQ(code, kUpCancelled);
    EXPECT_EQ(caption, QStringLiteral("Converting .."));
    EXPECT_EQ(position, 50);
    EXPECT_EQ(m_statuses.last(), QStringLiteral("Termination Initiated.."));
    EXPECT_FALSE(m_statuses.contains(QStringLiteral("Termination Complete ..Shutting Down !!")));
    EXPECT_FALSE(m_cancelEnabled);
    m_progress->WaitForWorker();
    EXPECT_TRUE(work.ended);
  }
  // A stopped worker posts no result: a later run is not ended by it.
  Work next;
  next.result = false;
  EXPECT_EQ(Run(next), kUpWorkFailed);
}

TEST_F(ProgressDialog, CancelWithWorkThatKeepsRunning) {
  Work work;
  work.untilStopped = true;
  work.ignoreStopMs = 2500;
  const int code = Run(work, [&](QWidget* window) {
    Watch(window);
    while (!work.started) QApplication::processEvents(QEventLoop::AllEvents, 10);
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("2")), Qt::LeftButton);
  });
  EXPECT_EQ(code, kUpCancelled);
  EXPECT_TRUE(m_statuses.contains(QStringLiteral("Termination Initiated..")));
  EXPECT_EQ(m_statuses.last(), QStringLiteral("Termination Complete ..Shutting Down !!"));
  // The run's argument stays in use until the worker has ended; the owner waits for it.
  EXPECT_FALSE(work.ended);
  m_progress->WaitForWorker();
  EXPECT_TRUE(work.ended);
}

}  // namespace

#include "progress_dialog_test.moc"
