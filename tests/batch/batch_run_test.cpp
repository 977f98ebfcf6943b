// Batch runs from the window's Convert command, with the real office and engine.
#include "batch/entry_model.h"
#include "batch/main_window.h"
#include "batch/window_actions.h"
#include "pdf_tools.h"
#include "process_env.h"
#include "settings/options_store.h"
#include "window_test_support.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace {

const QString kFixtures = QStringLiteral(TEST_SOURCE_DIR "/tests/fixtures/");

// Whether any process's command line holds the text.
bool AnyCommandLineHolds(const QString& text) {
  for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(text.toUtf8())) return true;
  }
  return false;
}

class BatchRun : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_root.isValid());
    m_out = UseBatchEnvironment(m_root.path(), QStringLiteral(JOBCATCH_EXE));
    m_window = std::make_unique<MainWindow>();
    m_window->Initialise();
    m_window->show();
  }
  void TearDown() override { EXPECT_EQ(LeftoverOffices(m_root.path()), QStringList()); }

  QString Workbook(const QString& fixture, const QString& name) {
    const QString path = m_root.filePath(name);
    QFile::copy(kFixtures + fixture, path);
    return path;
  }
  QString Pdf(const QString& name) const { return m_out + u'/' + name; }
  QStringList Statuses() {
    QStringList texts;
    for (int row = 0; row < m_window->Model().rowCount(); ++row) texts << Cell(row, 3);
    return texts;
  }
  QString Pane(int id) { return m_window->findChild<QLabel*>(QString::number(id))->text(); }
  QTableView* List() { return m_window->findChild<QTableView*>(QStringLiteral("1001")); }
  QString Cell(int row, int column, int role = Qt::DisplayRole) {
    return List()->model()->index(row, column).data(role).toString();
  }
  // Runs the Convert command; `whileUp` runs on the progress window once it shows.
  void Convert(std::function<void(QWidget*)> whileUp = {}) {
    bool ran = false;
    QPointer<QTimer> watch;
    if (whileUp) {
      watch = WhenModalShows([&ran, &whileUp](QWidget* shown) {
        ran = true;
        whileUp(shown);
      });
    }
    const bool ended = ConvertAndWait(*m_window);
    if (whileUp && !ran) {
      delete watch;
      ADD_FAILURE() << "the run ended before its progress window was seen";
    }
    ASSERT_TRUE(ended);
  }
  // "" when what showed is not the progress window.
  static QString StatusLine(QWidget* progress) {
    const auto* line = progress->findChild<QLabel*>(QStringLiteral("1015"));
    return line ? line->text() : QString();
  }

  QTemporaryDir m_root;
  QString m_out;
  std::unique_ptr<MainWindow> m_window;
};

