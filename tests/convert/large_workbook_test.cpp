// A workbook of hundreds of pages, made on demand, converted by the real program; and
// interrupted or killed runs leaving nothing behind.
#include "pdf_tools.h"
#include "process_env.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

namespace {

const QString kProgram = QStringLiteral(GRIDSCRIBE_EXE);
const QString kGenerator = QStringLiteral(TEST_SOURCE_DIR "/tests/fixtures/make_large_workbook.py");
// The generator prints 54 rows to a page with the fonts the setup installs.
constexpr int kRowsPerPage = 54;

class LargeWorkbook : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_root.isValid());
    m_environment = ConversionEnvironment(m_root.path(), QStringLiteral(JOBCATCH_EXE));
    m_private = m_environment.value(QStringLiteral("TMPDIR")) + QStringLiteral("/gridscribe-") +
                QString::number(geteuid());
  }
  void TearDown() override { EXPECT_EQ(LeftoverOffices(m_root.path()), QStringList()); }

  QString MakeWorkbook(int pages, const QString& extra = QString()) {
    const QString path = m_root.filePath(QStringLiteral("large.xlsx"));
    Shell(
        QStringLiteral("python3 '%1' %2 '%3' %4").arg(kGenerator).arg(pages * kRowsPerPage).arg(path, extra));
    return path;
  }
  // The private folder may hold the log; a print job or anything else is a leftover.
  QStringList PrivateLeftovers() const {
    QStringList left = FolderEntries(m_private);
    left.removeAll(QStringLiteral("gridscribepro"));
    return left;
  }
  // A print job grows in the first office's folder ("temp0001.ps", or "temp0001.range1.pdf"
  // for the first range of a long workbook).
  bool Printing() const {
    for (const QFileInfo& file : QDir(m_private + QStringLiteral("/office-1")).entryInfoList(QDir::Files)) {
      const QString name = file.fileName();
      if (name.startsWith(QStringLiteral("temp0001")) && !name.contains(QStringLiteral(".part")) &&
          file.size() > 0)
        return true;
    }
    return false;
  }
  // The engine writes into the new PDF (".large.pdf.XXXXXX.part"), or, for a long job, into
  // the parts it is distilled in ("temp0001.part1.pdf" in the private folder).
  bool Distilling() const {
    for (const QString& folder :
         {m_root.filePath(QStringLiteral("out")), m_private, m_private + QStringLiteral("/office-1")}) {
      for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Hidden | QDir::Files))
        if (file.fileName().contains(QStringLiteral(".part")) && file.size() > 0) return true;
    }
    return false;
  }
  // Converts the workbook into out/large.pdf and gives that path.
  QString Convert(const QString& workbook, const QStringList& options = {}) {
    QDir().mkpath(m_root.filePath(QStringLiteral("out")));
    const QString pdf = m_root.filePath(QStringLiteral("out/large.pdf"));
    const ProcessResult result = RunProgram(kProgram,
                                            options + QStringList{QStringLiteral("-r"), QStringLiteral("-i"),
                                                                  workbook, QStringLiteral("-o"), pdf},
                                            m_environment, 600000);
    EXPECT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    return pdf;
  }
  QString PageText(const QString& pdf, int page) const {
    return Shell(QStringLiteral("pdftotext -f %1 -l %1 '%2' -").arg(page).arg(pdf));
  }
  QStringList OutputLeftovers() const { return FolderEntries(m_root.filePath(QStringLiteral("out"))); }

  QTemporaryDir m_root;
  QProcessEnvironment m_environment;
  QString m_private;
};

// Long jobs are distilled in page ranges side by side and joined: every page is in its place.
TEST_F(LargeWorkbook, ConvertsEveryPageAndLeavesNoTemporaryFile) {
  const QString pdf = Convert(MakeWorkbook(300));
  EXPECT_EQ(PageCount(pdf), 300);
  for (const int page : {1, 150, 151, 300}) {
    EXPECT_TRUE(PageText(pdf, page).contains(QStringLiteral("Line %1 ").arg(page * kRowsPerPage))) << page;
  }
  EXPECT_TRUE(
      Shell(QStringLiteral("qpdf --check '%1'").arg(pdf)).contains(QStringLiteral("No syntax or stream")));
  // The joined whole has its sheet's bookmark, showing the first page.
  const QString outline = Shell(QStringLiteral("qpdf --json --json-key=outlines '%1'").arg(pdf));
  EXPECT_TRUE(outline.contains(QStringLiteral("\"title\": \"Ledger\""))) << outline.toStdString();
  EXPECT_TRUE(outline.contains(QStringLiteral("\"destpageposfrom1\": 1,"))) << outline.toStdString();
  EXPECT_EQ(PrivateLeftovers(), QStringList());
  EXPECT_EQ(OutputLeftovers(), QStringList{QStringLiteral("large.pdf")});
}

