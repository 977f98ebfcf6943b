// The real gridscribe binary, run as a process without a display.
#include "process_env.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

const QString kProgram = QStringLiteral(GRIDSCRIBE_EXE);

class GridscribeProcess : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_root.isValid());
    m_environment = IsolatedEnvironment(m_root.path());
  }
  ProcessResult Run(const QStringList& arguments) { return RunProgram(kProgram, arguments, m_environment, 60000); }

  QTemporaryDir m_root;
  QProcessEnvironment m_environment;
};

TEST_F(GridscribeProcess, ArgumentWithoutWorkbookConvertsNothing) {
  const ProcessResult result = Run({QStringLiteral("book.xls")});
  ASSERT_TRUE(result.finished);
  EXPECT_EQ(result.exitCode, 0);
}

TEST_F(GridscribeProcess, HelpAndBadArgumentsShowUsage) {
  struct Case {
    QStringList arguments;
    bool onStandardOutput;
  };
  const Case cases[] = {
      {{QStringLiteral("-h")}, true},
      {{QStringLiteral("-?")}, true},
      {{QStringLiteral("-f"), QStringLiteral("x"), QStringLiteral("-i"), QStringLiteral("a.xls")}, false},
      {{QStringLiteral("-i")}, false},
  };
  for (const Case& c : cases) {
    const ProcessResult result = Run(c.arguments);
    ASSERT_TRUE(result.finished) << c.arguments.join(u' ').toStdString();
    EXPECT_EQ(result.exitCode, 253) << c.arguments.join(u' ').toStdString();
    const QString& shown = c.onStandardOutput ? result.standardOutput : result.standardError;
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Usage: gridscribe [Option] <XLS File> [<PDF File>]\n")))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("\n\tgridscribe -f 1 -l 1 -r -i c:\\a.xls -o c:\\a.pdf\n")));
  }
}

TEST_F(GridscribeProcess, MissingWorkbookEndsWithMinusOne) {
  const ProcessResult result = Run({QStringLiteral("-i"), m_root.filePath(QStringLiteral("missing.xlsx"))});
  ASSERT_TRUE(result.finished);
  EXPECT_EQ(result.exitCode, 255);
  EXPECT_EQ(result.standardError, QStringLiteral("The source file doesn't exist.\n"));
}

TEST_F(GridscribeProcess, WindowModeWithoutDisplayExplainsAndFails) {
  const ProcessResult result = Run({});
  ASSERT_TRUE(result.finished);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_TRUE(result.standardError.contains(QStringLiteral("needs a display")));
}

// A second start while another process holds the instance lock: the command line
// says so and fails; the holder's settings file is not touched.
TEST_F(GridscribeProcess, SecondCommandLineStartIsRefused) {
  // The lock lives beside the private office profile.
  const QString profileFolder = m_environment.value(QStringLiteral("XDG_CACHE_HOME")) + QStringLiteral("/gridscribepro");
  ASSERT_TRUE(QDir().mkpath(profileFolder));
  QProcess holder;
  holder.start(QStringLiteral("flock"), {QStringLiteral("-x"), profileFolder + QStringLiteral("/gridscribepro.lock"),
                                         QStringLiteral("sleep"), QStringLiteral("60")});
  ASSERT_TRUE(holder.waitForStarted());
  QThread::msleep(500);  // let flock take the lock

  const QString workbook = m_root.filePath(QStringLiteral("book.xlsx"));
  QFile(workbook).open(QIODevice::WriteOnly);
  const ProcessResult result = Run({QStringLiteral("-i"), workbook});
  holder.kill();
  holder.waitForFinished();

  ASSERT_TRUE(result.finished);
  EXPECT_EQ(result.exitCode, 254);
  EXPECT_TRUE(result.standardError.contains(QStringLiteral("another instance")));
  EXPECT_FALSE(QFile::exists(m_environment.value(QStringLiteral("XDG_CONFIG_HOME")) +
                             QStringLiteral("/Tarnwick/gridscribepro.conf")));
}

}  // namespace
