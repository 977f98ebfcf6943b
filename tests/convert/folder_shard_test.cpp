// The partition of a folder run into shares: every workbook in exactly one, the same for
// every run whatever the input folder's spelling, by the documented hash.
#include "convert/folder_shard.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Makes 27 path strings and no files, for a folder given without a trailing slash. The twelve
// sales.xls differ only in their folder, so a share chosen by file name alone would put them all
// together; the last three bring in non-ASCII letters and spaces.
QStringList TreeOf(const QString& folder) {
  QStringList paths;
  for (int i = 0; i < 12; ++i) paths << QStringLiteral("%1/book%2.xlsx").arg(folder).arg(i);
  for (int i = 0; i < 12; ++i) paths << QStringLiteral("%1/2026/q%2/sales.xls").arg(folder).arg(i);
  paths << folder + QStringLiteral("/Zürich/Übersicht.xlsx") << folder + QStringLiteral("/東京/帳簿.xlsb")
        << folder + QStringLiteral("/with space/a b.xltx");
  return paths;
}

TEST(FolderShard, EveryWorkbookIsInExactlyOneShare) {
  const QString folder = QStringLiteral("/data/books");
  const QStringList workbooks = TreeOf(folder);
  // A count of 1 is the border case: its only share must be the whole tree.
  for (int count = 1; count <= 5; ++count) {
    QStringList covered;
    for (int index = 0; index < count; ++index) {
      const QStringList share = WorkbooksOfShard(workbooks, folder, {index, count});
      for (const QString& workbook : share)
        EXPECT_FALSE(covered.contains(workbook)) << count << ": " << workbook.toStdString();
      covered << share;
    }
    // The shares were appended one after another, not in tree order, so both lists are sorted
    // before they are compared. Equality shows that no workbook was left out, and the check above
    // that none came twice.
    covered.sort();
    QStringList all = workbooks;
    all.sort();
    EXPECT_EQ(covered, all) << "N=" << count;
  }
}

TEST(FolderShard, ShareDependsOnThePathBelowTheInputFolderOnly) {
  // Another mount point, a trailing slash, a dot: the same relative paths, the same shares.
  const QStringList here = TreeOf(QStringLiteral("/data/books"));
  for (const QString& folder : {QStringLiteral("/mnt/share/books/"), QStringLiteral("/data/./books")}) {
    // The paths are built from the cleaned folder, since TreeOf adds its own slash, but the folder
    // goes to WorkbooksOfShard as spelled, which therefore has to cope with the slash and the dot.
    const QStringList there = TreeOf(QDir::cleanPath(folder));
    for (int index = 0; index < 3; ++index) {
      QStringList a = WorkbooksOfShard(here, QStringLiteral("/data/books"), {index, 3});
      QStringList b = WorkbooksOfShard(there, folder, {index, 3});
      // Cuts both lists down to the part below the folder, so /data/books/book0.xlsx becomes
      // book0.xlsx. The other folder has no trailing slash once cleaned, hence the one added for
      // the separator.
      for (QString& path : a) path = path.mid(QStringLiteral("/data/books/").size());
      for (QString& path : b) path = path.mid(QDir::cleanPath(folder).size() + 1);
      EXPECT_EQ(a, b) << folder.toStdString();
    }
  }
}

