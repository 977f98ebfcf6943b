// The real gridscribe binary, run as a process without a display.
#include "process_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// GRIDSCRIBE_EXE has to expand to a string literal, since QStringLiteral accepts nothing else.
const QString kProgram = QStringLiteral(GRIDSCRIBE_EXE);

// Googletest builds a new fixture object for each test, so each gets its own temporary root and an
// environment derived from it. Options files and locks written by one test therefore can't reach
// another, and the root is removed with the fixture.
class GridscribeProcess : public testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp skips the test body, so no program is run on a root that could not
    // be created.
    ASSERT_TRUE(m_root.isValid());
    m_environment = IsolatedEnvironment(m_root.path());
  }
  // Reads m_environment at the time of the call, so a test can change a variable first, as the one
  // that sets DISPLAY does.
  ProcessResult Run(const QStringList& arguments) {
    return RunProgram(kProgram, arguments, m_environment, 60000);
  }

  QTemporaryDir m_root;
  QProcessEnvironment m_environment;
};

// Command lines that end before any conversion starts: what each prints where, and the
// exit code a shell sees.
TEST_F(GridscribeProcess, CommandLinesThatConvertNothing) {
  // Never created, so a run that gets as far as looking for the workbook ends with 255. Many of
  // the 253 cases name it too, which shows that the arguments are judged before the workbook is
  // looked for.
  const QString missing = m_root.filePath(QStringLiteral("missing.xlsx"));
  const QString usage = QStringLiteral("Usage: gridscribe [Option] <XLS File> [<PDF File>]\n");
  // The sentence scripts know, then the name (escaped) on a line of its own.
  const QString noSource = QStringLiteral("The source file doesn't exist.\ngridscribe: %1\n").arg(missing);
  // The expected streams are patterns rather than strings, so one table can hold both exact texts
  // and mere beginnings.
  struct Case {
    QStringList arguments;
    int exitCode;
    QRegularExpression standardOutput;
    QRegularExpression standardError;
  };
  // Escaping makes dots and brackets match themselves, and the anchors tie the pattern to both
  // ends of the text. An empty argument therefore demands an empty stream.
  const auto exactly = [](const QString& text) {
    return QRegularExpression(QRegularExpression::anchoredPattern(QRegularExpression::escape(text)));
  };
  // Anchors the start only, for output whose tail is not pinned here, such as the rest of the
  // usage.
  const auto startsWith = [](const QString& text) {
    return QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(text));
  };
  // A shell sees the low byte of the exit code, so -1 arrives as 255 and -3 as 253. --help and
  // --version end with 0 and print to standard output; the refusals leave that stream empty. A
  // known switch without a workbook, such as -r alone, gets the usage, while -y alone is reported
  // as unknown.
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
       253,
       exactly({}),
       exactly(QStringLiteral("gridscribe: unknown switch -x\n"))},
      {{QStringLiteral("--dry-run"), QStringLiteral("-r"), missing},
       253,
       exactly({}),
       exactly(QStringLiteral("gridscribe: unknown switch --dry-run\n"))},
      {{QStringLiteral("-f"), QStringLiteral("99999999999"), missing},
       253,
       exactly({}),
       exactly(QStringLiteral("gridscribe: -f 99999999999: the page number does not fit\n"))},
      {{QStringLiteral("-i"), missing, QStringLiteral("out.pdf")},
       253,
       exactly({}),
       exactly(
           QStringLiteral("gridscribe: the workbook is named more than once: %1, out.pdf\n").arg(missing))},
      {{QStringLiteral("--set"), QStringLiteral("nColour=1"), missing},
       253,
       exactly({}),
       startsWith(QStringLiteral("gridscribe: --set: unknown option nColour"))},
      {{QStringLiteral("--set"), QStringLiteral("nLevel=7"), missing},
       253,
       exactly({}),
       exactly(QStringLiteral(
           "gridscribe: --set nLevel: the value \"7\" cannot be read; expected a number from 0 to 2\n"))},
      {{QStringLiteral("--set"), QStringLiteral("bUseSecurity=TRU"), missing},
       253,
       exactly({}),
       startsWith(QStringLiteral(
           "gridscribe: --set bUseSecurity: the value \"TRU\" cannot be read; expected TRUE or FALSE"))},
      {{QStringLiteral("--options"), m_root.filePath(QStringLiteral("none.conf")), missing},
       253,
       exactly({}),
       startsWith(QStringLiteral("gridscribe: the options file %1 cannot be read")
                      .arg(m_root.filePath(QStringLiteral("none.conf"))))},
      {{QStringLiteral("-r")}, 253, exactly({}), startsWith(usage)},
      {{QStringLiteral("-o"), QStringLiteral("b.pdf"), QStringLiteral("--")},
       253,
       exactly({}),
       startsWith(usage)},
      {{QStringLiteral("-y")}, 253, exactly({}), exactly(QStringLiteral("gridscribe: unknown switch -y\n"))},
      {{QStringLiteral("-r"), QStringLiteral("--window")},
       253,
       exactly({}),
       startsWith(QStringLiteral("gridscribe: --window must come first"))},
  };
  for (const Case& c : cases) {
    const std::string command = c.arguments.join(u' ').toStdString();
    const ProcessResult result = Run(c.arguments);
    // Leaves the whole table at the first run that did not finish, since its exit code and streams
    // would prove nothing.
    ASSERT_TRUE(result.finished) << command;
    EXPECT_EQ(result.exitCode, c.exitCode) << command;
    // match() searches anywhere in the text, so the strictness comes entirely from the anchors in
    // the patterns.
    EXPECT_TRUE(c.standardOutput.match(result.standardOutput).hasMatch())
        << command << ": " << result.standardOutput.toStdString();
    EXPECT_TRUE(c.standardError.match(result.standardError).hasMatch())
        << command << ": " << result.standardError.toStdString();
  }
}