TEST_F(BatchRun, ConvertsTheListAndReports) {
  for (const QString& name : {QStringLiteral("a.xlsx"), QStringLiteral("b.xlsx")})
    m_window->AddFileToList(Workbook(QStringLiteral("multipage.xlsx"), name));
  m_window->AddFileToList(Workbook(QStringLiteral("corrupt.xlsx"), QStringLiteral("bad.xlsx")));
  m_window->RefreshFileList();
  SaveScreenshot(m_window.get(), QStringLiteral("main_window_before_run"));
  MessageRecorder messages;

  QStringList activity;  // what the status bar's last pane showed during the run
  QStringList firstRow;  // the first row's Status cell during the run
  QStringList details;   // the progress window's second line
  QList<int> positions;
  Convert([&](QWidget* shown) {
    // The window deletes the progress window once the run ends, maybe within processEvents.
    const QPointer<QWidget> progress(shown);
    bool saved = false;
    bool savedPages = false;
    bool savedDetail = false;
    auto* bar = progress->findChild<QProgressBar*>(QStringLiteral("1014"));
    while (progress && progress->isVisible()) {
      if (activity.isEmpty() || activity.last() != Pane(104)) activity << Pane(104);
      if (firstRow.isEmpty() || firstRow.last() != Statuses()[0]) firstRow << Statuses()[0];
      const QString detail = progress->findChild<QLabel*>(QStringLiteral("1016"))->text();
      if (details.isEmpty() || details.last() != detail) details << detail;
      if (positions.isEmpty() || positions.last() != bar->value()) positions << bar->value();
      if (!savedDetail && detail.startsWith(QStringLiteral("Distilling page"))) {
        SaveScreenshot(progress, QStringLiteral("progress_dialog_pages"));
        savedDetail = true;
      }
      if (!savedPages && Pane(104).startsWith(QStringLiteral("Distilling page"))) {
        SaveScreenshot(m_window.get(), QStringLiteral("main_window_distilling_pages"));
        savedPages = true;
      }
      if (!saved && StatusLine(progress).startsWith(QStringLiteral("Current Converting"))) {
        SaveScreenshot(progress, QStringLiteral("progress_dialog_run"));
        saved = true;
      }
      QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
  });

  // The run that had a failure says so; the failed row says why.
  EXPECT_EQ(messages.texts,
            QStringList{QStringLiteral("Convert operation completed, but 1 of 3 files failed. "
                                       "The Status column says why; the log has the whole reason.")});
  EXPECT_EQ(Statuses().mid(0, 2), (QStringList{QStringLiteral("Completed"), QStringLiteral("Completed")}));
  EXPECT_TRUE(Statuses()[2].startsWith(QStringLiteral("Failed: "))) << Statuses()[2].toStdString();
  const QString reason = m_window->Model().At(2).reason;
  EXPECT_FALSE(reason.isEmpty());
  EXPECT_EQ(Cell(2, 3, Qt::ToolTipRole), reason);
  // The rows changed while the run went on, and the bar moved within a workbook.
  EXPECT_TRUE(firstRow.contains(QStringLiteral("Converting…"))) << firstRow.join(u'|').toStdString();
  EXPECT_TRUE(std::any_of(details.begin(), details.end(), [](const QString& text) {
    return text.startsWith(QStringLiteral("Distilling page"));
  })) << details.join(u'|').toStdString();
  EXPECT_TRUE(std::any_of(positions.begin(), positions.end(), [](int value) {
    return value > 0 && value < 33;
  })) << testing::PrintToString(positions);
  EXPECT_EQ(Pane(103), QStringLiteral("Files: 3"));
  EXPECT_EQ(Pane(104), QStringLiteral("2 files converted successfully."));
  EXPECT_TRUE(activity.contains(QStringLiteral("Printing a.xlsx"))) << activity.join(u'|').toStdString();
  EXPECT_TRUE(activity.contains(QStringLiteral("Distilling b.xlsx"))) << activity.join(u'|').toStdString();
  EXPECT_TRUE(QFile::exists(Pdf(QStringLiteral("a.pdf"))));
  EXPECT_TRUE(QFile::exists(Pdf(QStringLiteral("b.pdf"))));
  EXPECT_FALSE(QFile::exists(Pdf(QStringLiteral("bad.pdf"))));
  EXPECT_FALSE(m_window->Office().HasOffice());
  SaveScreenshot(m_window.get(), QStringLiteral("main_window_after_run"));

  // Nothing is "Ready" any more; without the failed row there is nothing to do.
  m_window->Model().Remove({m_window->Model().rowCount() - 1});
  messages.texts.clear();
  Convert();
  EXPECT_EQ(messages.texts, QStringList{QStringLiteral("No convert operation needed.")});
}

// The run goes on a worker thread: the window's own event loop keeps turning, the list
// takes a click on another row, whose whole reason the details line shows, and Cancel stops
// the run. The
// commands that would change the list or the options are off meanwhile.
TEST_F(BatchRun, ListStaysUsableDuringARunThatCanBeCancelled) {
  m_window->AddFileToList(Workbook(QStringLiteral("corrupt.xlsx"), QStringLiteral("bad.xlsx")));
  m_window->AddFileToList(Workbook(QStringLiteral("multipage.xlsx"), QStringLiteral("a.xlsx")));
  m_window->RefreshFileList();
  MessageRecorder messages;
  QElapsedTimer sinceTick;
  qint64 longestPause = 0;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout,
                   [&] { longestPause = std::max(longestPause, sinceTick.restart()); });
  sinceTick.start();
  tick.start(20);
  const WindowActions& actions = m_window->Actions();
  QList<bool> changesAllowed;
  int selectedRow = -1;
  QString reasonShown;
  Convert([&](QWidget* shown) {
    const QPointer<QWidget> progress(shown);
    QTRY_COMPARE_WITH_TIMEOUT(Statuses()[1], QStringLiteral("Converting…"), 120000);
    ASSERT_TRUE(progress);
    for (QAction* action :
         {actions.addFiles, actions.addFolder, actions.remove, actions.convert, actions.options})
      changesAllowed << action->isEnabled();
    EXPECT_TRUE(actions.help->isEnabled());
    const QRect failedRow = List()->visualRect(List()->model()->index(0, 0));
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, failedRow.center());
    selectedRow = List()->currentIndex().row();
    reasonShown = m_window->findChild<QLabel*>(QStringLiteral("details"))->text();
    SaveScreenshot(m_window.get(), QStringLiteral("main_window_during_run"));
    QTest::mouseClick(progress->findChild<QPushButton*>(QStringLiteral("2")), Qt::LeftButton);
  });
  tick.stop();

  EXPECT_EQ(changesAllowed, QList<bool>(5, false));
  EXPECT_TRUE(actions.convert->isEnabled());
  EXPECT_EQ(selectedRow, 0);
  EXPECT_FALSE(reasonShown.isEmpty());
  EXPECT_EQ(reasonShown, QStringLiteral("Failed: ") + m_window->Model().At(0).reason);
  EXPECT_LT(longestPause, 1500);
  EXPECT_TRUE(messages.texts.isEmpty());
  EXPECT_EQ(Pane(104), QStringLiteral("The run was cancelled."));
  EXPECT_EQ(m_window->Model().At(1).status, FS_READY);
  EXPECT_FALSE(QFile::exists(Pdf(QStringLiteral("a.pdf"))));
  EXPECT_FALSE(m_window->Office().HasOffice());
}

