// The batch driver over a list of real workbooks, with the real office and engine,
// run on a worker thread like the progress window runs it.
#include "batch/progress_work_data.h"
#include "batch/toolbar_list_dlg.h"
#include "batch/window_feedback.h"
#include "office/office_application.h"
#include "pdf_tools.h"
#include "process_env.h"
#include "settings/options_store.h"
#include "ui/message_box.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <signal.h>
#include <thread>

namespace {

const QString kFixtures = QStringLiteral(TEST_SOURCE_DIR "/tests/fixtures/");

// Stands in for the progress window: records what the driver reports.
class ProgressRecorder : public QWidget {
  Q_OBJECT

 public:
  explicit ProgressRecorder(CWindowFeedback& feedback) {
    connect(&feedback, &CWindowFeedback::progressChanged, this, &ProgressRecorder::OnSetProgress);
    connect(&feedback, &CWindowFeedback::statusChanged, this, &ProgressRecorder::OnSetStatus);
  }

  QList<int> positions;
  QStringList statuses;
  std::atomic<bool>* stopAfterFirstStatus = nullptr;

 public slots:
  void OnSetProgress(int position) { positions << position; }
  void OnSetStatus(const QString& text) {
    statuses << text;
    if (stopAfterFirstStatus) *stopAfterFirstStatus = true;
  }
};

ListParams Entry(const QString& path, int status) {
  ListParams entry;
  entry.strFilePath = path;
  entry.strFileName = path.mid(path.lastIndexOf(u'/') + 1);
  entry.nStatus = status;
  return entry;
}

class BatchDriver : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_root.isValid());
    m_out = UseConversionEnvironment(m_root.path(), QStringLiteral(JOBCATCH_EXE));
    ResetOptions();
    g_optionParams.outputFolderChoice = 1;
    g_optionParams.outputFolder = m_out + u'/';
    // Copies, so that each run has its own workbooks.
    for (const QString& name : {QStringLiteral("a.xlsx"), QStringLiteral("b.xlsx"), QStringLiteral("c.xlsx")})
      QFile::copy(kFixtures + QStringLiteral("multipage.xlsx"), m_root.filePath(name));
    m_dialog = std::make_unique<CToolbarListDlg>();
    m_dialog->OnInitDialog();
  }
  void TearDown() override { ui::SetMessageScript({}); }

  // Runs the driver on a worker thread while this thread handles the sent messages.
  bool RunOnWorker(ProgressWorkData& work) {
    m_dialog->BeginBatch();  // the settings are fixed on this thread, as the Convert command does
    std::atomic<bool> done{false};
    bool result = false;
    std::thread worker([&] {
      result = m_dialog->ConvertAll(&work);
      done = true;
    });
    while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    worker.join();
    QCoreApplication::processEvents();  // what the worker queued last
    return result;
  }

  QString Workbook(const QString& name) const { return m_root.filePath(name); }
  // Every question the run asks is answered No and kept in m_questions.
  void AnswerNoToEveryQuestion() {
    ui::SetMessageScript([this](const platform::MessageRequest& request) {
      m_questions << request.text;
      return platform::MessageAnswer::No;
    });
  }
  std::vector<ListParams>& ListTwoReadyWorkbooks() {
    auto& entries = m_dialog->Entries();
    entries = {Entry(Workbook(QStringLiteral("a.xlsx")), FS_READY),
               Entry(Workbook(QStringLiteral("b.xlsx")), FS_READY)};
    return entries;
  }
  QString Pdf(const QString& name) const { return m_out + u'/' + name; }
  QString LogText() const {
    QFile file(m_dialog->Log().Path());
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
  }

  QTemporaryDir m_root;
  QString m_out;
  std::unique_ptr<CToolbarListDlg> m_dialog;
  QStringList m_questions;
};

