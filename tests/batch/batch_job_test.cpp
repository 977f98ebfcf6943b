// The batch job over a list of real workbooks, with the real office and engine, run on a
// worker thread of its own as the window runs it.
#include "batch/batch_job.h"
#include "batch/window_feedback.h"
#include "convert/current_settings.h"
#include "convert/office_worker.h"
#include "office/office_application.h"
#include "pdf_tools.h"
#include "platform/paths.h"
#include "process_env.h"
#include "settings/options_store.h"
#include "support/log_file.h"
#include "ui/message_box.h"
#include "window_test_support.h"

#include <QApplication>
#include <QDate>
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
#include <optional>
#include <signal.h>

namespace {

const QString kFixtures = QStringLiteral(TEST_SOURCE_DIR "/tests/fixtures/");

ListEntry Entry(const QString& path, int status) {
  ListEntry entry;
  entry.filePath = path;
  entry.fileName = path.mid(path.lastIndexOf(u'/') + 1);
  entry.status = status;
  return entry;
}

class BatchJobRun : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_root.isValid());
    m_out = UseBatchEnvironment(m_root.path(), QStringLiteral(JOBCATCH_EXE));
    // Copies, so that each run has its own workbooks.
    for (const QString& name : {QStringLiteral("a.xlsx"), QStringLiteral("b.xlsx"), QStringLiteral("c.xlsx")})
      QFile::copy(kFixtures + QStringLiteral("multipage.xlsx"), m_root.filePath(name));
    m_log.SetFileName(DailyLogPath(QDate::currentDate()));
  }
  void TearDown() override { ui::SetMessageScript({}); }

  // Runs the job on a worker thread while this thread shows its questions and keeps what it
  // reports: each entry's status in `entries`, the progress and the status lines.
  BatchJob::Error Run(std::vector<ListEntry>& entries) {
    BatchJob job(entries, CurrentConversionSettings(), m_office, m_feedback, m_log);
    QThread worker;
    job.moveToThread(&worker);
    QObject::connect(&worker, &QThread::started, &job, &BatchJob::Run);
    QObject here;
    std::optional<BatchJob::Error> end;
    QObject::connect(&job, &BatchJob::entryChanged, &here,
                     [&entries](int row, int status, const QString& reason) {
                       entries[static_cast<size_t>(row)].status = status;
                       entries[static_cast<size_t>(row)].reason = reason;
                     });
    QObject::connect(&job, &BatchJob::progressChanged, &here,
                     [this](int percent) { m_positions << percent; });
    QObject::connect(&job, &BatchJob::statusChanged, &here, [this, &job](const QString& text) {
      m_statuses << text;
      if (m_stopAfterFirstStatus) job.RequestStop();
    });
    QObject::connect(&job, &BatchJob::finished, &here, [&end](BatchJob::Error error) { end = error; });
    worker.start();
    while (!end) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    worker.quit();
    worker.wait();
    return *end;
  }

  QString Workbook(const QString& name) const { return m_root.filePath(name); }
  // Every question the run asks is answered No and kept in m_questions.
  void AnswerNoToEveryQuestion() {
    ui::SetMessageScript([this](const platform::MessageRequest& request) {
      m_questions << request.text;
      return platform::MessageAnswer::No;
    });
  }
  std::vector<ListEntry> TwoReadyWorkbooks() const {
    return {Entry(Workbook(QStringLiteral("a.xlsx")), FS_READY),
            Entry(Workbook(QStringLiteral("b.xlsx")), FS_READY)};
  }
  QString Pdf(const QString& name) const { return m_out + u'/' + name; }
  QString LogText() const {
    QFile file(m_log.Path());
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
  }

  QTemporaryDir m_root;
  QString m_out;
  QWidget m_owner;
  WindowFeedback m_feedback{&m_owner};
  OfficeWorker m_office;
  LogFile m_log;
  QStringList m_questions;
  QList<int> m_positions;
  QStringList m_statuses;
  bool m_stopAfterFirstStatus = false;
};

TEST_F(BatchJobRun, ConvertsEveryEntryNotYetCompleted) {
  std::vector<ListEntry> entries = {Entry(Workbook(QStringLiteral("a.xlsx")), FS_READY),
                                    Entry(Workbook(QStringLiteral("b.xlsx")), FS_COMPLETED),
                                    Entry(Workbook(QStringLiteral("c.xlsx")), FS_FAILED)};

  EXPECT_EQ(Run(entries), BatchJob::Error::None);

  // Each entry starts at its share; the pages distilled move the bar within it.
  EXPECT_EQ(m_positions.first(), 0);
  EXPECT_TRUE(m_positions.contains(33));
  EXPECT_TRUE(m_positions.contains(66));
  EXPECT_EQ(m_positions.last(), 100);
  EXPECT_TRUE(std::is_sorted(m_positions.begin(), m_positions.end())) << testing::PrintToString(m_positions);
  EXPECT_EQ(m_statuses, (QStringList{QStringLiteral("Current Converting ..a.xlsx"),
                                     QStringLiteral("Current Converting ..b.xlsx"),
                                     QStringLiteral("Current Converting ..c.xlsx")}));
  EXPECT_EQ(entries[0].status, FS_COMPLETED);
  EXPECT_EQ(entries[1].status, FS_COMPLETED);
  EXPECT_EQ(entries[2].status, FS_COMPLETED);
  EXPECT_TRUE(QFile::exists(Pdf(QStringLiteral("a.pdf"))));
  EXPECT_FALSE(QFile::exists(Pdf(QStringLiteral("b.pdf"))));
  EXPECT_TRUE(QFile::exists(Pdf(QStringLiteral("c.pdf"))));
  const QString log = LogText();
  EXPECT_TRUE(log.contains(Workbook(QStringLiteral("a.xlsx")) + QStringLiteral(" was converted into ") +
                           Pdf(QStringLiteral("a.pdf")) + QStringLiteral(" successfully")));
  EXPECT_FALSE(log.contains(Workbook(QStringLiteral("b.xlsx"))));
  EXPECT_FALSE(m_office.HasOffice());
}

