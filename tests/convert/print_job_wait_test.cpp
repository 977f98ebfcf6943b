#include "convert/conversion_job.h"

#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace {

void Append(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::Append));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

// A job whose writer pauses between its pages and its fonts is not taken half written: the
// wait ends only once the end-of-file mark is there.
TEST(PrintJobWait, WaitsForTheEndMarkAcrossAPauseOfTheWriter) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString job = dir.filePath(QStringLiteral("temp0001.ps"));
  Append(job, "%PDF-1.4\n1 0 obj << /Type /Page >> endobj\n");
  std::thread writer([&job] {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    Append(job, "2 0 obj << /Type /Font >> endobj\ntrailer << >>\n%%EOF\n");
  });
  const bool ready = WaitForFileReady(job, std::chrono::seconds(30));
  writer.join();
  EXPECT_TRUE(ready);
  QFile file(job);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().trimmed().endsWith("%%EOF"));
}

// A file that never gets its mark is taken once it stands still; a missing one never is.
TEST(PrintJobWait, StillFileWithoutMarkIsTakenMissingOneIsNot) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString still = dir.filePath(QStringLiteral("still.ps"));
  Append(still, "%!PS-Adobe-3.0\nshowpage\n");
  EXPECT_TRUE(WaitForFileReady(still, std::chrono::seconds(30)));
  EXPECT_FALSE(WaitForFileReady(dir.filePath(QStringLiteral("missing.ps")), std::chrono::milliseconds(200)));
}

}  // namespace
