// Command-line runs on a server: runs of one user side by side, each workbook bounded in
// time, a folder split into shares; with the real office and engine.
#include "pdf_tools.h"
#include "process_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <vector>

namespace {

const QString kProgram = QStringLiteral(GRIDSCRIBE_EXE);
const QString kSource = QStringLiteral(TEST_SOURCE_DIR);
const QString kGenerator = kSource + QStringLiteral("/tests/fixtures/make_large_workbook.py");
constexpr int kRowsPerPage = 54;
// Far beyond what a conversion of these workbooks takes: only a hang runs into it.
constexpr int kHangLimitMs = 600000;

class RunBounds : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_root.isValid());
    m_environment = ConversionEnvironment(m_root.path(), QStringLiteral(JOBCATCH_EXE));
    m_private = m_environment.value(QStringLiteral("TMPDIR")) + QStringLiteral("/gridscribe-") +
                QString::number(geteuid());
  }
  void TearDown() override { EXPECT_EQ(LeftoverOffices(m_root.path()), QStringList()); }

  QString Path(const QString& relative) const { return m_root.filePath(relative); }
  QString Copy(const QString& source, const QString& relative) const {
    QDir().mkpath(QFileInfo(Path(relative)).absolutePath());
    QFile::copy(kSource + u'/' + source, Path(relative));
    return Path(relative);
  }
  QString LargeWorkbook(const QString& relative, int pages) const {
    QDir().mkpath(QFileInfo(Path(relative)).absolutePath());
    Shell(
        QStringLiteral("python3 '%1' %2 '%3'").arg(kGenerator).arg(pages * kRowsPerPage).arg(Path(relative)));
    return Path(relative);
  }
  ProcessResult Run(const QStringList& arguments) {
    return RunProgram(kProgram, arguments, m_environment, kHangLimitMs);
  }
  // Starts every command line at once, then waits for all of them.
  std::vector<ProcessResult> RunTogether(const QList<QStringList>& commandLines) {
    std::vector<std::unique_ptr<QProcess>> processes;
    for (const QStringList& arguments : commandLines) {
      processes.push_back(std::make_unique<QProcess>());
      processes.back()->setProcessEnvironment(m_environment);
      processes.back()->start(kProgram, arguments);
    }
    std::vector<ProcessResult> results;
    for (auto& process : processes) {
      ProcessResult result;
      result.finished = process->waitForFinished(kHangLimitMs);
      if (!result.finished) process->kill();
      result.exitCode = process->exitCode();
      result.standardError = QString::fromUtf8(process->readAllStandardError());
      results.push_back(result);
    }
    return results;
  }
  // The private folder may hold the log; a print job or anything else is a leftover.
  QStringList PrivateLeftovers() const {
    QStringList left = FolderEntries(m_private);
    left.removeAll(QStringLiteral("gridscribepro"));
    return left;
  }

  QTemporaryDir m_root;
  QProcessEnvironment m_environment;
  QString m_private;
};

// Two conversions of one user started at once (xargs -P, two cron jobs) both succeed, each
// with an office of its own; so do two folder runs, each converting its share of one tree.
TEST_F(RunBounds, RunsOfOneUserGoOnSideBySide) {
  const QString sales = Copy(QStringLiteral("examples/sales.xlsx"), QStringLiteral("sales.xlsx"));
  const QString multipage =
      Copy(QStringLiteral("tests/fixtures/multipage.xlsx"), QStringLiteral("multipage.xlsx"));
  const std::vector<ProcessResult> single = RunTogether(
      {{sales, Path(QStringLiteral("sales.pdf"))}, {multipage, Path(QStringLiteral("multipage.pdf"))}});
  for (const ProcessResult& result : single) {
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
  }
  EXPECT_GT(PageCount(Path(QStringLiteral("sales.pdf"))), 0);
  EXPECT_EQ(PageCount(Path(QStringLiteral("multipage.pdf"))), MULTIPAGE_PAGES);
  const QString profiles =
      m_environment.value(QStringLiteral("XDG_CACHE_HOME")) + QStringLiteral("/gridscribepro");
  EXPECT_TRUE(QFileInfo(profiles + QStringLiteral("/office-profile-2")).isDir());

  const QStringList tree = {QStringLiteral("a.xlsx"), QStringLiteral("b/c.xls"), QStringLiteral("b/d/e.xlsx"),
                            QStringLiteral("Zürich/f.xlsx"), QStringLiteral("g h.xlsx")};
  for (const QString& workbook : tree)
    Copy(workbook.endsWith(QStringLiteral(".xls")) ? QStringLiteral("examples/inventory.xls")
                                                   : QStringLiteral("examples/sales.xlsx"),
         QStringLiteral("tree/") + workbook);
  const QStringList folderRun = {QStringLiteral("-i"), Path(QStringLiteral("tree")), QStringLiteral("-o"),
                                 Path(QStringLiteral("pdfs"))};
  const std::vector<ProcessResult> shares =
      RunTogether({folderRun + QStringList{QStringLiteral("--shard"), QStringLiteral("0/2")},
                   folderRun + QStringList{QStringLiteral("--shard"), QStringLiteral("1/2")}});
  int converted = 0;
  for (const ProcessResult& result : shares) {
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    const auto summary =
        QRegularExpression(QStringLiteral("(\\d+) converted, 0 failed, 0 kept")).match(result.standardError);
    ASSERT_TRUE(summary.hasMatch()) << result.standardError.toStdString();
    converted += summary.captured(1).toInt();
  }
  EXPECT_EQ(converted, tree.size());  // each workbook by one of the two runs
  for (QString workbook : tree) {
    workbook = workbook.left(workbook.lastIndexOf(u'.')) + QStringLiteral(".pdf");
    EXPECT_GT(PageCount(Path(QStringLiteral("pdfs/") + workbook)), 0) << workbook.toStdString();
  }
  EXPECT_EQ(PrivateLeftovers(), QStringList());
}