// protected.xls and protected.xlsx in one list: each gets a PDF of its own, nobody is asked
// to replace the PDF the run wrote a moment ago, and the renamed row says why.
TEST_F(BatchJobRun, WorkbooksOfOneNameGetAPdfEach) {
  QFile::copy(QStringLiteral(TEST_SOURCE_DIR "/examples/inventory.xls"), Workbook(QStringLiteral("a.xls")));
  AnswerNoToEveryQuestion();
  std::vector<ListEntry> entries = {Entry(Workbook(QStringLiteral("a.xlsx")), FS_READY),
                                    Entry(Workbook(QStringLiteral("a.xls")), FS_READY)};
  EXPECT_EQ(Run(entries), BatchJob::Error::None);
  EXPECT_EQ(m_questions, QStringList());
  EXPECT_EQ(entries[0].status, FS_COMPLETED);
  EXPECT_EQ(entries[1].status, FS_COMPLETED);
  EXPECT_TRUE(entries[0].reason.contains(Pdf(QStringLiteral("a.xlsx.pdf"))))
      << entries[0].reason.toStdString();
  EXPECT_TRUE(Shell(QStringLiteral("pdftotext '%1' -").arg(Pdf(QStringLiteral("a.pdf"))))
                  .contains(QStringLiteral("Article")));
  EXPECT_EQ(PageCount(Pdf(QStringLiteral("a.xlsx.pdf"))), MULTIPAGE_PAGES);
}

TEST_F(BatchJobRun, DeclinedReplaceKeepsStatusAndWritesNoLogLine) {
  QFile existing(Pdf(QStringLiteral("a.pdf")));
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.write("keep me");
  existing.close();
  AnswerNoToEveryQuestion();
  std::vector<ListEntry> entries = {Entry(Workbook(QStringLiteral("a.xlsx")), FS_READY),
                                    Entry(Workbook(QStringLiteral("bad.xlsx")), FS_READY)};
  QFile::copy(kFixtures + QStringLiteral("corrupt.xlsx"), Workbook(QStringLiteral("bad.xlsx")));

  EXPECT_EQ(Run(entries), BatchJob::Error::None);

  EXPECT_EQ(m_questions,
            QStringList{QStringLiteral("Do you want to replace the file: ") + Pdf(QStringLiteral("a.pdf"))});
  EXPECT_EQ(entries[0].status, FS_READY);
  EXPECT_EQ(entries[1].status, FS_FAILED);
  QFile kept(Pdf(QStringLiteral("a.pdf")));
  kept.open(QIODevice::ReadOnly);
  EXPECT_EQ(kept.readAll(), QByteArray("keep me"));
  const QString log = LogText();
  EXPECT_FALSE(log.contains(Workbook(QStringLiteral("a.xlsx"))));
  EXPECT_TRUE(log.contains(Workbook(QStringLiteral("bad.xlsx")) +
                           QStringLiteral(" could not be converted into ") + Pdf(QStringLiteral("bad.pdf")) +
                           QStringLiteral(": ")));
}

TEST_F(BatchJobRun, StopRequestEndsTheWorkbookInProgress) {
  std::vector<ListEntry> entries = TwoReadyWorkbooks();
  m_stopAfterFirstStatus = true;

  EXPECT_EQ(Run(entries), BatchJob::Error::Stopped);

  // The stop reached the first workbook while it was converting: it keeps its status.
  EXPECT_EQ(entries[0].status, FS_READY);
  EXPECT_EQ(entries[1].status, FS_READY);
  EXPECT_EQ(QDir(m_out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
  EXPECT_FALSE(m_office.HasOffice());
}

// An office that died between entries is replaced: the run goes on with a fresh one.
// (A call into an office that dies during the call fails; the office layer's tests
// cover that.)
TEST_F(BatchJobRun, OfficeThatDiedIsReplacedBeforeTheNextEntry) {
  std::vector<ListEntry> entries = TwoReadyWorkbooks();
  QFile existing(Pdf(QStringLiteral("a.pdf")));
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.close();
  long killedGroup = 0;
  bool diedInTime = false;
  // The replace question of the first entry comes while the worker waits for the answer,
  // before anything is printed: the office is killed then, and the answer is Yes.
  ui::SetMessageScript([&](const platform::MessageRequest&) {
    killedGroup = m_office.ProcessGroupId();
    ::kill(-static_cast<pid_t>(killedGroup), SIGKILL);
    QDeadlineTimer deadline(10000);
    while (m_office.IsRunning() && !deadline.hasExpired()) QThread::msleep(20);
    diedInTime = !m_office.IsRunning();
    return platform::MessageAnswer::Yes;
  });

  EXPECT_EQ(Run(entries), BatchJob::Error::None);

  EXPECT_GT(killedGroup, 0);
  EXPECT_TRUE(diedInTime);
  EXPECT_EQ(::kill(-static_cast<pid_t>(killedGroup), 0), -1);
  EXPECT_EQ(entries[0].status, FS_COMPLETED);
  EXPECT_EQ(entries[1].status, FS_COMPLETED);
  EXPECT_TRUE(QFile::exists(Pdf(QStringLiteral("a.pdf"))));
  EXPECT_TRUE(QFile::exists(Pdf(QStringLiteral("b.pdf"))));
  EXPECT_FALSE(m_office.HasOffice());
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