TEST_F(BatchRun, CancelStopsTheWorkbookInProgress) {
  // Some 900 printed pages: many seconds of work for the office.
  const QString longBook = m_root.filePath(QStringLiteral("long.xlsx"));
  ASSERT_EQ(QProcess::execute(QStringLiteral("python3"),
                              {QStringLiteral(TEST_SOURCE_DIR "/tests/fixtures/make_large_workbook.py"),
                               QStringLiteral("40000"), longBook}),
            0);
  const QString shortBook = Workbook(QStringLiteral("multipage.xlsx"), QStringLiteral("short.xlsx"));
  m_window->AddFileToList(longBook);
  m_window->AddFileToList(shortBook);
  m_window->RefreshFileList();
  MessageRecorder messages;
  QElapsedTimer sinceCancel;

  Convert([&](QWidget* shown) {
    const QPointer<QWidget> progress(shown);
    while (progress && StatusLine(progress) != QStringLiteral("Current Converting ..long.xlsx"))
      QApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(progress) << "the run ended before the long workbook started";
    QTest::qWait(1500);  // the office is busy with the long workbook now
    sinceCancel.start();
    QTest::mouseClick(progress->findChild<QPushButton*>(QStringLiteral("2")), Qt::LeftButton);
  });
  const qint64 cancelMs = sinceCancel.elapsed();
  RecordProperty("cancel_to_return_ms", static_cast<int>(cancelMs));
  std::printf("Convert returned %lld ms after the cancel\n", static_cast<long long>(cancelMs));

  EXPECT_TRUE(messages.texts.isEmpty());
  EXPECT_EQ(Pane(104), QStringLiteral("The run was cancelled."));
  SaveScreenshot(m_window.get(), QStringLiteral("main_window_cancelled"));
  // The workbook in progress was not finished, kept its status and left no PDF; the
  // next entry was never started.
  EXPECT_EQ(m_window->Model().At(0).status, FS_READY);
  EXPECT_EQ(m_window->Model().At(1).status, FS_READY);
  EXPECT_FALSE(QFile::exists(Pdf(QStringLiteral("long.pdf"))));
  EXPECT_FALSE(QFile::exists(Pdf(QStringLiteral("short.pdf"))));
  EXPECT_FALSE(m_window->Office().HasOffice());
  EXPECT_EQ(LeftoverOffices(m_root.path()), QStringList());
  EXPECT_EQ(Statuses(), (QStringList{QStringLiteral("Ready"), QStringLiteral("Ready")}));

  // The next run starts a fresh office.
  m_window->Model().Remove({0});
  Convert();
  EXPECT_EQ(messages.texts, QStringList{QStringLiteral("Convert operation completed.")});
  EXPECT_EQ(Statuses(), QStringList{QStringLiteral("Completed")})
      << m_window->Model().At(0).reason.toStdString();
  EXPECT_TRUE(QFile::exists(Pdf(QStringLiteral("short.pdf"))));
}