// The spellings of one input folder that a job array's tasks were seen to mix, each with
// the workbook path a scan of it gives: all the same path below the folder.
TEST(FolderShard, ShardPathIsTheSameForEverySpellingOfTheInputFolder) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const QString real = root.filePath(QStringLiteral("real"));
  ASSERT_TRUE(QDir().mkpath(real + QStringLiteral("/in/sub")));
  ASSERT_TRUE(QFile::link(real, root.filePath(QStringLiteral("link"))));
  // The current folder belongs to the whole process, so it is kept here and put back at the end.
  // The checks in between are EXPECT and not ASSERT, which would return before that.
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(real));
  const QString inputs[] = {QStringLiteral("in"),
                            QStringLiteral("./in"),
                            QStringLiteral("in/"),
                            QStringLiteral("./in/"),
                            real + QStringLiteral("/in"),
                            root.filePath(QStringLiteral("link/in")),
                            root.filePath(QStringLiteral("link/./in/"))};
  for (const QString& input : inputs) {
    // Joins as a scan would, without doubling a slash: ./in gives ./in/sub/book.xlsx, and in/
    // gives in/sub/book.xlsx.
    const QString folder = input.endsWith(u'/') ? input : input + u'/';
    EXPECT_EQ(ShardPath(folder + QStringLiteral("sub/book.xlsx"), input).toStdString(), "sub/book.xlsx")
        << input.toStdString();
    EXPECT_EQ(ShardPath(folder + QStringLiteral("top.xls"), input).toStdString(), "top.xls")
        << input.toStdString();
    // The share of each spelling is that of the others.
    const QStringList tree = {folder + QStringLiteral("sub/book.xlsx"), folder + QStringLiteral("top.xls")};
    // Only the sizes are compared, because the paths in the two lists are spelled differently.
    for (int index = 0; index < 2; ++index)
      EXPECT_EQ(
          WorkbooksOfShard(tree, input, {index, 2}).size(),
          WorkbooksOfShard({real + QStringLiteral("/in/sub/book.xlsx"), real + QStringLiteral("/in/top.xls")},
                           real + QStringLiteral("/in"), {index, 2})
              .size())
          << input.toStdString();
  }
  QDir::setCurrent(before);
}

// Tasks on different machines agree on the shares only if the hash never changes, so it is pinned
// to known FNV-1a values; empty input gives the starting value itself.
TEST(FolderShard, HashIsFnv1a64OfTheUtf8RelativePath) {
  EXPECT_EQ(Fnv1a64(""), 0xcbf29ce484222325ULL);
  EXPECT_EQ(Fnv1a64("a"), 0xaf63dc4c8601ec8cULL);
  EXPECT_EQ(Fnv1a64("foobar"), 0x85944171f73967e8ULL);
  const QString relative = QStringLiteral("Zürich/Übersicht.xlsx");
  // Starts at 2, because with a single share the next one, (0 + 1) % 1, would be share 0 again.
  for (int count = 2; count <= 5; ++count) {
    // The remainder is taken on the full unsigned 64 bits before narrowing; narrowing the hash
    // first could give another share, even a negative one.
    const auto share = static_cast<int>(Fnv1a64(relative.toUtf8()) % static_cast<uint64_t>(count));
    EXPECT_TRUE(IsInShard(relative, {share, count}));
    EXPECT_FALSE(IsInShard(relative, {(share + 1) % count, count}));
  }
}

TEST(FolderShard, ShareTextIsIndexSlashCount) {
  struct Case {
    const char* text;
    std::optional<std::pair<int, int>> shard;
  };
  // The index counts from zero and must stay below the count, so 2/3 is accepted and 3/3 refused.
  // A leading zero is still decimal, 07 being 7, and the last text has numbers too large for an
  // int.
  const Case cases[] = {
      {"0/1", std::pair{0, 1}},    {"2/3", std::pair{2, 3}},
      {"07/10", std::pair{7, 10}}, {"3/3", std::nullopt},
      {"0/0", std::nullopt},       {"-1/3", std::nullopt},
      {"1", std::nullopt},         {"1/", std::nullopt},
      {"/3", std::nullopt},        {" 1/3", std::nullopt},
      {"1/3x", std::nullopt},      {"1.0/3", std::nullopt},
      {"", std::nullopt},          {"9999999999/9999999999", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto shard = ParseFolderShard(QString::fromUtf8(c.text));
    // Must be fatal: the comparison below reads the expected pair, which a refused text does not
    // have.
    ASSERT_EQ(shard.has_value(), c.shard.has_value()) << c.text;
    if (shard) {
      EXPECT_EQ(std::pair(shard->index, shard->count), *c.shard) << c.text;
    }
  }
}

}  // namespace