TEST_F(BatchDriver, ConvertsEveryEntryNotYetCompleted) {
  auto& entries = m_dialog->Entries();
  entries = {Entry(Workbook(QStringLiteral("a.xlsx")), FS_READY),
             Entry(Workbook(QStringLiteral("b.xlsx")), FS_COMPLETED),
             Entry(Workbook(QStringLiteral("c.xlsx")), FS_FAILED)};
  ProgressRecorder recorder(m_dialog->Feedback());
  ProgressWorkData work;

  EXPECT_TRUE(RunOnWorker(work));

  // Each entry starts at its share; the pages distilled move the bar within it.
  EXPECT_EQ(recorder.positions.first(), 0);
  EXPECT_TRUE(recorder.positions.contains(33));
  EXPECT_TRUE(recorder.positions.contains(66));
  EXPECT_EQ(recorder.positions.last(), 100);
  EXPECT_TRUE(std::is_sorted(recorder.positions.begin(), recorder.positions.end()))
      << testing::PrintToString(recorder.positions);
  EXPECT_EQ(recorder.statuses, (QStringList{QStringLiteral("Current Converting ..a.xlsx"),
                                            QStringLiteral("Current Converting ..b.xlsx"),
                                            QStringLiteral("Current Converting ..c.xlsx")}));
  EXPECT_EQ(entries[0].nStatus, FS_COMPLETED);
  EXPECT_EQ(entries[1].nStatus, FS_COMPLETED);
  EXPECT_EQ(entries[2].nStatus, FS_COMPLETED);
  EXPECT_TRUE(QFile::exists(Pdf(QStringLiteral("a.pdf"))));
  EXPECT_FALSE(QFile::exists(Pdf(QStringLiteral("b.pdf"))));
  EXPECT_TRUE(QFile::exists(Pdf(QStringLiteral("c.pdf"))));
  const QString log = LogText();
  EXPECT_TRUE(log.contains(Workbook(QStringLiteral("a.xlsx")) + QStringLiteral(" was converted into ") +
                           Pdf(QStringLiteral("a.pdf")) + QStringLiteral(" successfully")));
  EXPECT_FALSE(log.contains(Workbook(QStringLiteral("b.xlsx"))));
  EXPECT_FALSE(m_dialog->Excel().HasOffice());
}

// protected.xls and protected.xlsx in one list: each gets a PDF of its own, nobody is asked
// to replace the PDF the run wrote a moment ago, and the renamed row says why.
TEST_F(BatchDriver, WorkbooksOfOneNameGetAPdfEach) {
  QFile::copy(QStringLiteral(TEST_SOURCE_DIR "/examples/inventory.xls"), Workbook(QStringLiteral("a.xls")));
  AnswerNoToEveryQuestion();
  auto& entries = m_dialog->Entries();
  entries = {Entry(Workbook(QStringLiteral("a.xlsx")), FS_READY),
             Entry(Workbook(QStringLiteral("a.xls")), FS_READY)};
  ProgressWorkData work;
  EXPECT_TRUE(RunOnWorker(work));
  EXPECT_EQ(m_questions, QStringList());
  EXPECT_EQ(entries[0].nStatus, FS_COMPLETED);
  EXPECT_EQ(entries[1].nStatus, FS_COMPLETED);
  EXPECT_TRUE(entries[0].strReason.contains(Pdf(QStringLiteral("a.xlsx.pdf"))))
      << entries[0].strReason.toStdString();
  EXPECT_TRUE(Shell(QStringLiteral("pdftotext '%1' -").arg(Pdf(QStringLiteral("a.pdf"))))
                  .contains(QStringLiteral("Article")));
  EXPECT_EQ(PageCount(Pdf(QStringLiteral("a.xlsx.pdf"))), MULTIPAGE_PAGES);
}

