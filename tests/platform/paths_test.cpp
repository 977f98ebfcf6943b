/*
 * Checks the path helpers against real folders made afresh in each test that needs them, so the
 * results come from the file system and not from fixed paths. The plain tests cover joining, the
 * program and help folders, and the writable and readable probes. The fixture further down points
 * TMPDIR at its own folder first, because the private temporary folder is looked up under it.
 */
#include "platform/paths.h"
#include "process_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

TEST(Paths, AddTrailingBackslashAddsExactlyOneSeparator) {
  EXPECT_EQ(AddTrailingBackslash(QStringLiteral("/out/")), QStringLiteral("/out/"));
  EXPECT_EQ(AddTrailingBackslash(QStringLiteral("/out")), QStringLiteral("/out/"));
  // An empty path turns into the root folder, not the current one.
  EXPECT_EQ(AddTrailingBackslash(QString()), QStringLiteral("/"));
}

TEST(Paths, ProgramFolderHoldsThisExecutable) {
  const QString folder = GetProgramFolder();
  EXPECT_FALSE(folder.endsWith(u'/'));
  // Tied to the name of this test program: renaming the executable breaks the check.
  EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/platform_paths_test")));
}

// Help pages beside the program (a build) or in share/gridscribe (an installation).
TEST(Paths, ModuleFolderIsWhereTheHelpIs) {
  QTemporaryDir root;
  const QString build = root.filePath(QStringLiteral("build"));
  const QString installed = root.filePath(QStringLiteral("usr"));
  ASSERT_TRUE(QDir().mkpath(build + QStringLiteral("/help")));
  ASSERT_TRUE(QDir().mkpath(installed + QStringLiteral("/bin")));
  ASSERT_TRUE(QDir().mkpath(installed + QStringLiteral("/share/gridscribe/help")));
  // A third layout with no help in either place, for which the program's folder itself comes back.
  ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("bare/bin"))));
  EXPECT_EQ(DataFolderFor(build), build);
  EXPECT_EQ(DataFolderFor(installed + QStringLiteral("/bin")),
            installed + QStringLiteral("/share/gridscribe"));
  EXPECT_EQ(DataFolderFor(root.filePath(QStringLiteral("bare/bin"))),
            root.filePath(QStringLiteral("bare/bin")));
}

TEST(Paths, WritableFolderTestLeavesNothingBehind) {
  QTemporaryDir dir;
  EXPECT_TRUE(IsFolderWritable(dir.path()));
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
  EXPECT_FALSE(IsFolderWritable(dir.filePath(QStringLiteral("missing"))));
}

TEST(Paths, FileExistsNeedsAReadableFile) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("a.xlsx"));
  EXPECT_FALSE(FileExists(file));
  // The temporary QFile closes at the end of the statement and leaves an empty file: zero bytes
  // are enough to exist.
  QFile(file).open(QIODevice::WriteOnly);
  EXPECT_TRUE(FileExists(file));
  EXPECT_FALSE(FileExists(dir.path()));  // a folder is no workbook
}

class PrivateTempFolder : public testing::Test {
 protected:
  void SetUp() override {
    m_saved = qgetenv("TMPDIR");
    qputenv("TMPDIR", m_root.path().toLocal8Bit());
    // For user id 1000 this is gridscribe-1000 under the test's own folder, without the closing
    // slash that GetTempFolder adds.
    m_expected = m_root.path() + QStringLiteral("/gridscribe-") + QString::number(geteuid());
  }
  void TearDown() override { qputenv("TMPDIR", m_saved); }

  QTemporaryDir m_root;
  QByteArray m_saved;
  QString m_expected;
};

TEST_F(PrivateTempFolder, IsCreatedForTheUserOnly) {
  EXPECT_EQ(GetTempFolder(), m_expected + u'/');
  EXPECT_EQ(QFileInfo(m_expected).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
            QFile::Permissions());
}

TEST_F(PrivateTempFolder, IsRefusedWhenItIsALinkOrOpenToOthers) {
  QDir().mkpath(m_root.filePath(QStringLiteral("elsewhere")));
  // The link leads to a real folder, so a refusal is due to the link and not to a missing target.
  ASSERT_TRUE(QFile::link(m_root.filePath(QStringLiteral("elsewhere")), m_expected));
  EXPECT_EQ(GetTempFolder(), QString());

  // Removes the link, not the folder behind it. Were it left, mkpath would accept the linked
  // folder and the second refusal would again be about the link.
  QFile::remove(m_expected);
  QDir().mkpath(m_expected);
  // Each hex digit is one class of user in Qt's flags, and 7 is read, write and execute.
  QFile::setPermissions(m_expected, QFile::Permissions(0x7777));
  EXPECT_EQ(GetTempFolder(), QString());
}

}  // namespace