// "office" in a font whose "ffi" is one glyph: the words stay searchable in a long job too.
// Page content asked for uncompressed stays so in the joined whole.
TEST_F(LargeWorkbook, LigaturesStaySearchableInALongJob) {
  const QString pdf = Convert(MakeWorkbook(300, QStringLiteral("--ligatures")),
                              {QStringLiteral("--set"), QStringLiteral("bCompressText=FALSE")});
  const QString firstContents = Shell(
      QStringLiteral(
          "qpdf --show-object=$(qpdf --json --json-key=pages '%1' | python3 -c "
          "'import json, sys; print(json.load(sys.stdin)[\"pages\"][0][\"contents\"][0].split()[0])') '%1'")
          .arg(pdf));
  EXPECT_TRUE(firstContents.contains(QStringLiteral("/Length"))) << firstContents.toStdString();
  EXPECT_FALSE(firstContents.contains(QStringLiteral("/Filter"))) << firstContents.toStdString();
  const int pages = PageCount(pdf);
  EXPECT_GE(pages, 300);
  for (const int page : {1, pages}) {
    const QString text = PageText(pdf, page);
    EXPECT_TRUE(text.contains(QStringLiteral(" office\n"))) << page << text.left(200).toStdString();
  }
  EXPECT_TRUE(PageText(pdf, pages).contains(QStringLiteral("Line %1 ").arg(300 * kRowsPerPage)));
}

// A termination request while the office prints, and an interrupt while the engine
// distils: the office and the engine end, and no job, partial PDF or old PDF loss remains.
TEST_F(LargeWorkbook, InterruptedRunsLeaveNothingBehind) {
  const QString workbook = MakeWorkbook(400);
  QDir().mkpath(m_root.filePath(QStringLiteral("out")));
  const QString pdf = m_root.filePath(QStringLiteral("out/large.pdf"));
  struct Case {
    int signal;
    const char* phase;  // what the program is doing when the signal comes
  };
  for (const Case c : {Case{SIGTERM, "Printing"}, Case{SIGINT, "Distilling"}}) {
    SCOPED_TRACE(c.phase);
    QFile::remove(pdf);
    QProcess run;
    run.setProcessEnvironment(m_environment);
    run.start(kProgram, {QStringLiteral("-i"), workbook, QStringLiteral("-o"), pdf});
    ASSERT_TRUE(run.waitForStarted());
    for (int i = 0; i < 1200; ++i) {
      const bool reached = c.signal == SIGTERM ? Printing() : Distilling();
      if (reached) break;
      QThread::msleep(100);
    }
    ::kill(static_cast<pid_t>(run.processId()), c.signal);
    ASSERT_TRUE(run.waitForFinished(10000));
    EXPECT_EQ(run.exitCode(), 128 + c.signal) << run.readAllStandardError().toStdString();
    EXPECT_EQ(PrivateLeftovers(), QStringList());
    EXPECT_EQ(OutputLeftovers(), QStringList());
    EXPECT_EQ(LeftoverOffices(m_root.path()), QStringList());
  }
}

// Jobs of every office of a folder run and the parts of a long job.
TEST_F(LargeWorkbook, StaleJobsOfAKilledRunAreRemovedAtStart) {
  QDir().mkpath(m_private);
  QFile::setPermissions(m_private, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const QStringList stale{QStringLiteral("temp0001.ps"), QStringLiteral("temp0002.ps"),
                          QStringLiteral("temp0001.part2.pdf")};
  for (const QString& name : stale) {
    QFile file(m_private + u'/' + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("left by a killed run");
  }
  // Any conversion run clears them first, even one whose workbook is missing.
  RunProgram(kProgram, {QStringLiteral("-i"), m_root.path() + QStringLiteral("/missing.xlsx")}, m_environment,
             60000);
  EXPECT_EQ(PrivateLeftovers(), QStringList());
}

}  // namespace
