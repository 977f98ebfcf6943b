// The real gridscribe binary, run as a process without a display.
#include "process_env.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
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
  ProcessResult Run(const QStringList& arguments) {
    return RunProgram(kProgram, arguments, m_environment, 60000);
  }

  QTemporaryDir m_root;
  QProcessEnvironment m_environment;
};

// Command lines that end before any conversion starts: what each prints where, and the
// exit code a shell sees.
TEST_F(GridscribeProcess, CommandLinesThatConvertNothing) {
  const QString missing = m_root.filePath(QStringLiteral("missing.xlsx"));
  const QString usage = QStringLiteral("Usage: gridscribe [Option] <XLS File> [<PDF File>]\n");
  const QString noSource = QStringLiteral("The source file doesn't exist.\n");
  struct Case {
    QStringList arguments;
    int exitCode;
    QRegularExpression standardOutput;
    QRegularExpression standardError;
  };
  const auto exactly = [](const QString& text) {
    return QRegularExpression(QRegularExpression::anchoredPattern(QRegularExpression::escape(text)));
  };
  const auto startsWith = [](const QString& text) {
    return QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(text));
  };
  const Case cases[] = {
      {{QStringLiteral("--help")}, 0, startsWith(usage), exactly({})},
      {{QStringLiteral("-r"), QStringLiteral("--help"), QStringLiteral("-i")},
       0,
       startsWith(usage),
       exactly({})},
      {{QStringLiteral("--version")},
       0,
       QRegularExpression(QStringLiteral("^gridscribe \\d+\\.\\d+\\.\\d+\n$")),
       exactly({})},
      {{missing}, 255, exactly({}), exactly(noSource)},
      {{missing, m_root.filePath(QStringLiteral("a.pdf"))}, 255, exactly({}), exactly(noSource)},
      {{QStringLiteral("-x"), missing},
       255,
       exactly({}),
       exactly(QStringLiteral("gridscribe: unknown switch -x ignored\n") + noSource)},
      {{QStringLiteral("-r")}, 253, exactly({}), startsWith(usage)},
      {{QStringLiteral("-o"), QStringLiteral("b.pdf"), QStringLiteral("--")},
       253,
       exactly({}),
       startsWith(usage)},
      {{QStringLiteral("-y")},
       253,
       exactly({}),
       startsWith(QStringLiteral("gridscribe: unknown switch -y ignored\n") + usage)},
  };
  for (const Case& c : cases) {
    const std::string command = c.arguments.join(u' ').toStdString();
    const ProcessResult result = Run(c.arguments);
    ASSERT_TRUE(result.finished) << command;
    EXPECT_EQ(result.exitCode, c.exitCode) << command;
    EXPECT_TRUE(c.standardOutput.match(result.standardOutput).hasMatch())
        << command << ": " << result.standardOutput.toStdString();
    EXPECT_TRUE(c.standardError.match(result.standardError).hasMatch())
        << command << ": " << result.standardError.toStdString();
  }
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
    EXPECT_TRUE(
        shown.contains(QStringLiteral("\n\tgridscribe -f 1 -l 1 -r -i /home/me/a.xlsx -o /home/me/a.pdf\n")));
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

// The batch window's instance lock binds the window only: a command line started while
// another process holds it is not refused: it takes an office slot of its own.
TEST_F(GridscribeProcess, CommandLineIgnoresTheWindowsInstanceLock) {
  // The lock lives beside the private office profiles.
  const QString profileFolder =
      m_environment.value(QStringLiteral("XDG_CACHE_HOME")) + QStringLiteral("/gridscribepro");
  ASSERT_TRUE(QDir().mkpath(profileFolder));
  QProcess holder;
  holder.start(QStringLiteral("flock"),
               {QStringLiteral("-x"), profileFolder + QStringLiteral("/gridscribepro.lock"),
                QStringLiteral("sleep"), QStringLiteral("60")});
  ASSERT_TRUE(holder.waitForStarted());
  QThread::msleep(500);  // let flock take the lock

  const ProcessResult result = Run({QStringLiteral("-i"), m_root.filePath(QStringLiteral("missing.xlsx"))});
  holder.kill();
  holder.waitForFinished();

  ASSERT_TRUE(result.finished);
  EXPECT_EQ(result.exitCode, 255);  // it went on to look at the workbook
  EXPECT_FALSE(result.standardError.contains(QStringLiteral("another instance")));
}

}  // namespace