// Protected workbooks ask for their password in the window. A wrong one asks again; one kept
// "for the remaining workbooks" opens the next workbook without a question; Cancel fails the
// workbook with the office's reason. The kept password ends with the run, and no password
// reaches the log or a status.
TEST_F(BatchRun, ProtectedWorkbooksAskForTheirPassword) {
  const QString password = QStringLiteral("Tarnwick-2024");
  const QString wrong = QStringLiteral("Not-the-password");
  m_window->AddFileToList(Workbook(QStringLiteral("encrypted-agile.xlsx"), QStringLiteral("agile.xlsx")));
  m_window->AddFileToList(Workbook(QStringLiteral("encrypted.xls"), QStringLiteral("rc4.xls")));
  m_window->RefreshFileList();
  MessageRecorder messages;
  bool asked = false;
  {
    // The second question comes after the office has tried the wrong password.
    PasswordReplies replies({{wrong, false, true}, {password, true, true}}, [&](QWidget* dialog) {
      if (!std::exchange(asked, true))
        return SaveScreenshot(dialog, QStringLiteral("password_dialog_in_run"));
      EXPECT_FALSE(AnyCommandLineHolds(wrong));
    });
    Convert();
    EXPECT_EQ(replies.questions,
              (QStringList{QStringLiteral("The workbook \"agile.xlsx\" is protected by a password. "
                                          "Type the password that opens it."),
                           QStringLiteral("The password given for \"agile.xlsx\" is wrong. "
                                          "Type the password that opens it.")}));
  }
  EXPECT_EQ(messages.texts, QStringList{QStringLiteral("Convert operation completed.")});
  EXPECT_EQ(Statuses(), (QStringList{QStringLiteral("Completed"), QStringLiteral("Completed")}));
  EXPECT_EQ(PageCount(Pdf(QStringLiteral("agile.pdf"))), 10);
  EXPECT_EQ(PageCount(Pdf(QStringLiteral("rc4.pdf"))), 10);

  // A new run asks afresh; Cancel fails the workbook.
  m_window->AddFileToList(Workbook(QStringLiteral("encrypted.xlsx"), QStringLiteral("standard.xlsx")));
  m_window->RefreshFileList();
  messages.texts.clear();
  {
    PasswordReplies replies({{password, true, false}});
    Convert();
    EXPECT_EQ(replies.questions.size(), 1);
  }
  SaveScreenshot(m_window.get(), QStringLiteral("main_window_password_cancelled"));
  EXPECT_EQ(m_window->Model().At(2).status, FS_FAILED);
  EXPECT_EQ(m_window->Model().At(2).reason, QStringLiteral("the workbook is protected by a password"));
  EXPECT_EQ(Statuses()[2], QStringLiteral("Failed: the workbook is protected by a password"));
  EXPECT_FALSE(QFile::exists(Pdf(QStringLiteral("standard.pdf"))));

  QFile log(m_window->Log().Path());
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QString logText = QString::fromUtf8(log.readAll());
  EXPECT_TRUE(logText.contains(QStringLiteral("standard.xlsx")));
  EXPECT_FALSE(logText.contains(password));
  EXPECT_FALSE(logText.contains(wrong));
  for (const QString& text : messages.texts + Statuses())
    EXPECT_FALSE(text.contains(QStringLiteral("Tarnwick")));
}

// "Others" with a folder that does not exist yet: it is made. One that cannot be made
// fails every row with the reason, in the list and in the log; nothing says "completed"
// for a run that converted nothing.
TEST_F(BatchRun, OutputFolderIsMadeOrEveryRowSaysWhyNot) {
  m_window->AddFileToList(Workbook(QStringLiteral("multipage.xlsx"), QStringLiteral("a.xlsx")));
  m_window->RefreshFileList();
  g_optionParams.outputFolder = m_out + QStringLiteral("/new/deeper/");
  MessageRecorder messages;
  Convert();
  EXPECT_EQ(messages.texts, QStringList{QStringLiteral("Convert operation completed.")});
  EXPECT_TRUE(QFile::exists(m_out + QStringLiteral("/new/deeper/a.pdf")));

  QFile blocker(m_out + QStringLiteral("/plain"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  g_optionParams.outputFolder = m_out + QStringLiteral("/plain/sub/");  // below a file: cannot be made
  m_window->AddFileToList(Workbook(QStringLiteral("multipage.xlsx"), QStringLiteral("b.xlsx")));
  m_window->Model().SetStatus(0, FS_FAILED, {});  // tried again
  m_window->RefreshFileList();
  messages.texts.clear();
  Convert();
  SaveScreenshot(m_window.get(), QStringLiteral("main_window_output_folder_failed"));

  EXPECT_EQ(messages.texts,
            QStringList{QStringLiteral("Convert operation completed, but 2 of 2 files failed. "
                                       "The Status column says why; the log has the whole reason.")});
  const QString why = QStringLiteral("the output folder %1 does not exist and cannot be created")
                          .arg(g_optionParams.outputFolder);
  for (int row = 0; row < 2; ++row) {
    EXPECT_EQ(m_window->Model().At(row).reason, why);
    EXPECT_EQ(Cell(row, 3, Qt::ToolTipRole), why);
    EXPECT_TRUE(Statuses()[row].startsWith(QStringLiteral("Failed: the output folder")));
  }
  QFile log(m_window->Log().Path());
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(log.readAll()).count(why), 2);
}

}  // namespace