// A file that cannot be opened reads as an empty string, which fails the comparisons below because
// they all expect content.
QString ReadAll(const QString& path) {
  QFile file(path);
  file.open(QIODevice::ReadOnly);
  return QString::fromUtf8(file.readAll());
}

// Makes the parent folders first, because QFile::open creates none. Truncate drops the tail of a
// longer earlier file, which matters where a loop rewrites the same options file. A failed
// ASSERT_TRUE leaves only this helper: the calling test records the failure and goes on.
void WriteAll(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

// "KEY=VALUE" of --show-options, or "" when the key is not listed.
QString Shown(const QString& listing, const QString& key) {
  for (const QString& line : listing.split(u'\n')) {
    // The equals sign keeps a key from matching a longer one that begins with it. For nLevel=0 the
    // key has 6 characters, so the value is taken from index 7 and is 0.
    if (line.startsWith(key + u'=')) return line.mid(key.size() + 1);
  }
  // A key listed with an empty value gives the same result, so the checks below compare with
  // values that are not empty.
  return {};
}

// The effective record: the user's file, --options FILE instead, then each --set; a
// password comes from a file and is never shown; nothing is written back.
TEST_F(GridscribeProcess, ShowOptionsPrintsTheRecordOfTheRun) {
  // Built from the same environment the child process gets, so both mean the same file.
  const QString userFile =
      m_environment.value(QStringLiteral("XDG_CONFIG_HOME")) + QStringLiteral("/Tarnwick/gridscribepro.conf");
  // The flag is spelled yes here but must be listed as TRUE, and the password stands in clear so
  // that a leak into the listing can be detected.
  const QByteArray handWritten = "[Option]\nbUseSecurity=yes\nnLevel=0\nstrOwnerPassword=clear owner\n";
  WriteAll(userFile, handWritten);
  const QString secret = m_root.filePath(QStringLiteral("owner.txt"));
  WriteAll(secret, "from a file\n");
  const QString other = m_root.filePath(QStringLiteral("other.conf"));
  WriteAll(other, "[Option]\nnCompatiblity=1\nbDisallowPrint=true\n");

  const ProcessResult user =
      Run({QStringLiteral("--show-options"), QStringLiteral("--set"), QStringLiteral("nSolution=4")});
  ASSERT_EQ(user.exitCode, 0) << user.standardError.toStdString();
  EXPECT_EQ(Shown(user.standardOutput, QStringLiteral("bUseSecurity")), QStringLiteral("TRUE"));
  EXPECT_EQ(Shown(user.standardOutput, QStringLiteral("nLevel")), QStringLiteral("0"));
  EXPECT_EQ(Shown(user.standardOutput, QStringLiteral("nSolution")), QStringLiteral("4"));
  EXPECT_EQ(Shown(user.standardOutput, QStringLiteral("nCompatiblity")), QStringLiteral("2"));  // default
  EXPECT_EQ(Shown(user.standardOutput, QStringLiteral("strOwnerPassword")), QStringLiteral("********"));
  // The masked value alone would not reveal a password printed somewhere else in the output, so
  // the whole stream is searched.
  EXPECT_FALSE(user.standardOutput.contains(QStringLiteral("clear owner")));

  // The @ makes the rest of the value a file name, so the password itself is not on the command
  // line.
  const ProcessResult file = Run({QStringLiteral("--options"), other, QStringLiteral("--show-options"),
                                  QStringLiteral("--set"), QStringLiteral("strOwnerPassword=@") + secret});
  ASSERT_EQ(file.exitCode, 0) << file.standardError.toStdString();
  // other.conf does not mention this flag, while the user's file says yes. FALSE therefore shows
  // that --options replaces the user's file instead of being laid over it.
  EXPECT_EQ(Shown(file.standardOutput, QStringLiteral("bUseSecurity")), QStringLiteral("FALSE"));
  EXPECT_EQ(Shown(file.standardOutput, QStringLiteral("nCompatiblity")), QStringLiteral("1"));
  EXPECT_EQ(Shown(file.standardOutput, QStringLiteral("bDisallowPrint")), QStringLiteral("TRUE"));
  EXPECT_EQ(Shown(file.standardOutput, QStringLiteral("strOwnerPassword")), QStringLiteral("********"));
  // The listing shows TRUE but the file must still say true, so a rewrite in the listing's
  // spelling would be noticed.
  EXPECT_EQ(ReadAll(other).toUtf8(), QByteArray("[Option]\nnCompatiblity=1\nbDisallowPrint=true\n"));
  // The hand-written file was read, not replaced by first-start defaults.
  EXPECT_EQ(ReadAll(userFile).toUtf8(), handWritten);
}

// A file the program cannot read is never replaced by defaults: the run stops and says why.
TEST_F(GridscribeProcess, UnreadableOptionsFilesStopTheRun) {
  const QString userFile =
      m_environment.value(QStringLiteral("XDG_CONFIG_HOME")) + QStringLiteral("/Tarnwick/gridscribepro.conf");
  const QString workbook = m_root.filePath(QStringLiteral("book.xlsx"));
  // Two bytes are enough for the workbook to exist, so a missing source cannot be what ends these
  // runs.
  WriteAll(workbook, "PK");
  const struct {
    const char* name;
    QByteArray content;
    const char* says;
  } cases[] = {
      {"damaged header", "[Option\nbNotFirstRun=TRUE\nnLevel=0\n", "a section header or a line is damaged"},
      {"header without brackets", "Option]\nbNotFirstRun=TRUE\n", "has no [Option] section"},
      {"flag nobody can read", "[Option]\nbNotFirstRun=TRUE\nbUseSecurity=TRU\n",
       "the value of bUseSecurity in"},
      {"number out of range", "[Option]\nnSolution=9\n", "the value of nSolution in"},
  };
  for (const auto& c : cases) {
    // Adds the case name to each failure reported in this pass of the loop, since the checks below
    // don't print it themselves.
    SCOPED_TRACE(c.name);
    WriteAll(userFile, c.content);
    const ProcessResult result = Run({workbook});
    // An unreadable user's file ends with 254, which is -2 in one byte. A file named by --options
    // that cannot be read is a bad argument instead and ends with 253, as the first table expects.
    EXPECT_EQ(result.exitCode, 254);
    EXPECT_TRUE(result.standardError.contains(QString::fromUtf8(c.says)))
        << result.standardError.toStdString();
    EXPECT_TRUE(result.standardError.contains(userFile)) << result.standardError.toStdString();
    EXPECT_EQ(ReadAll(userFile).toUtf8(), c.content);
  }
}

// -h and -? print the usage to standard output and mistakes print it to standard error, but both
// end with 253, unlike --help, which ends with 0.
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
    // This line belongs to the examples further down, so finding it shows that the output goes on
    // past the first line of the usage.
    EXPECT_TRUE(
        shown.contains(QStringLiteral("\n\tgridscribe -f 1 -l 1 -r -i /home/me/a.xlsx -o /home/me/a.pdf\n")));
  }
}

