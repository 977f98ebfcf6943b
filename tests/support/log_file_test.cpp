/*
 * Exercises the daily log: how a line is stamped, where the file of a day lies, and when it is
 * opened and closed. SetFileName opens the file and makes missing folders, Write appends stamped
 * lines, and another name or the end of the log object closes the file with a banner. The tests
 * read the files back as raw bytes, from a scratch folder that XDG_STATE_HOME points to.
 */
#include "support/log_file.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

const QByteArray kBanner = "\n===============Finish Loging================\n\n";

QByteArray Contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class LogFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch_.isValid());
    qputenv("XDG_STATE_HOME", QFile::encodeName(Scratch("state")));
  }
  void TearDown() override { qunsetenv("XDG_STATE_HOME"); }
  QString Scratch(const QString& name) const { return scratch_.filePath(name); }

  QTemporaryDir scratch_;
};

TEST(LogLineTest, StampAndMessage) {
  struct Case {
    QTime time;
    QString message;
    QByteArray line;
  };
  const QString longMessage(600, u'x');
  // The rows cover zero padding (42 milliseconds become 042), percent signs and braces that must
  // not be taken for placeholders, UTF-8 output, and a message of 600 characters that must not be
  // cut.
  const Case cases[] = {
      {QTime(9, 5, 7, 42), "a", "2024/03/15 09:05:07:042 \ta\n"},
      {QTime(17, 0, 0, 0), "100%s.xls {0} %1 %n", "2024/03/15 17:00:00:000 \t100%s.xls {0} %1 %n\n"},
      {QTime(23, 59, 59, 999), QString::fromUtf8("B\u00e9la \u6587"),
       "2024/03/15 23:59:59:999 \tB\xc3\xa9la \xe6\x96\x87\n"},
      {QTime(0, 0, 0, 7), longMessage, "2024/03/15 00:00:00:007 \t" + longMessage.toUtf8() + "\n"},
  };
  for (const Case& c : cases) {
    const QDateTime when(QDate(2024, 3, 15), c.time);
    EXPECT_EQ(LogFile::FormatLine(when, c.message), c.line);
  }
}

TEST_F(LogFileTest, DailyPathUnderTheStateFolder) {
  EXPECT_EQ(DailyLogPath(QDate(2024, 3, 15)), Scratch("state") + "/gridscribepro/log/log_20240315.txt");
  // A relative XDG_STATE_HOME is ignored: the default below the home is taken.
  qputenv("XDG_STATE_HOME", "relative/state");
  EXPECT_EQ(DailyLogPath(QDate(2024, 3, 15)),
            QDir::homePath() + "/.local/state/gridscribepro/log/log_20240315.txt");
}

TEST_F(LogFileTest, FirstRunCreatesFoldersAndWritesLines) {
  const QString path = DailyLogPath(QDate(2024, 3, 15));
  // Nothing exists yet, so opening the log has to make each folder of the path.
  ASSERT_FALSE(QDir(Scratch("state")).exists());
  {
    LogFile log;
    EXPECT_FALSE(log.IsOpen());  // no file of its own beside the program
    EXPECT_EQ(log.Path(), QString());
    log.SetFileName(path);
    ASSERT_TRUE(log.IsOpen());
    EXPECT_EQ(log.FileName(), path);
    log.Write("/data/100%s {x}.xls was converted into /data/100%s {x}.pdf successfully");
    log.Write(QString(300, u'y'));
  }
  // The log went out of scope above, so the file is closed and ends with the banner; the two
  // messages are still its first lines.
  const QList<QByteArray> lines = Contents(path).split('\n');
  ASSERT_GE(lines.size(), 2);
  const QRegularExpression stamp(R"(^\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2}:\d{3} \t)");
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(stamp.match(QString::fromUtf8(lines[i])).hasMatch()) << lines[i].constData();
  }
  EXPECT_TRUE(lines[0].endsWith("\t/data/100%s {x}.xls was converted into /data/100%s {x}.pdf successfully"));
  EXPECT_TRUE(lines[1].endsWith("\t" + QByteArray(300, 'y')));
  EXPECT_TRUE(Contents(path).endsWith("\n" + kBanner));
}

TEST_F(LogFileTest, BannerOnlyWhenAFileIsClosed) {
  const QString first = Scratch("first.log");
  const QString second = Scratch("second.log");
  {
    LogFile log;
    log.SetFileName(first);
    log.Write("one");
    log.SetFileName(first);  // same name: stays open, no banner
    log.Write("two");
    // Each line has one tab after its stamp, so counting tabs counts lines. The log is still open
    // here, so lines must reach the file without waiting for it to close.
    EXPECT_EQ(Contents(first).count("\t"), 2);
    EXPECT_FALSE(Contents(first).contains(kBanner));

    log.SetFileName(second);
    EXPECT_TRUE(Contents(first).endsWith("\ttwo\n" + kBanner));
    // Opening a file writes nothing; the banner belongs to the end.
    EXPECT_EQ(Contents(second), QByteArray());
    log.Write("three");
  }
  EXPECT_TRUE(Contents(second).endsWith("\tthree\n" + kBanner));

  LogFile again;  // a second start of the same day appends behind the banner
  again.SetFileName(first);
  again.Write("four");
  const QByteArray text = Contents(first);
  EXPECT_TRUE(text.contains("\ttwo\n" + kBanner));
  // No banner follows, because this log is still open.
  EXPECT_TRUE(text.endsWith("\tfour\n"));
}

TEST_F(LogFileTest, UnopenableFileDisablesTheLog) {
  QFile blocker(Scratch("plain"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  LogFile log;
  log.SetFileName(Scratch("plain/log/x.txt"));  // below a file: no folder can be made
  EXPECT_FALSE(log.IsOpen());
  // The name is kept although the file could not be opened, so Path alone does not tell whether
  // the log works; IsOpen does.
  EXPECT_EQ(log.Path(), Scratch("plain/log/x.txt"));
  log.Write("lost");
  EXPECT_EQ(Contents(Scratch("plain")), QByteArray());
}

}  // namespace
