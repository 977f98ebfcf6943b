// A folder tree converted from one command line with the real office and engine.
#include "pdf_tools.h"
#include "process_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <signal.h>

#include <thread>

namespace {

const QString kProgram = QStringLiteral(GRIDSCRIBE_EXE);
const QString kSource = QStringLiteral(TEST_SOURCE_DIR);

class FolderConversion : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_root.isValid());
    m_environment = ConversionEnvironment(m_root.path(), QStringLiteral(JOBCATCH_EXE));
    // Two levels, one name in two subfolders, a corrupt workbook, a text file, a link loop.
    QDir().mkpath(Tree(QStringLiteral("a/b")));
    QDir().mkpath(Tree(QStringLiteral("c")));
    QFile::copy(kSource + QStringLiteral("/tests/fixtures/multipage.xlsx"), Tree(QStringLiteral("one.xlsx")));
    QFile::copy(kSource + QStringLiteral("/examples/sales.xlsx"), Tree(QStringLiteral("a/same.xlsx")));
    QFile::copy(kSource + QStringLiteral("/examples/inventory.xls"), Tree(QStringLiteral("c/same.xls")));
    QFile::copy(kSource + QStringLiteral("/tests/fixtures/corrupt.xlsx"),
                Tree(QStringLiteral("a/b/bad.xlsx")));
    QFile::link(QStringLiteral("../.."), Tree(QStringLiteral("a/b/loop")));
    QFile text(Tree(QStringLiteral("notes.txt")));
    text.open(QIODevice::WriteOnly);
  }
  void TearDown() override { EXPECT_EQ(LeftoverOffices(m_root.path()), QStringList()); }

  QString Tree(const QString& path) const { return m_root.filePath(QStringLiteral("tree/") + path); }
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

TEST_F(FolderConversion, EveryWorkbookOfTheTreeIsConvertedIntoAMirroredTree) {
  const ProcessResult first = Convert({});
  EXPECT_EQ(first.exitCode, 254);  // the corrupt workbook
  EXPECT_TRUE(first.standardError.contains(Tree(QStringLiteral("a/b/bad.xlsx"))))
      << first.standardError.toStdString();
  EXPECT_TRUE(first.standardError.contains(QStringLiteral("3 converted, 1 failed, 0 kept")));
  EXPECT_EQ(PageCount(Out(QStringLiteral("one.pdf"))), MULTIPAGE_PAGES);
  EXPECT_GT(PageCount(Out(QStringLiteral("a/same.pdf"))), 0);
  EXPECT_GT(PageCount(Out(QStringLiteral("c/same.pdf"))), 0);
  EXPECT_FALSE(QFile::exists(Out(QStringLiteral("a/b/bad.pdf"))));
  // One office per core, each on a private profile of its own.
  const QString profiles =
      m_environment.value(QStringLiteral("XDG_CACHE_HOME")) + QStringLiteral("/gridscribepro");
  EXPECT_TRUE(QFileInfo(profiles + QStringLiteral("/office-profile")).isDir());
  EXPECT_EQ(QFileInfo(profiles + QStringLiteral("/office-profile-2")).isDir(),
            std::thread::hardware_concurrency() > 1);

  const ProcessResult again = Convert({});
  EXPECT_TRUE(again.standardError.contains(QStringLiteral("0 converted, 1 failed, 3 kept")));
  EXPECT_TRUE(again.standardError.contains(QStringLiteral("exists and was kept; use -r")));

  QFile::remove(Tree(QStringLiteral("a/b/bad.xlsx")));
  const ProcessResult replaced = Convert({QStringLiteral("-r")});
  EXPECT_EQ(replaced.exitCode, 0) << replaced.standardError.toStdString();
  EXPECT_TRUE(replaced.standardError.contains(QStringLiteral("3 converted, 0 failed, 0 kept")));
}

TEST_F(FolderConversion, InterruptEndsTheRunAndLeavesNoPartialPdf) {
  QProcess run;
  run.setProcessEnvironment(m_environment);
  run.start(kProgram, {QStringLiteral("-i"), Tree(QString()), QStringLiteral("-o"), Out(QString())});
  ASSERT_TRUE(run.waitForStarted());
  for (int i = 0; i < 600 && !QFile::exists(Out(QStringLiteral("a"))); ++i) QThread::msleep(50);
  ::kill(static_cast<pid_t>(run.processId()), SIGINT);
  ASSERT_TRUE(run.waitForFinished(20000));
  EXPECT_EQ(run.exitCode(), 130);
  for (const QString& folder : {Out(QString()), Out(QStringLiteral("a")), Out(QStringLiteral("c"))})
    for (const QString& entry : FolderEntries(folder))
      EXPECT_FALSE(entry.endsWith(QStringLiteral(".part"))) << entry.toStdString();
  // The offices' temporary files went with them.
  EXPECT_EQ(OfficeTemporaryLeftovers(m_environment.value(QStringLiteral("TMPDIR"))), QStringList());
}

}  // namespace
