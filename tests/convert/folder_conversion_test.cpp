// A folder tree converted from one command line with the real office and engine.
#include "pdf_tools.h"
#include "process_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <signal.h>

#include <map>
#include <thread>

namespace {

// Both paths are set when the test is built, so the tests find the program and the fixtures from
// whatever folder they are started in.
const QString kProgram = QStringLiteral(GRIDSCRIBE_EXE);
const QString kSource = QStringLiteral(TEST_SOURCE_DIR);

// Each test gets a root of its own, with the input below tree/ and the output below out/, and
// starts the program with an environment made for that root. The tree holds four workbooks, one of
// them corrupt, so a full first run counts three converted and one failed.
class FolderConversion : public testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no run starts without a
    // root; TearDown still runs.
    ASSERT_TRUE(m_root.isValid());
    m_environment = ConversionEnvironment(m_root.path(), QStringLiteral(JOBCATCH_EXE));
    // Two levels, one name in two subfolders, a corrupt workbook, a text file, a link loop.
    QDir().mkpath(Tree(QStringLiteral("a/b")));
    QDir().mkpath(Tree(QStringLiteral("c")));
    QFile::copy(kSource + QStringLiteral("/tests/fixtures/multipage.xlsx"), Tree(QStringLiteral("one.xlsx")));
    // This workbook and the one in c share a base name, so an output that flattened the tree would
    // need same.pdf twice.
    QFile::copy(kSource + QStringLiteral("/examples/sales.xlsx"), Tree(QStringLiteral("a/same.xlsx")));
    QFile::copy(kSource + QStringLiteral("/examples/inventory.xls"), Tree(QStringLiteral("c/same.xls")));
    QFile::copy(kSource + QStringLiteral("/tests/fixtures/corrupt.xlsx"),
                Tree(QStringLiteral("a/b/bad.xlsx")));
    // The target is stored as written and resolves from the folder of the link: from tree/a/b,
    // ../.. is tree itself. A scan that followed it would meet the same workbooks again and again.
    QFile::link(QStringLiteral("../.."), Tree(QStringLiteral("a/b/loop")));
    QFile text(Tree(QStringLiteral("notes.txt")));
    // Opening for writing is enough to create the empty file. It is no workbook and appears in
    // none of the expected counts.
    text.open(QIODevice::WriteOnly);
  }
  // Runs after each test, while the root still exists, so every test also checks that its runs
  // left no office behind.
  void TearDown() override { EXPECT_EQ(LeftoverOffices(m_root.path()), QStringList()); }

  // An empty path gives the folder itself with a trailing slash, which is how the tests pass the
  // input folder; Out works the same way.
  QString Tree(const QString& path) const { return m_root.filePath(QStringLiteral("tree/") + path); }
  QString Text(const QString& pdf) const { return Shell(QStringLiteral("pdftotext '%1' -").arg(pdf)); }
  // The workbook of each --json line (its path made absolute from the root) and its status.
  std::multimap<QString, QString> Statuses(const QString& json) const {
    // A multimap keeps a workbook reported twice as two entries, which lets the tests tell once
    // from twice.
    std::multimap<QString, QString> statuses;
    for (const QString& line : json.split(u'\n', Qt::SkipEmptyParts)) {
      // A line that is not a JSON object gives an empty one here. It is then filed under the root
      // with an empty status instead of being dropped.
      const QJsonObject object = QJsonDocument::fromJson(line.toUtf8()).object();
      // The summary names no single workbook, and keeping it would add an entry to the totals.
      if (object.contains(QStringLiteral("summary"))) continue;
      const QString input = object.value(QStringLiteral("input")).toString();
      // An input of ./tree/one.xlsx becomes the root followed by /tree/one.xlsx, the same text
      // Tree gives, so reports from differently spelled runs meet under one key. An absolute input
      // is only cleaned.
      statuses.emplace(QDir::cleanPath(QDir(m_root.path()).absoluteFilePath(input)),
                       object.value(QStringLiteral("status")).toString());
    }
    return statuses;
  }
  // Must list the workbooks SetUp creates, the corrupt one included, as a test compares the number
  // of reports with its size.
  QStringList TreeWorkbooks() const {
    return {Tree(QStringLiteral("one.xlsx")), Tree(QStringLiteral("a/same.xlsx")),
            Tree(QStringLiteral("c/same.xls")), Tree(QStringLiteral("a/b/bad.xlsx"))};
  }
  QString Out(const QString& path) const { return m_root.filePath(QStringLiteral("out/") + path); }
  ProcessResult Convert(const QStringList& extra) {
    return RunProgram(
        kProgram,
        extra + QStringList{QStringLiteral("-i"), Tree(QString()), QStringLiteral("-o"), Out(QString())},
        m_environment, 600000);
  }

  QTemporaryDir m_root;
  QProcessEnvironment m_environment;
};