// --timeout: a workbook that takes longer fails with a reason that says so, its office and
// engine are ended and nothing half-written is left; a folder run goes on with the next
// workbook in a fresh office.
TEST_F(RunBounds, TimeoutEndsTheWorkbookAndTheRunGoesOn) {
  const QString large = LargeWorkbook(QStringLiteral("books/large.xlsx"), 3000);
  const QString small = Copy(QStringLiteral("examples/sales.xlsx"), QStringLiteral("books/small.xlsx"));
  // Ample for the small workbook even on a busy machine; the large one takes far longer.
  constexpr char kTimeout[] = "15";

  const ProcessResult single = Run(
      {QStringLiteral("--timeout"), QString::fromLatin1(kTimeout), large, Path(QStringLiteral("large.pdf"))});
  ASSERT_TRUE(single.finished);
  EXPECT_EQ(single.exitCode, 254);
  EXPECT_TRUE(single.standardError.contains(QStringLiteral("timed out after 15 s")))
      << single.standardError.toStdString();
  EXPECT_FALSE(QFile::exists(Path(QStringLiteral("large.pdf"))));
  EXPECT_EQ(LeftoverOffices(m_root.path()), QStringList());

  const ProcessResult folder =
      Run({QStringLiteral("--timeout"), QString::fromLatin1(kTimeout), QStringLiteral("-i"),
           Path(QStringLiteral("books")), QStringLiteral("-o"), Path(QStringLiteral("pdfs"))});
  ASSERT_TRUE(folder.finished);
  EXPECT_EQ(folder.exitCode, 254);
  EXPECT_TRUE(folder.standardError.contains(large)) << folder.standardError.toStdString();
  EXPECT_TRUE(folder.standardError.contains(QStringLiteral("timed out after 15 s")));
  EXPECT_TRUE(folder.standardError.contains(QStringLiteral("1 converted, 1 failed, 0 kept")));
  EXPECT_GT(PageCount(Path(QStringLiteral("pdfs/small.pdf"))), 0);
  EXPECT_EQ(FolderEntries(Path(QStringLiteral("pdfs"))), QStringList{QStringLiteral("small.pdf")});
  EXPECT_EQ(PrivateLeftovers(), QStringList());
}

// Values the switches cannot use are refused before anything starts.
TEST_F(RunBounds, BadTimeoutsAndSharesAreRefused) {
  const QString sales = Copy(QStringLiteral("examples/sales.xlsx"), QStringLiteral("sales.xlsx"));
  QDir().mkpath(Path(QStringLiteral("tree")));
  const QString tree = Path(QStringLiteral("tree"));
  const QList<QStringList> refused = {
      {QStringLiteral("--timeout"), QStringLiteral("0"), sales},
      {QStringLiteral("--timeout"), QStringLiteral("-5"), sales},
      {QStringLiteral("--timeout"), QStringLiteral("ten"), sales},
      {QStringLiteral("--timeout"), QStringLiteral("1.5"), sales},
      {QStringLiteral("--shard"), QStringLiteral("2/2"), QStringLiteral("-i"), tree},
      {QStringLiteral("--shard"), QStringLiteral("1"), QStringLiteral("-i"), tree},
      {QStringLiteral("--shard"), QStringLiteral("0/2"), sales},
      {QStringLiteral("-i"), tree, QStringLiteral("--shard")},
  };
  for (const QStringList& arguments : refused) {
    const ProcessResult result = Run(arguments);
    EXPECT_EQ(result.exitCode, 253) << arguments.join(u' ').toStdString();
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("sales.pdf"))));
  }
  // A share with no workbook in it is no failure.
  const ProcessResult empty =
      Run({QStringLiteral("--shard"), QStringLiteral("3/5"), QStringLiteral("-i"), tree});
  EXPECT_EQ(empty.exitCode, 0) << empty.standardError.toStdString();
}

}  // namespace
