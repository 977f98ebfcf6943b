// A termination request (SIGTERM, as at a logout) during a batch run: the window stops the
// run the orderly way and ends. A test program of its own: the request is process-wide.
#include "batch/main_window.h"
#include "pdf_tools.h"
#include "platform/stop_signals.h"
#include "process_env.h"
#include "settings/options_store.h"
#include "window_test_support.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

namespace {

TEST(BatchSignal, TerminationDuringARunLeavesNoPartFile) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const QString out = UseBatchEnvironment(root.path(), QStringLiteral(JOBCATCH_EXE));
  const QString book = root.filePath(QStringLiteral("long.xlsx"));
  ASSERT_EQ(QProcess::execute(QStringLiteral("python3"),
                              {QStringLiteral(TEST_SOURCE_DIR "/tests/fixtures/make_large_workbook.py"),
                               QStringLiteral("4000"), book}),
            0);
  MainWindow window;
  window.Initialise();
  window.show();
  window.AddFileToList(book);
  window.RefreshFileList();
  platform::CatchStopSignals();
  MessageRecorder messages;

  const auto outFiles = [&] {
    return QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  };
  QStringList pendingAtSignal;
  WhenModalShows([&](QWidget*) {
    // Once the office prints, the pending PDF waits in the output folder: then the request comes.
    QTRY_VERIFY_WITH_TIMEOUT(
        window.findChild<QLabel*>(QStringLiteral("104"))->text().startsWith(QStringLiteral("Printing")),
        120000);
    pendingAtSignal = outFiles();
    std::raise(SIGTERM);
  });
  QSignalSpy closed(&window, &MainWindow::closed);
  window.OnCommand(106);
  ASSERT_TRUE(closed.wait(300000));

  EXPECT_EQ(pendingAtSignal.size(), 1) << pendingAtSignal.join(u' ').toStdString();
  EXPECT_FALSE(window.isVisible());  // the window ended itself
  EXPECT_EQ(platform::CaughtStopSignal(), SIGTERM);
  EXPECT_TRUE(messages.texts.isEmpty());
  EXPECT_EQ(outFiles(), QStringList());
  EXPECT_FALSE(window.Office().HasOffice());
  EXPECT_EQ(LeftoverOffices(root.path()), QStringList());
}

}  // namespace