// Three runs share one output folder, and each builds on what the one before left: the first fills
// it, the second finds its PDFs there, the third replaces them.
TEST_F(FolderConversion, EveryWorkbookOfTheTreeIsConvertedIntoAMirroredTree) {
  // The claim a killed run left on one PDF holds no lock: it is taken over and removed.
  QDir().mkpath(Out(QString()));
  QFile stale(Out(QStringLiteral(".one.pdf.claim")));
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.close();
  const ProcessResult first = Convert({});
  EXPECT_EQ(first.exitCode, 254);  // the corrupt workbook
  EXPECT_TRUE(first.standardError.contains(Tree(QStringLiteral("a/b/bad.xlsx"))))
      << first.standardError.toStdString();
  EXPECT_TRUE(first.standardError.contains(QStringLiteral("3 converted, 1 failed, 0 kept")));
  // The exact page count shows that the whole workbook was converted; a count above zero would
  // also pass for a PDF cut short.
  EXPECT_EQ(PageCount(Out(QStringLiteral("one.pdf"))), MULTIPAGE_PAGES);
  EXPECT_GT(PageCount(Out(QStringLiteral("a/same.pdf"))), 0);
  EXPECT_GT(PageCount(Out(QStringLiteral("c/same.pdf"))), 0);
  // A PDF left by the failed workbook could be taken for a finished one by the next run, which
  // expects three kept and not four.
  EXPECT_FALSE(QFile::exists(Out(QStringLiteral("a/b/bad.pdf"))));
  EXPECT_FALSE(QFile::exists(Out(QStringLiteral(".one.pdf.claim"))));
  // One office per core, each on a private profile of its own.
  const QString profiles =
      m_environment.value(QStringLiteral("XDG_CACHE_HOME")) + QStringLiteral("/gridscribepro");
  EXPECT_TRUE(QFileInfo(profiles + QStringLiteral("/office-profile")).isDir());
  // Compares two truth values, so a machine that reports one core, or zero for unknown, must have
  // no second profile.
  EXPECT_EQ(QFileInfo(profiles + QStringLiteral("/office-profile-2")).isDir(),
            std::thread::hardware_concurrency() > 1);

  // Without -r the three finished PDFs stay, while the corrupt workbook has none and so is tried
  // and fails again.
  const ProcessResult again = Convert({});
  EXPECT_TRUE(again.standardError.contains(QStringLiteral("0 converted, 1 failed, 3 kept")));
  EXPECT_TRUE(again.standardError.contains(QStringLiteral("exists and was kept; use -r")));

  // With the corrupt workbook gone nothing can fail, so the last run has to end with exit code 0.
  QFile::remove(Tree(QStringLiteral("a/b/bad.xlsx")));
  const ProcessResult replaced = Convert({QStringLiteral("-r")});
  EXPECT_EQ(replaced.exitCode, 0) << replaced.standardError.toStdString();
  EXPECT_TRUE(replaced.standardError.contains(QStringLiteral("3 converted, 0 failed, 0 kept")));
}

// book.xls, book.xlsb and book.xlsx in one folder: three PDFs, each of its own workbook,
// the first in sorted order keeping book.pdf, and a line for each renamed one.
TEST_F(FolderConversion, WorkbooksOfOneNameGetAPdfEach) {
  const QString clash = m_root.filePath(QStringLiteral("clash"));
  QDir().mkpath(clash);
  QFile::copy(kSource + QStringLiteral("/examples/inventory.xls"), clash + QStringLiteral("/book.xls"));
  // The content is that of the multipage fixture, only the name ends in .xlsb; it gives this
  // workbook a text of its own to be recognised by.
  QFile::copy(kSource + QStringLiteral("/tests/fixtures/multipage.xlsx"),
              clash + QStringLiteral("/book.xlsb"));
  QFile::copy(kSource + QStringLiteral("/examples/sales.xlsx"), clash + QStringLiteral("/book.xlsx"));
  // No -o is given, and the PDFs are looked for beside the workbooks.
  const ProcessResult result =
      RunProgram(kProgram, {QStringLiteral("--json"), QStringLiteral("-i"), clash}, m_environment, 600000);
  EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
  // Each PDF is paired with words from its source workbook. Checking only that three files exist
  // would miss two PDFs made from the same workbook.
  const struct {
    const char* pdf;
    const char* text;
  } pdfs[] = {{"book.pdf", "Article"}, {"book.xlsb.pdf", "Quantity"}, {"book.xlsx.pdf", "Quarterly sales"}};
  for (const auto& pdf : pdfs) {
    EXPECT_TRUE(Text(clash + u'/' + QString::fromUtf8(pdf.pdf)).contains(QString::fromUtf8(pdf.text)))
        << pdf.pdf;
    // This name went to the first workbook, so no line about a renaming is expected for it.
    if (QString::fromUtf8(pdf.pdf) == QStringLiteral("book.pdf")) continue;
    // The two-argument form fills every %1 with the folder in one pass. For book.xlsb.pdf the line
    // says that name is used because book.pdf goes to book.xls.
    EXPECT_TRUE(
        result.standardError.contains(QStringLiteral("its PDF is %1/%2, as %1/book.pdf goes to %1/book.xls")
                                          .arg(clash, QString::fromUtf8(pdf.pdf))))
        << result.standardError.toStdString();
  }
  for (const auto& [input, status] : Statuses(result.standardOutput))
    EXPECT_EQ(status, QStringLiteral("converted")) << input.toStdString();
}

