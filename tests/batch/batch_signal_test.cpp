// A termination request (SIGTERM, as at a logout) during a batch run: the window stops the
// run the orderly way and ends. A test program of its own: the request is process-wide.
#include "batch/toolbar_list_dlg.h"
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
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

namespace {

TEST(BatchSignal, TerminationDuringARunLeavesNoPartFile) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const QString out = UseConversionEnvironment(root.path(), QStringLiteral(JOBCATCH_EXE));
  ResetOptions();
  g_optionParams.outputFolderChoice = 1;
  g_optionParams.outputFolder = out + u'/';
  const QString book = root.filePath(QStringLiteral("long.xlsx"));
  ASSERT_EQ(QProcess::execute(QStringLiteral("python3"),
                              {QStringLiteral(TEST_SOURCE_DIR "/tests/fixtures/make_large_workbook.py"),
                               QStringLiteral("4000"), book}),
            0);
  CToolbarListDlg window;
  window.OnInitDialog();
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
  window.OnCommand(106);

  EXPECT_EQ(pendingAtSignal.size(), 1) << pendingAtSignal.join(u' ').toStdString();
  EXPECT_FALSE(window.isVisible());  // the window ended itself
  EXPECT_EQ(platform::CaughtStopSignal(), SIGTERM);
  EXPECT_TRUE(messages.texts.isEmpty());
  EXPECT_EQ(outFiles(), QStringList());
  EXPECT_FALSE(window.Excel().HasOffice());
  EXPECT_EQ(LeftoverOffices(root.path()), QStringList());
}

}  // namespace
