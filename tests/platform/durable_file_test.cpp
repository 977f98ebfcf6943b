#include "platform/durable_file.h"
#include "tests/platform/child_outcome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstring>

namespace {

// More than either full target takes.
const QByteArray kData(256 * 1024, 'x');

// Runs work with files limited to a few KiB (a write past the limit fails with EFBIG), in a
// child process so the test's own files are not limited.
QByteArray UnderFileSizeLimit(const std::function<QByteArray()>& work) {
  return ChildOutcome([&] {
    std::signal(SIGXFSZ, SIG_IGN);  // the write fails instead of ending the process
    const rlimit small{4096, 4096};
    if (setrlimit(RLIMIT_FSIZE, &small) != 0) return QByteArray("no limit");
    return work();
  });
}

bool WriteFile(const QString& path, const QByteArray& data) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// "ok" when every step succeeded, else the first error kept.
QByteArray WriteWhole(const QString& path) {
  platform::DurableFile file(path);
  const bool written = file.Write(kData.constData(), kData.size());
  const bool finished = file.Finish();
  if (written && finished) return "ok";
  if (written) return "write reported success: " + file.Error().toUtf8();
  return file.Error().toUtf8();
}

// A target that takes no more bytes: every write is failed with the reason, never success.
TEST(DurableFile, FullTargetIsReportedNeverSuccess) {
  QTemporaryDir dir;
  const QString limited = dir.filePath(QStringLiteral("limited.pdf"));
  const struct {
    const char* what;
    std::function<QByteArray()> write;
    QByteArray reason;
  } cases[] = {
      {"a full disk", [] { return WriteWhole(QStringLiteral("/dev/full")); }, "the disk is full"},
      {"a file size limit", [&] { return UnderFileSizeLimit([&] { return WriteWhole(limited); }); },
       QByteArray(std::strerror(EFBIG))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.write(), c.reason);
  }
}

// A copy that does not fit fails with the reason and leaves nothing of the target behind.
TEST(DurableFile, CopyThatDoesNotFitLeavesNoFile) {
  QTemporaryDir dir;
  const QString source = dir.filePath(QStringLiteral("source.ps"));
  const QString target = dir.filePath(QStringLiteral("target.ps"));
  ASSERT_TRUE(WriteFile(source, kData));
  const QByteArray outcome = UnderFileSizeLimit([&] {
    QString error;
    return platform::CopyFileDurably(source, target, error) ? QByteArray("copied") : error.toUtf8();
  });
  EXPECT_EQ(outcome, QByteArray(std::strerror(EFBIG)));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("source.ps")});

  QString error;
  ASSERT_TRUE(platform::CopyFileDurably(source, target, error)) << error.toStdString();
  QFile copy(target);
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
  EXPECT_EQ(copy.readAll(), kData);
}

// Through a link the file is never written: the link's target stays as it was.
TEST(DurableFile, NeverWritesThroughALink) {
  QTemporaryDir dir;
  const QString victim = dir.filePath(QStringLiteral("victim"));
  const QString link = dir.filePath(QStringLiteral("link.pdf"));
  ASSERT_TRUE(WriteFile(victim, "keep"));
  ASSERT_TRUE(QFile::link(victim, link));
  platform::DurableFile durable(link);
  EXPECT_FALSE(durable.IsOpen());
  EXPECT_FALSE(durable.Write("x", 1));
  EXPECT_FALSE(durable.Finish());
  EXPECT_FALSE(durable.Error().isEmpty());
  EXPECT_EQ(QFileInfo(victim).size(), 4);
}

}  // namespace