// The table above names the missing workbook by position; this takes the -i route and expects the
// same text and code.
TEST_F(GridscribeProcess, MissingWorkbookEndsWithMinusOne) {
  const ProcessResult result = Run({QStringLiteral("-i"), m_root.filePath(QStringLiteral("missing.xlsx"))});
  ASSERT_TRUE(result.finished);
  EXPECT_EQ(result.exitCode, 255);
  EXPECT_EQ(result.standardError, QStringLiteral("The source file doesn't exist.\ngridscribe: %1\n")
                                      .arg(m_root.filePath(QStringLiteral("missing.xlsx"))));
}

// On a desktop too, a command-line mistake or -h goes to the standard streams: a script in a
// terminal never waits for a window. The display named here does not exist, so a window
// would fail to open rather than wait.
TEST_F(GridscribeProcess, UsageNeverOpensAWindowOnADesktop) {
  m_environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":97"));
  const ProcessResult help = Run({QStringLiteral("-h")});
  ASSERT_TRUE(help.finished);
  EXPECT_EQ(help.exitCode, 253);
  EXPECT_TRUE(help.standardOutput.startsWith(QStringLiteral("Usage: gridscribe")))
      << help.standardOutput.toStdString();
  const ProcessResult mistake = Run({QStringLiteral("-f")});
  EXPECT_EQ(mistake.exitCode, 253);
  EXPECT_TRUE(mistake.standardError.startsWith(QStringLiteral("Usage: gridscribe")));
}