// Two folder runs over one tree into one output at once: each workbook is converted by one
// of them, and the other says it skipped it; every PDF is whole.
TEST_F(FolderConversion, TwoRunsAtOnceConvertEachWorkbookOnce) {
  QProcess runs[2];
  for (QProcess& run : runs) {
    run.setProcessEnvironment(m_environment);
    // Starting does not wait for the end, so both runs are under way before the loop below waits
    // for either.
    run.start(kProgram, {QStringLiteral("--json"), QStringLiteral("-i"), Tree(QString()),
                         QStringLiteral("-o"), Out(QString())});
  }
  std::multimap<QString, QString> statuses;
  for (QProcess& run : runs) {
    ASSERT_TRUE(run.waitForFinished(600000));
    // Merging into a multimap drops no equal keys, so a workbook reported by both runs keeps both
    // statuses.
    statuses.merge(Statuses(QString::fromUtf8(run.readAllStandardOutput())));
  }
  for (const QString& workbook : TreeWorkbooks()) {
    int converted = 0;
    // Walks the reports of one workbook from both runs. One converted and one skipped add up to 1;
    // the corrupt workbook must reach 0.
    for (auto [at, end] = statuses.equal_range(workbook); at != end; ++at)
      converted += at->second == "converted";
    EXPECT_EQ(converted, workbook.endsWith(QStringLiteral("bad.xlsx")) ? 0 : 1) << workbook.toStdString();
  }
  EXPECT_EQ(PageCount(Out(QStringLiteral("one.pdf"))), MULTIPAGE_PAGES);
  for (const QString& folder : {Out(QString()), Out(QStringLiteral("a")), Out(QStringLiteral("c"))})
    for (const QString& entry : FolderEntries(folder))
      EXPECT_FALSE(entry.endsWith(QStringLiteral(".part")) || entry.endsWith(QStringLiteral(".claim")))
          << entry.toStdString();
}

// The shares of a job array whose tasks spell the input folder differently still convert
// every workbook exactly once.
TEST_F(FolderConversion, SharesOfDifferentlySpelledFoldersCoverTheTreeOnce) {
  // The first two spellings are relative, so the program is started with the root as its working
  // folder.
  const QString spellings[] = {QStringLiteral("tree"), QStringLiteral("./tree/"), Tree(QString())};
  std::multimap<QString, QString> statuses;
  for (int share = 0; share < 3; ++share) {
    const ProcessResult result =
        RunProgram(kProgram,
                   {QStringLiteral("--json"), QStringLiteral("--shard"), QStringLiteral("%1/3").arg(share),
                    QStringLiteral("-i"), spellings[share], QStringLiteral("-o"), Out(QString())},
                   m_environment, 600000, m_root.path());
    // The exit code is not compared, since the share that gets the corrupt workbook fails by
    // design.
    ASSERT_TRUE(result.finished);
    statuses.merge(Statuses(result.standardOutput));
  }
  for (const QString& workbook : TreeWorkbooks())
    EXPECT_EQ(statuses.count(QDir::cleanPath(workbook)), 1u) << workbook.toStdString();
  // The loop above would not notice a report under an unexpected path; the equal total does.
  EXPECT_EQ(statuses.size(), size_t(TreeWorkbooks().size()));
}

TEST_F(FolderConversion, InterruptEndsTheRunAndLeavesNoPartialPdf) {
  QProcess run;
  run.setProcessEnvironment(m_environment);
  run.start(kProgram, {QStringLiteral("-i"), Tree(QString()), QStringLiteral("-o"), Out(QString())});
  ASSERT_TRUE(run.waitForStarted());
  // Waits up to 600 times 50 ms, 30 seconds, for the first output subfolder, so that the signal
  // meets a run already at work on its output and not one still starting.
  for (int i = 0; i < 600 && !QFile::exists(Out(QStringLiteral("a"))); ++i) QThread::msleep(50);
  ::kill(static_cast<pid_t>(run.processId()), SIGINT);
  // The limit is 20 seconds against ten minutes elsewhere: an interrupted run has to stop soon,
  // not finish the tree first.
  ASSERT_TRUE(run.waitForFinished(20000));
  // By shell convention 130 is 128 plus 2, the number of SIGINT.
  EXPECT_EQ(run.exitCode(), 130);
  for (const QString& folder : {Out(QString()), Out(QStringLiteral("a")), Out(QStringLiteral("c"))})
    for (const QString& entry : FolderEntries(folder))
      EXPECT_FALSE(entry.endsWith(QStringLiteral(".part"))) << entry.toStdString();
  // The offices' temporary files went with them.
  EXPECT_EQ(OfficeTemporaryLeftovers(m_environment.value(QStringLiteral("TMPDIR"))), QStringList());
}

}  // namespace
