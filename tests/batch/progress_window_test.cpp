// The progress window of a batch run: what it shows and how it asks for a stop.
#include "batch/progress_window.h"
#include "window_test_support.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

QString StatusOf(QWidget& window) {
  return window.findChild<QLabel*>(QStringLiteral("1015"))->text();
}

QPushButton* CancelOf(QWidget& window) {
  return window.findChild<QPushButton*>(QStringLiteral("2"));
}

// Cancel, the close box and Escape all ask once for a stop; the window stays until the run
// has ended, saying so, and what the run still sends is not shown any more.
TEST(ProgressWindow, EveryWayOfCancellingAsksOnceAndWaitsForTheRun) {
  const std::function<void(ProgressWindow&)> cancels[] = {
      [](ProgressWindow& window) { QTest::mouseClick(CancelOf(window), Qt::LeftButton); },
      [](ProgressWindow& window) { window.close(); },
      [](ProgressWindow& window) { QTest::keyClick(&window, Qt::Key_Escape); },
  };
  for (const auto& cancel : cancels) {
    QWidget owner;
    ProgressWindow window(&owner);
    QSignalSpy stops(&window, &ProgressWindow::stopRequested);
    window.show();
    window.SetProgress(50);
    window.SetStatus(QStringLiteral("Current Converting ..a.xlsx"));
    window.SetDetail(QStringLiteral("Printing"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Converting .."));
    SaveScreenshot(&window, QStringLiteral("progress_window"));

    cancel(window);
    cancel(window);
    window.SetStatus(QStringLiteral("Current Converting ..b.xlsx"));
    window.SetProgress(75);

    EXPECT_EQ(stops.count(), 1);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(StatusOf(window), QStringLiteral("Termination Initiated.."));
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("1016"))->text(), QString());
    EXPECT_EQ(window.findChild<QProgressBar*>(QStringLiteral("1014"))->value(), 50);
    EXPECT_FALSE(CancelOf(window)->isEnabled());
    window.Finish();
    EXPECT_FALSE(window.isVisible());
  }
}

TEST(ProgressWindow, ARunSlowToStopIsSaidToBeShuttingDown) {
  QWidget owner;
  ProgressWindow window(&owner);
  window.show();
  QTest::mouseClick(CancelOf(window), Qt::LeftButton);
  QTRY_COMPARE(StatusOf(window), QStringLiteral("Termination Complete ..Shutting Down !!"));
  EXPECT_TRUE(window.isVisible());
  window.Finish();
  EXPECT_FALSE(window.isVisible());
}

// A run that ends unasked closes the window at once.
TEST(ProgressWindow, FinishedRunClosesTheWindowWithoutAStop) {
  QWidget owner;
  ProgressWindow window(&owner);
  QSignalSpy stops(&window, &ProgressWindow::stopRequested);
  window.show();
  window.Finish();
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(stops.count(), 0);
}

}  // namespace