// The command line links Qt Core only: no widget, GUI or display library is mapped.
TEST_F(GridscribeProcess, CommandLineLinksNoWindowLibrary) {
  // ldd also lists what the libraries themselves depend on, so a window library pulled in
  // indirectly is found too.
  QProcess ldd;
  ldd.start(QStringLiteral("ldd"), {kProgram});
  ASSERT_TRUE(ldd.waitForFinished(30000));
  const QString libraries = QString::fromUtf8(ldd.readAllStandardOutput());
  // Proves that ldd produced a real listing. With empty output, each check for absence below would
  // pass without testing anything.
  ASSERT_TRUE(libraries.contains(QStringLiteral("libQt6Core"))) << libraries.toStdString();
  for (const char* library : {"libQt6Gui", "libQt6Widgets", "libQt6Network", "libX11", "libxcb", "libGL"})
    EXPECT_FALSE(libraries.contains(QLatin1String(library))) << library;
}

// Runs that start at once, before any options file exists, each read the whole default
// options: neither sees the file the other is making half made (a flag missing from it would
// read as FALSE and, say, leave the fonts out of the PDF).
TEST_F(GridscribeProcess, RunsStartingAtOnceReadTheWholeDefaultOptions) {
  // A race shows only in some interleavings, hence the repetition. Each pair needs a config folder
  // of its own: in a shared one the options file would exist after the first pair, and later runs
  // would no longer compete to create it.
  constexpr int kPairs = 30;
  for (int pair = 0; pair < kPairs; ++pair) {
    QProcessEnvironment environment = m_environment;
    const QString config = m_root.filePath(QStringLiteral("config-%1").arg(pair));
    ASSERT_TRUE(QDir().mkpath(config));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    QProcess runs[2];
    // Both runs are started before either is waited for; waiting inside this loop would run them
    // one after the other.
    for (QProcess& run : runs) {
      run.setProcessEnvironment(environment);
      run.start(kProgram, {QStringLiteral("--show-options")});
    }
    for (QProcess& run : runs) {
      ASSERT_TRUE(run.waitForFinished(30000));
      const QString shown = QString::fromUtf8(run.readAllStandardOutput());
      for (const char* line : {"bEmbedAllFont=TRUE", "bEmbedPercentFont=TRUE"})
        EXPECT_TRUE(shown.contains(QLatin1String(line))) << "pair " << pair << ": " << shown.toStdString();
    }
  }
}

// An empty command line asks for the window. Without a display the run has to end by itself with 1
// and a reason on standard error, rather than hang.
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
  // flock creates the lock file when it is absent, but not the folder around it.
  ASSERT_TRUE(QDir().mkpath(profileFolder));
  QProcess holder;
  // flock takes an exclusive lock on the file and keeps it while its child command, sleep, is
  // running.
  holder.start(QStringLiteral("flock"),
               {QStringLiteral("-x"), profileFolder + QStringLiteral("/gridscribepro.lock"),
                QStringLiteral("sleep"), QStringLiteral("60")});
  ASSERT_TRUE(holder.waitForStarted());
  QThread::msleep(500);  // let flock take the lock

  // A missing workbook ends the run early, yet only after the point where a held lock could have
  // refused it.
  const ProcessResult result = Run({QStringLiteral("-i"), m_root.filePath(QStringLiteral("missing.xlsx"))});
  holder.kill();
  // Waits for the killed process to end, so that the QProcess is not destroyed while still
  // running.
  holder.waitForFinished();

  ASSERT_TRUE(result.finished);
  EXPECT_EQ(result.exitCode, 255);  // it went on to look at the workbook
  EXPECT_FALSE(result.standardError.contains(QStringLiteral("another instance")));
}

}  // namespace
