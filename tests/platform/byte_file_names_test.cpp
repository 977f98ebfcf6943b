#include "platform/byte_file_names.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace platform;

// Names as Linux hands them over: valid UTF-8 or not. Every one comes back as the same
// bytes; one that is not UTF-8 cannot be named by Qt and shows its stray bytes as \xNN.
TEST(ByteFileNames, EveryNameRoundTripsToTheSameBytes) {
  const struct {
    const char* what;
    QByteArray bytes;
    const char* shown;  // null: UTF-8, shown as it is
  } cases[] = {
      {"ASCII", "book.xlsx", nullptr},
      {"UTF-8", "Z\xc3\xbcrich \xe2\x82\xac \xf0\x9f\x93\x8a.xlsx", nullptr},
      {"Latin-1", "caf\xe9.xlsx", "caf\\xe9.xlsx"},
      {"a lone continuation byte", "\x80", "\\x80"},
      {"an overlong slash",
       "a\xc0\xaf"
       "b",
       "a\\xc0\\xafb"},
      {"an encoded surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
      {"a cut-short sequence", "x\xe2\x82", "x\\xe2\\x82"},
      {"past U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
      {"a stray byte before UTF-8", "\xff\xc3\xa9", "\\xff\xc3\xa9"},
      // The second half of this pair lies where kept bytes are kept (U+DCCA).
      {"a character past U+FFFF, then a stray byte", "\xf0\x9f\x93\x8a\xca", "\xf0\x9f\x93\x8a\\xca"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString name = DecodeFileName(c.bytes);
    EXPECT_EQ(EncodeFileName(name), c.bytes);
    EXPECT_EQ(QtCanName(name), c.shown == nullptr);
    EXPECT_EQ(ShownFileName(name), c.shown ? QString::fromUtf8(c.shown) : QString::fromUtf8(c.bytes));
  }
}

class ByteNamedFiles : public testing::Test {
 protected:
  QByteArray Bytes(const QByteArray& name) const { return QFile::encodeName(m_dir.path()) + '/' + name; }
  QString Name(const QByteArray& name) const { return DecodeFileName(Bytes(name)); }
  // A file Qt can name, with text in it.
  QString Source(const QByteArray& text) const {
    const QString path = m_dir.filePath(QStringLiteral("source.pdf"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return path;
  }
  // The folder's names as bytes (Qt's own listing cannot hold every name).
  QList<QByteArray> Entries() const {
    QList<QByteArray> names;
    DIR* folder = opendir(QFile::encodeName(m_dir.path()).constData());
    while (const dirent* entry = folder ? readdir(folder) : nullptr) {
      const QByteArray name(entry->d_name);
      if (name != "." && name != "..") names << name;
    }
    if (folder) closedir(folder);
    return names;
  }
  static QByteArray Read(const QByteArray& bytes) {
    QByteArray text(64, '\0');
    const int fd = open(bytes.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return "<missing>";
    text.resize(read(fd, text.data(), static_cast<size_t>(text.size())));
    close(fd);
    return text;
  }

  QTemporaryDir m_dir;
};

// The finished file takes its byte name; an existing file of that name is kept unless
// replacing was asked for. The source goes either way.
TEST_F(ByteNamedFiles, PublishedFileTakesItsByteName) {
  const QByteArray target = "caf\xe9.pdf";
  EXPECT_FALSE(NameExists(Name(target)));
  EXPECT_EQ(PublishFile(Source("new"), Name(target), false), QString());
  EXPECT_TRUE(NameExists(Name(target)));
  EXPECT_EQ(Read(Bytes(target)), "new");

  const QString kept = PublishFile(Source("newer"), Name(target), false);
  EXPECT_EQ(kept, Name(target) + QStringLiteral(" exists; use -r to replace it"));
  EXPECT_EQ(Read(Bytes(target)), "new");
  EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("source.pdf"))));

  EXPECT_EQ(PublishFile(Source("newer"), Name(target), true), QString());
  EXPECT_EQ(Read(Bytes(target)), "newer");
  // Nothing else in the folder: no copy beside the target, no source.
  EXPECT_EQ(Entries(), QList<QByteArray>{target});
}

// A link made under a name Qt can use reaches the file of a byte name, and a dangling one
// still counts as a name that exists.
TEST_F(ByteNamedFiles, LinkReachesTheByteName) {
  const QByteArray workbook = "\xff.xlsx";
  const int fd = open(Bytes(workbook).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, "book", 4), 4);
  close(fd);
  const QString alias = m_dir.filePath(QStringLiteral("alias.xlsx"));
  EXPECT_EQ(LinkUnder(alias, Name(workbook)), QString());
  QFile linked(alias);
  ASSERT_TRUE(linked.open(QIODevice::ReadOnly));
  EXPECT_EQ(linked.readAll(), "book");
  ASSERT_EQ(unlink(Bytes(workbook).constData()), 0);
  EXPECT_TRUE(NameExists(alias));
  EXPECT_FALSE(LinkUnder(alias, Name(workbook)).isEmpty());  // the alias is taken
}

}  // namespace