TEST_F(BatchDriver, DeclinedReplaceKeepsStatusAndWritesNoLogLine) {
  QFile existing(Pdf(QStringLiteral("a.pdf")));
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.write("keep me");
  existing.close();
  AnswerNoToEveryQuestion();
  auto& entries = m_dialog->Entries();
  entries = {Entry(Workbook(QStringLiteral("a.xlsx")), FS_READY),
             Entry(Workbook(QStringLiteral("bad.xlsx")), FS_READY)};
  QFile::copy(kFixtures + QStringLiteral("corrupt.xlsx"), Workbook(QStringLiteral("bad.xlsx")));
  ProgressWorkData work;

  EXPECT_TRUE(RunOnWorker(work));

  EXPECT_EQ(m_questions,
            QStringList{QStringLiteral("Do you want to replace the file: ") + Pdf(QStringLiteral("a.pdf"))});
  EXPECT_EQ(entries[0].nStatus, FS_READY);
  EXPECT_EQ(entries[1].nStatus, FS_FAILED);
  QFile kept(Pdf(QStringLiteral("a.pdf")));
  kept.open(QIODevice::ReadOnly);
  EXPECT_EQ(kept.readAll(), QByteArray("keep me"));
  const QString log = LogText();
  EXPECT_FALSE(log.contains(Workbook(QStringLiteral("a.xlsx"))));
  EXPECT_TRUE(log.contains(Workbook(QStringLiteral("bad.xlsx")) +
                           QStringLiteral(" could not be converted into ") + Pdf(QStringLiteral("bad.pdf")) +
                           QStringLiteral(": ")));
}

TEST_F(BatchDriver, StopRequestEndsTheWorkbookInProgress) {
  auto& entries = ListTwoReadyWorkbooks();
  ProgressRecorder recorder(m_dialog->Feedback());
  ProgressWorkData work;
  recorder.stopAfterFirstStatus = &work.bStopRequested;

  EXPECT_FALSE(RunOnWorker(work));

  // The stop reached the first workbook while it was converting: it keeps its status.
  EXPECT_EQ(entries[0].nStatus, FS_READY);
  EXPECT_EQ(entries[1].nStatus, FS_READY);
  EXPECT_EQ(QDir(m_out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
  EXPECT_FALSE(m_dialog->Excel().HasOffice());
}

// An office that died between entries is replaced: the run goes on with a fresh one.
// (A call into an office that dies during the call fails; the office layer's tests
// cover that.)
TEST_F(BatchDriver, OfficeThatDiedIsReplacedBeforeTheNextEntry) {
  auto& entries = ListTwoReadyWorkbooks();
  QFile existing(Pdf(QStringLiteral("a.pdf")));
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.close();
  ProgressWorkData work;
  long killedGroup = 0;
  bool diedInTime = false;
  // The replace question of the first entry comes while the worker waits for the answer,
  // before anything is printed: the office is killed then, and the answer is Yes.
  ui::SetMessageScript([&](const platform::MessageRequest&) {
    killedGroup = m_dialog->Excel().ProcessGroupId();
    ::kill(-static_cast<pid_t>(killedGroup), SIGKILL);
    QDeadlineTimer deadline(10000);
    while (m_dialog->Excel().IsRunning() && !deadline.hasExpired()) QThread::msleep(20);
    diedInTime = !m_dialog->Excel().IsRunning();
    return platform::MessageAnswer::Yes;
  });

  EXPECT_TRUE(RunOnWorker(work));

  EXPECT_GT(killedGroup, 0);
  EXPECT_TRUE(diedInTime);
  EXPECT_EQ(::kill(-static_cast<pid_t>(killedGroup), 0), -1);
  EXPECT_EQ(entries[0].nStatus, FS_COMPLETED);
  EXPECT_EQ(entries[1].nStatus, FS_COMPLETED);
  EXPECT_TRUE(QFile::exists(Pdf(QStringLiteral("a.pdf"))));
  EXPECT_TRUE(QFile::exists(Pdf(QStringLiteral("b.pdf"))));
  EXPECT_FALSE(m_dialog->Excel().HasOffice());
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

#include "batch_driver_test.moc"
