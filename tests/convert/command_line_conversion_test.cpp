// gridscribe converting real workbooks from the command line, with the real office
// and the real engine, in a private world (settings, caches, temporary folder, driver
// package folder).
#include "pdf_tools.h"
#include "process_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace {

// GRIDSCRIBE_EXE and TEST_SOURCE_DIR come from the build and must expand to quoted literals,
// because QStringLiteral accepts nothing else and kFixtures joins the folder and the rest by
// literal concatenation.
const QString kProgram = QStringLiteral(GRIDSCRIBE_EXE);
// Ends in a slash, so tests append a bare file name: kFixtures + "multipage.xlsx".
const QString kFixtures = QStringLiteral(TEST_SOURCE_DIR "/tests/fixtures/");
// The page count of the multipage workbooks, handed in by the build. PageRangeSelectsPages
// subtracts 4 from it for a range starting at page 5, so the workbook needs at least five pages
// for that case to make sense.
constexpr int kMultipagePages = MULTIPAGE_PAGES;

// What a poppler or qpdf tool prints for the PDF (standard output only).
QString Tool(const QString& program, const QStringList& arguments) {
  // Starts the program directly, without a shell, so paths with blanks need no quotes. The exit
  // status is not consulted: a tool that cannot start gives an empty string, which then shows up
  // as a mismatch in the caller's check.
  QProcess process;
  process.start(program, arguments);
  process.waitForFinished(60000);
  return QString::fromUtf8(process.readAllStandardOutput());
}

// "Name: value" (or "Name = value") of a tool's output, or "".
QString Field(const QString& output, const QString& name) {
  // The multiline option lets ^ and $ match at line ends inside the output, and escaping keeps the
  // name literal. Since a colon or equals sign must follow the name, "R" finds "R = 3" but not a
  // longer name that begins with R. Example: "Pages:          20" with the name "Pages" gives
  // "20".
  const QRegularExpression line(QStringLiteral("^%1\\s*[:=]\\s*(.*)$").arg(QRegularExpression::escape(name)),
                                QRegularExpression::MultilineOption);
  // The first matching line wins. Without a match captured(1) is a null string, so a caller that
  // compares it with a value fails instead of crashing.
  return line.match(output).captured(1).trimmed();
}

// One row of `pdfimages -list` or `pdffonts`, split at blanks, without the two heading lines.
QList<QStringList> Rows(const QString& output) {
  // Empty lines are dropped before the two headings are cut off, so the count of two holds even if
  // the tool prints blank lines. Output with two lines or fewer gives no rows. A column whose text
  // contains blanks is spread over several entries and shifts those after it, which is why the
  // font checks count from the end of a row.
  QList<QStringList> rows;
  for (const QString& line : output.split(u'\n', Qt::SkipEmptyParts).mid(2))
    rows << line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
  return rows;
}

// The tests share one temporary root, one environment and one driver folder, built once for the
// suite, while each test writes into an output folder of its own. The user's options file and the
// log lie in the shared part, so options stored by one test reach the next one unless they are put
// back or the file is removed. Driver files may be damaged freely, because SetUp writes them anew
// before each test.
class CommandLineConversion : public testing::Test {
 protected:
  // The root must exist first: the environment and the driver folder are both derived from its
  // path.
  static void SetUpTestSuite() {
    // Held by pointer so that TearDownTestSuite decides when it goes: deleting a QTemporaryDir
    // removes the folder with everything in it, which should happen at the end of the suite and
    // not during static destruction.
    s_root = new QTemporaryDir();
    s_environment = IsolatedEnvironment(s_root->path());
    s_system = s_root->path() + QStringLiteral("/system");
    // Points the program at the same folder that WriteDriverConfiguration fills. Without it the
    // runs would not depend on the files the driver tests remove and rewrite.
    s_environment.insert(QStringLiteral("GRIDSCRIBE_SYSTEM_FOLDER"), s_system);
  }
  static void TearDownTestSuite() {
    delete s_root;
    s_root = nullptr;
  }

  // Writes the driver configuration before each test and not once for the suite, because
  // MissingDriverPartsAreReported ends with a part removed and another test starts from an old
  // printer definition.
  void SetUp() override {
    WriteDriverConfiguration();
    // The test's name keeps the folders apart, for example "out-PageRangeSelectsPages", so two
    // tests can both use a name such as owner.txt.
    m_out = s_root->path() + QStringLiteral("/out-") +
            QString::fromUtf8(testing::UnitTest::GetInstance()->current_test_info()->name());
    QDir().mkpath(m_out);
  }
  // Runs after each test, so a test whose own checks all passed still fails if LeftoverOffices
  // reports anything for the suite's root.
  void TearDown() override { EXPECT_EQ(LeftoverOffices(s_root->path()), QStringList()); }

  static void WriteDriverConfiguration() {
    // The command goes through a shell, hence the single quotes around the paths; a path that
    // itself contained a single quote would end the quoting early. Passing the three values in one
    // arg() call substitutes them in one pass, so a percent sign with a digit inside a path is not
    // taken for a placeholder.
    Shell(QStringLiteral("'%1/scripts/write-driver-config' '%2' '%3'")
              .arg(QStringLiteral(TEST_SOURCE_DIR), s_system, QStringLiteral(JOBCATCH_EXE)));
  }

  ProcessResult Convert(const QStringList& arguments) {
    // Every conversion that does not need raw bytes or redirected streams goes through here, with
    // the suite's environment. The limit is the same number that RunShell uses; callers look at
    // result.finished where a run that did not end must be told from one that failed.
    return RunProgram(kProgram, arguments, s_environment, 600000);
  }

  QString Out(const QString& name) const { return m_out + u'/' + name; }

  static QString SettingsFile() {
    // Takes the folder from the environment given to the program, not from that of the test
    // process, so the tests read and edit the file in the private world and leave the real user's
    // settings alone.
    return s_environment.value(QStringLiteral("XDG_CONFIG_HOME")) +
           QStringLiteral("/Tarnwick/gridscribepro.conf");
  }
  // The user's options file as a first start writes it.
  QByteArray FirstStartSettings() {
    // The run is made for its side effect, and its result is ignored. What comes back is whatever
    // the file holds afterwards, so a test that wants the defaults after others have stored
    // options removes the file before calling this.
    Convert({QStringLiteral("--show-options")});
    QFile file(SettingsFile());
    // An empty array means the file could not be opened. Callers assert that it is not empty, as
    // otherwise a later comparison could match nothing with nothing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  // The tests of the suite share this log, so a check should look for a sentence with the full
  // paths: the output folder in them carries the test's name and ties the line to the right test.
  QString LogText() const { return DailyLogText(s_environment); }

  // Static because googletest creates a new fixture object for each test; what has to outlive one
  // test cannot be an ordinary member. m_out is one, since it belongs to a single test.
  static QTemporaryDir* s_root;
  static QProcessEnvironment s_environment;
  static QString s_system;
  QString m_out;
};

// Static members that are not inline need a definition outside the class. The pointer stays null
// until SetUpTestSuite runs and is null again after TearDownTestSuite.
QTemporaryDir* CommandLineConversion::s_root = nullptr;
QProcessEnvironment CommandLineConversion::s_environment;
QString CommandLineConversion::s_system;

TEST_F(CommandLineConversion, WorkbooksBecomePdfsWithEveryPage) {
  struct Case {
    QString name;
    bool positional;  // gridscribe <XLS File> <PDF File> instead of -i / -o
  };
  // Covers both file formats with switches, then the first workbook again with plain positional
  // arguments. Both ways of calling must give the same exit code, page count and log line.
  for (const Case& c :
       {Case{QStringLiteral("multipage.xlsx"), false}, Case{QStringLiteral("multipage.xls"), false},
        Case{QStringLiteral("multipage.xlsx"), true}}) {
    const QString& name = c.name;
    // The positional case uses the same workbook as the first one, so it needs another PDF name:
    // with the same name it would meet the PDF just written and be refused, as no -r is given.
    const QString pdf =
        Out(name + (c.positional ? QStringLiteral(".positional.pdf") : QStringLiteral(".pdf")));
    const QStringList arguments =
        c.positional ? QStringList{kFixtures + name, pdf}
                     : QStringList{QStringLiteral("-i"), kFixtures + name, QStringLiteral("-o"), pdf};
    const ProcessResult result = Convert(arguments);
    // Ends the test if the run timed out, because the exit code of a process that has not ended
    // says nothing.
    ASSERT_TRUE(result.finished) << name.toStdString();
    EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    EXPECT_EQ(PageCount(pdf), kMultipagePages) << name.toStdString();
    EXPECT_TRUE(LogText().contains(kFixtures + name + QStringLiteral(" was converted into ") + pdf +
                                   QStringLiteral(" successfully")));
  }
  // The office's folder with the print job and the workbook's copy went with the run.
  EXPECT_FALSE(QFile::exists(s_root->path() + QStringLiteral("/tmp/gridscribe-") +
                             QString::number(geteuid()) + QStringLiteral("/office-1")));
}

TEST_F(CommandLineConversion, PageRangeSelectsPages) {
  struct Case {
    // The switches put before the usual arguments, and the page count expected with them.
    QStringList range;
    int pages;
  };
  // A range from 2 to 3 gives 3 - 2 + 1 = 2 pages, and a start at 5 without an end gives all but
  // the first four. The last two rows expect the whole workbook: an end without a start selects
  // nothing, and neither does a range whose start, 8, lies after its end, 5.
  const Case cases[] = {
      {{QStringLiteral("-f"), QStringLiteral("2"), QStringLiteral("-l"), QStringLiteral("3")}, 2},
      {{QStringLiteral("-f"), QStringLiteral("5")}, kMultipagePages - 4},
      {{QStringLiteral("-l"), QStringLiteral("3")}, kMultipagePages},
      {{QStringLiteral("-f"), QStringLiteral("8"), QStringLiteral("-l"), QStringLiteral("5")},
       kMultipagePages},
  };
  int index = 0;
  for (const Case& c : cases) {
    // Numbered names, range0.pdf to range3.pdf, keep a case from meeting the PDF of the one
    // before, which would be refused without -r.
    const QString pdf = Out(QStringLiteral("range%1.pdf").arg(index++));
    const ProcessResult result =
        Convert(c.range + QStringList{QStringLiteral("-i"), kFixtures + QStringLiteral("multipage.xlsx"),
                                      QStringLiteral("-o"), pdf});
    EXPECT_EQ(result.exitCode, 0) << c.range.join(u' ').toStdString();
    EXPECT_EQ(PageCount(pdf), c.pages) << c.range.join(u' ').toStdString();
  }
}

TEST_F(CommandLineConversion, ExistingPdfIsKeptWithoutReplaceSwitch) {
  const QString pdf = Out(QStringLiteral("existing.pdf"));
  {
    // The inner block closes the file, so the text is on disk before the program looks at it.
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old content");
  }
  const QStringList arguments{QStringLiteral("-i"), kFixtures + QStringLiteral("multipage.xlsx"),
                              QStringLiteral("-o"), pdf};
  const ProcessResult kept = Convert(arguments);
  // 254 is the exit code these tests expect for a failed or refused run. Comparing the content as
  // well shows that the old file was not emptied before the refusal.
  EXPECT_EQ(kept.exitCode, 254);
  QFile old(pdf);
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), QByteArray("old content"));
  old.close();

  // The arguments are the same apart from -r, so the switch alone accounts for the different
  // outcome. That the old text is gone follows from the page count, which needs a real PDF.
  const ProcessResult replaced = Convert(QStringList{QStringLiteral("-r")} + arguments);
  EXPECT_EQ(replaced.exitCode, 0) << replaced.standardError.toStdString();
  EXPECT_EQ(PageCount(pdf), kMultipagePages);
}

TEST_F(CommandLineConversion, OutputWithoutExtensionIsUsedAsGiven) {
  // The name has no extension on purpose. The one-page range keeps the run short, and the last
  // check makes sure that the result did not also, or instead, go to report.pdf.
  const QString pdf = Out(QStringLiteral("report"));
  const ProcessResult result = Convert(
      {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
       QStringLiteral("-i"), kFixtures + QStringLiteral("multipage.xlsx"), QStringLiteral("-o"), pdf});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(PageCount(pdf), 1);
  EXPECT_FALSE(QFile::exists(pdf + QStringLiteral(".pdf")));
}

TEST_F(CommandLineConversion, StoredSecurityOptionsEncryptThePdf) {
  const QString settingsFile =
      s_environment.value(QStringLiteral("XDG_CONFIG_HOME")) + QStringLiteral("/Tarnwick/gridscribepro.conf");
  {
    // A first run writes the defaults; the user then turns security on.
    Convert({QStringLiteral("nothing")});
    // QSettings writes its changes at the latest when it is destroyed, so the block must end
    // before the conversion starts; otherwise the program could read the file without them. The
    // part before the slash is the group, [Option] in the file.
    QSettings settings(settingsFile, QSettings::NativeFormat);
    settings.setValue(QStringLiteral("Option/bUseSecurity"), QStringLiteral("TRUE"));
    settings.setValue(QStringLiteral("Option/strOwnerPassword"), QStringLiteral("owner-secret"));
    settings.setValue(QStringLiteral("Option/strUserPassword"), QStringLiteral("user-secret"));
  }
  const QString pdf = Out(QStringLiteral("secure.pdf"));
  const ProcessResult result = Convert(
      {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
       QStringLiteral("-i"), kFixtures + QStringLiteral("multipage.xlsx"), QStringLiteral("-o"), pdf});
  {
    // Security is switched off right after the run and before the first check, since later tests
    // read the same file and would otherwise get encrypted PDFs. The two passwords stay in the
    // file, which is one reason for tests that need a fresh start to delete it.
    QSettings settings(settingsFile, QSettings::NativeFormat);
    settings.setValue(QStringLiteral("Option/bUseSecurity"), QStringLiteral("FALSE"));
  }
  EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
  // pdfinfo gets no password and must be turned away, which shows that the user password is in
  // force. qpdf then opens the PDF with that password. R = 3 is the revision of the standard
  // security handler that goes with 128-bit RC4 keys.
  EXPECT_TRUE(Shell(QStringLiteral("pdfinfo '%1'").arg(pdf)).contains(QStringLiteral("Incorrect password")));
  EXPECT_TRUE(Shell(QStringLiteral("qpdf --password=user-secret --show-encryption '%1'").arg(pdf))
                  .contains(QStringLiteral("R = 3")));
}

TEST_F(CommandLineConversion, BadWorkbooksFailCleanly) {
  // Four kinds of input that hold no readable workbook, each under a workbook's extension, so the
  // name alone gives no hint that the run will fail.
  for (const QString& name : {QStringLiteral("corrupt.xlsx"), QStringLiteral("encrypted.xlsx"),
                              QStringLiteral("random.xls"), QStringLiteral("text.xlsx")}) {
    const QString pdf = Out(name + QStringLiteral(".pdf"));
    const ProcessResult result = Convert({QStringLiteral("-i"), kFixtures + name, QStringLiteral("-o"), pdf});
    // Checked first and per workbook: a broken file must end in a failure, not in an office that
    // waits forever.
    ASSERT_TRUE(result.finished) << name.toStdString();
    EXPECT_EQ(result.exitCode, 254) << name.toStdString();
    EXPECT_FALSE(QFile::exists(pdf)) << name.toStdString();
    // The sentence is compared up to the colon and blank before the reason, so the wording of the
    // reasons can change without touching this test.
    EXPECT_TRUE(LogText().contains(kFixtures + name + QStringLiteral(" could not be converted into ") + pdf +
                                   QStringLiteral(": ")))
        << name.toStdString();
    // TearDown makes the same check, but only at the end of the test; here it names the workbook
    // whose run left something behind.
    EXPECT_EQ(LeftoverOffices(s_root->path()), QStringList()) << name.toStdString();
  }
}

// Runs gridscribe through the shell, so that arguments can be raw bytes and streams files.
ProcessResult RunShell(const QString& script, const QProcessEnvironment& environment) {
  QProcess process;
  QProcessEnvironment shellEnvironment = environment;
  // Lets a script write "$GRIDSCRIBE" instead of quoting the program's path itself. It goes into a
  // copy, so the suite's environment stays as it is.
  shellEnvironment.insert(QStringLiteral("GRIDSCRIBE"), kProgram);
  process.setProcessEnvironment(shellEnvironment);
  // The script is handed to sh as one argument and is parsed once, by that shell.
  process.start(QStringLiteral("sh"), {QStringLiteral("-c"), script});
  ProcessResult result;
  result.finished = process.waitForFinished(600000);
  // This is the exit code of the script: for commands joined by && that of the first one that
  // fails, and for a pipe that of its last command. A script must therefore put gridscribe last in
  // a pipe if its code is to be seen.
  result.exitCode = process.exitCode();
  // Bytes that are not valid UTF-8 would be replaced here, so a script that produces a PDF on
  // standard output redirects it into a file.
  result.standardOutput = QString::fromUtf8(process.readAllStandardOutput());
  result.standardError = QString::fromUtf8(process.readAllStandardError());
  return result;
}

// Options for one run: --set reaches the PDF (a password from a file), --options replaces
// the user's record, and neither is written back.
TEST_F(CommandLineConversion, OptionsOfOneRunReachThePdf) {
  QFile::remove(SettingsFile());  // earlier tests of the suite stored their own options
  // The exact bytes of the fresh options file, compared again after the conversions to show that
  // options for one run are not stored.
  const QByteArray before = FirstStartSettings();
  ASSERT_FALSE(before.isEmpty());
  // The file ends in a line feed, yet the PDF must open with "from a file": a password read
  // through @ is taken without the line's end.
  const QString secret = Out(QStringLiteral("owner.txt"));
  Shell(QStringLiteral("printf 'from a file\\n' > '%1'").arg(secret));
  const QString options = Out(QStringLiteral("run.conf"));
  // This options file turns security on and sets a user password but gives no owner password. That
  // has to come from the --set after it, so the second case succeeds only if both sources are
  // combined.
  Shell(QStringLiteral(
            "printf '[Option]\\nbUseSecurity=yes\\nnLevel=1\\nnCompatiblity=2\\nstrUserPassword=reader\\n' > "
            "'%1'")
            .arg(options));
  const QString workbook = kFixtures + QStringLiteral("multipage.xlsx");
  // The first case starts from the stored defaults and also uses the joined form --set=name=value.
  // The expected user password is empty there, because nothing sets one.
  const struct {
    const char* name;
    QStringList switches;
    QString user;
    qsizetype keyBits;
  } cases[] = {
      {"--set",
       {QStringLiteral("--set"), QStringLiteral("bUseSecurity=TRUE"), QStringLiteral("--set"),
        QStringLiteral("strOwnerPassword=@") + secret, QStringLiteral("--set=nLevel=0")},
       QString(),
       40},
      {"--options then --set",
       {QStringLiteral("--options"), options, QStringLiteral("--set"),
        QStringLiteral("strOwnerPassword=@") + secret},
       QStringLiteral("reader"),
       128},
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString pdf = Out(QStringLiteral("set%1.pdf").arg(index++));
    const ProcessResult result =
        Convert(c.switches + QStringList{QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                         QStringLiteral("1"), workbook, pdf});
    // Stops at the first failed conversion, as the lines below would then examine a PDF that does
    // not exist.
    ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    // Opens the PDF with the owner password. With the RC4 handlers used here the user password can
    // be recovered from the owner password, so qpdf is able to print it.
    const QString shown = Tool(QStringLiteral("qpdf"),
                               {QStringLiteral("--show-encryption"), QStringLiteral("--show-encryption-key"),
                                QStringLiteral("--password=from a file"), pdf});
    // Compared with the line feeds on both sides instead of through Field, so that the expected
    // empty password must be the whole rest of the line.
    EXPECT_TRUE(shown.contains(QStringLiteral("\nUser password = %1\n").arg(c.user))) << shown.toStdString();
    // The key is printed in hexadecimal, four bits a digit: 10 digits are 40 bits and 32 digits
    // are 128 bits.
    EXPECT_EQ(Field(shown, QStringLiteral("Encryption key")).size() * 4, c.keyBits) << shown.toStdString();
  }
  QFile settings(SettingsFile());
  ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
  EXPECT_EQ(settings.readAll(), before);

  // Security on without an owner password: the specified message, and a failure.
  const QString unprotected = Out(QStringLiteral("unprotected.pdf"));
  // The stored options hold no owner password either, since the file was recreated at the start of
  // this test. The message is compared letter for letter, so this text and the program's must
  // change together.
  const ProcessResult refused =
      Convert({QStringLiteral("--set"), QStringLiteral("bUseSecurity=TRUE"), workbook, unprotected});
  EXPECT_EQ(refused.exitCode, 254);
  EXPECT_TRUE(refused.standardError.contains(
      QStringLiteral("The owner password can not be empty, pleaset set it in the option dialog.")));
  EXPECT_FALSE(QFile::exists(unprotected));
}

// The pipe form: a workbook on standard input becomes a PDF on standard output, and
// nothing but the PDF is written there.
TEST_F(CommandLineConversion, PipedWorkbookBecomesPipedPdf) {
  const QString pdf = Out(QStringLiteral("piped.pdf"));
  // The shell creates the target of the redirection, so its existence proves nothing; the page
  // count does. Any other text mixed into standard output would land in the same file.
  const ProcessResult result = RunShell(
      QStringLiteral("\"$GRIDSCRIBE\" - - <'%1' >'%2'").arg(kFixtures + QStringLiteral("multipage.xls"), pdf),
      s_environment);
  ASSERT_TRUE(result.finished);
  EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
  EXPECT_EQ(PageCount(pdf), kMultipagePages);
  const QString notBook = Out(QStringLiteral("not-a-book.pdf"));
  // Here the output is a file name and not a redirection, which makes it possible to check that no
  // file was created. gridscribe is last in the pipe, so its own exit code is the one reported.
  const ProcessResult refused =
      RunShell(QStringLiteral("echo hello | \"$GRIDSCRIBE\" - '%1'").arg(notBook), s_environment);
  EXPECT_EQ(refused.exitCode, 254);
  EXPECT_TRUE(refused.standardError.contains(QStringLiteral("standard input holds no workbook")));
  EXPECT_FALSE(QFile::exists(notBook));
  // The folder is named after the effective user id. Neither the copy of standard input nor an
  // intermediate PDF may remain there, after the run that succeeded or after the one that failed.
  // A folder that does not exist gives an empty list too.
  const QString folder = s_root->path() + QStringLiteral("/tmp/gridscribe-") + QString::number(geteuid());
  EXPECT_EQ(QDir(folder).entryList({QStringLiteral("stdin-*"), QStringLiteral("output-*")}, QDir::Files),
            QStringList());
}

// A workbook whose name is not UTF-8 converts into a PDF whose name keeps the same bytes.
TEST_F(CommandLineConversion, NamesThatAreNotUtf8KeepTheirBytes) {
  const QString folder = Out(QStringLiteral("bytes"));
  QDir().mkpath(folder);
  // The shell's printf turns \377 into the byte 0xFF, which cannot occur in UTF-8; a QString
  // argument could not carry it. No output is named, so the PDF is expected beside the workbook
  // with the extension exchanged. The && chain makes a failure of any earlier step the result of
  // the script.
  const QString script = QStringLiteral(
                             "cd '%1' && cp '%2' \"$(printf 'b\\377k.xlsx')\" && "
                             "\"$GRIDSCRIBE\" -f 1 -l 2 \"$(printf 'b\\377k.xlsx')\" && "
                             "pdfinfo \"$(printf 'b\\377k.pdf')\" | grep '^Pages:'")
                             .arg(folder, kFixtures + QStringLiteral("multipage.xlsx"));
  const ProcessResult result = RunShell(script, s_environment);
  ASSERT_TRUE(result.finished);
  EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
  EXPECT_TRUE(result.standardOutput.contains(QStringLiteral("Pages:")))
      << result.standardOutput.toStdString();
  // "Pages:          2" splits into "Pages:" and "2". value(1) gives an empty string if the second
  // part is missing, where an index would abort the test program.
  EXPECT_EQ(result.standardOutput.split(u' ', Qt::SkipEmptyParts).value(1).trimmed(), QStringLiteral("2"));
  // The log names the user's files, not the private link and PDF the run went through.
  EXPECT_TRUE(
      LogText().contains(QStringLiteral("\tb\\xffk.xlsx was converted into b\\xffk.pdf successfully")))
      << LogText().toStdString();
  // Replacing needs -r, as for any name; the message shows the stray byte.
  const ProcessResult again = RunShell(
      QStringLiteral("cd '%1' && \"$GRIDSCRIBE\" \"$(printf 'b\\377k.xlsx')\"").arg(folder), s_environment);
  // The PDF of the first run is still there, so the same command without -r must be refused.
  EXPECT_EQ(again.exitCode, 254);
  EXPECT_TRUE(again.standardError.contains(QStringLiteral("b\\xffk.pdf exists")))
      << again.standardError.toStdString();
}

// --json on a folder with a bad workbook: one object per workbook as each ends, then the
// summary; without --json a line for each converted workbook.
TEST_F(CommandLineConversion, JsonResultsOfAFolderRun) {
  // Builds a small tree: one good workbook at the top, and below it a corrupt one, an encrypted
  // one and one with a stray byte in its name. The subfolder also shows that the PDFs keep the
  // tree's layout.
  const QString books = Out(QStringLiteral("books"));
  QDir().mkpath(books + QStringLiteral("/sub"));
  QFile::copy(kFixtures + QStringLiteral("multipage.xlsx"), books + QStringLiteral("/good.xlsx"));
  QFile::copy(kFixtures + QStringLiteral("corrupt.xlsx"), books + QStringLiteral("/sub/bad.xlsx"));
  QFile::copy(kFixtures + QStringLiteral("encrypted.xlsx"), books + QStringLiteral("/sub/protected.xlsx"));
  // A workbook whose name is not UTF-8 converts into a PDF of the same bytes; a folder
  // nobody may read (for a user other than root) is a failure with its reason.
  Shell(QStringLiteral("cp '%1' \"%2/sub/$(printf 'b\\377k.xlsx')\"")
            .arg(kFixtures + QStringLiteral("multipage.xlsx"), books));
  // Permission bits do not stop root from reading, so the locked folder is set up, and expected in
  // the results, only for other users.
  const bool lockable = geteuid() != 0;
  if (lockable) {
    QDir().mkpath(books + QStringLiteral("/locked"));
    // An empty set of permissions takes away all rights, the owner's included.
    QFile::setPermissions(books + QStringLiteral("/locked"), QFileDevice::Permissions());
  }
  const QString pdfs = Out(QStringLiteral("pdfs"));
  const ProcessResult result =
      Convert({QStringLiteral("--json"), QStringLiteral("-i"), books, QStringLiteral("-o"), pdfs});
  // The rights come back straight after the run, before an ASSERT can leave the test, so that the
  // suite's folder can be cleared away. In the later runs the folder is readable and empty.
  if (lockable)
    QFile::setPermissions(books + QStringLiteral("/locked"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  // Some workbooks do convert, but a single failure is enough to make the whole run report 254.
  EXPECT_EQ(result.exitCode, 254) << result.standardError.toStdString();
  const QStringList lines = result.standardOutput.split(u'\n', Qt::SkipEmptyParts);
  // Four workbooks, plus one object for the locked folder where there is one; the summary adds a
  // line, so 6 or 5 lines are expected.
  const int workbooks = lockable ? 5 : 4;
  // An ASSERT because lines[workbooks] is read further down and must exist.
  ASSERT_EQ(lines.size(), workbooks + 1) << result.standardOutput.toStdString();
  // Looked up by file name, so the test does not depend on the order in which the workbooks end. A
  // name that was not reported gives an empty object, and its checks fail.
  std::map<QString, QJsonObject> byInput;
  for (const QString& line : lines.mid(0, workbooks)) {
    const QJsonObject object = QJsonDocument::fromJson(line.toUtf8()).object();
    byInput[QFileInfo(object.value(QStringLiteral("input")).toString()).fileName()] = object;
  }
  const QJsonObject good = byInput[QStringLiteral("good.xlsx")];
  EXPECT_EQ(good.value(QStringLiteral("status")).toString(), QStringLiteral("converted"));
  EXPECT_EQ(good.value(QStringLiteral("pages")).toInt(), kMultipagePages);
  EXPECT_EQ(good.value(QStringLiteral("output")).toString(), pdfs + QStringLiteral("/good.pdf"));
  EXPECT_GT(good.value(QStringLiteral("seconds")).toDouble(), 0.0);
  // Reason and error must be empty for a success; toString() also gives an empty string for a key
  // that is absent, so both forms pass.
  EXPECT_EQ(good.value(QStringLiteral("reason")).toString(), QString());
  EXPECT_EQ(good.value(QStringLiteral("error")).toString(), QString());
  const QJsonObject bad = byInput[QStringLiteral("bad.xlsx")];
  EXPECT_EQ(bad.value(QStringLiteral("status")).toString(), QStringLiteral("failed"));
  EXPECT_EQ(bad.value(QStringLiteral("pages")).toInt(), 0);
  EXPECT_FALSE(bad.value(QStringLiteral("reason")).toString().isEmpty());
  // Scripts tell failures apart by their kind, not by the sentence.
  EXPECT_EQ(bad.value(QStringLiteral("error")).toString(), QStringLiteral("not-a-workbook"));
  EXPECT_EQ(byInput[QStringLiteral("protected.xlsx")].value(QStringLiteral("error")).toString(),
            QStringLiteral("password"));
  // The key holds a backslash followed by "xff" as ordinary characters: this is how the stray byte
  // is shown in JSON, while the PDF on disk has the byte itself, as the next command checks.
  const QJsonObject stray = byInput[QStringLiteral("b\\xffk.xlsx")];
  EXPECT_EQ(stray.value(QStringLiteral("status")).toString(), QStringLiteral("converted"));
  EXPECT_EQ(stray.value(QStringLiteral("output")).toString(), pdfs + QStringLiteral("/sub/b\\xffk.pdf"));
  // grep -c prints the number of matching lines, so "1" means that pdfinfo found the file under
  // its raw name and counted the expected pages.
  EXPECT_EQ(Shell(QStringLiteral("pdfinfo \"%1/sub/$(printf 'b\\377k.pdf')\" | grep -c '^Pages: *%2$'")
                      .arg(pdfs)
                      .arg(kMultipagePages)),
            QStringLiteral("1\n"));
  // The log names the user's files, not private stand-ins.
  EXPECT_TRUE(LogText().contains(books + QStringLiteral("/sub/b\\xffk.xlsx was converted into ") + pdfs +
                                 QStringLiteral("/sub/b\\xffk.pdf successfully")))
      << LogText().toStdString();
  if (lockable) {
    EXPECT_TRUE(byInput[QStringLiteral("locked")]
                    .value(QStringLiteral("reason"))
                    .toString()
                    .contains(QStringLiteral("cannot be read")));
  }
  // The summary is the line after the results, hence the index. Two workbooks convert, good.xlsx
  // and the one with the stray byte, so 5 - 2 = 3 or 4 - 2 = 2 entries count as failed.
  const QJsonObject summary = QJsonDocument::fromJson(lines[workbooks].toUtf8()).object();
  EXPECT_TRUE(summary.value(QStringLiteral("summary")).toBool());
  EXPECT_EQ(summary.value(QStringLiteral("converted")).toInt(), 2);
  EXPECT_EQ(summary.value(QStringLiteral("failed")).toInt(), workbooks - 2);

  // Again: the PDFs are kept (skipped), the byte name's too, so no converted line.
  const ProcessResult kept =
      Convert({QStringLiteral("--json"), QStringLiteral("-i"), books, QStringLiteral("-o"), pdfs});
  // The two PDFs of the first run are in the way and no -r is given. Their workbooks count as
  // skipped, with an error kind of their own.
  EXPECT_TRUE(kept.standardOutput.contains(QStringLiteral("\"skipped\":2")))
      << kept.standardOutput.toStdString();
  EXPECT_TRUE(kept.standardOutput.contains(QStringLiteral("\"error\":\"pdf-exists\"")))
      << kept.standardOutput.toStdString();
  // Without --json and with -r: a line for each converted workbook.
  const ProcessResult lined =
      Convert({QStringLiteral("-r"), QStringLiteral("-i"), books, QStringLiteral("-o"), pdfs});
  EXPECT_TRUE(lined.standardOutput.contains(
      QStringLiteral("%1 -> %2 (%3 pages)\n")
          .arg(books + QStringLiteral("/good.xlsx"), pdfs + QStringLiteral("/good.pdf"))
          .arg(kMultipagePages)))
      << lined.standardOutput.toStdString();
  EXPECT_TRUE(
      lined.standardOutput.contains(QStringLiteral("/sub/b\\xffk.pdf (%1 pages)\n").arg(kMultipagePages)));
}

// Without a usable engine configuration the download is offered, naming the file at fault;
// without the printer definition the user is told to reinstall. Both fail before the office
// starts.
TEST_F(CommandLineConversion, MissingDriverPartsAreReported) {
  // The beginning of the message, up to the place where the address follows; the address itself is
  // not compared.
  const QString download = QStringLiteral(
      "In order to complete the conversion, please install the Tarnwick Print Driver. \n"
      "If you have not download it, you can download it free from ");
  struct Case {
    // Relative to the driver folder, with a leading slash because it is appended to s_system.
    QString file;
    const char* garbled;  // written instead of the file; null: the file is removed
    // Each of these must appear in the error output, in any order.
    QStringList messages;
  };
  // Three ways to break the setup: no engine configuration, one that names no library, and no
  // printer definition. The hexadecimal escape in the garbled text ends at the "g", as that is not
  // a hexadecimal digit; a text beginning with a letter from a to f would be read into the escape.
  const Case cases[] = {
      {QStringLiteral("/prnconf.ini"),
       nullptr,
       {download, s_system + QStringLiteral("/prnconf.ini does not exist")}},
      {QStringLiteral("/prnconf.ini"),
       "\x01\x02garbled = [\n",
       {download, s_system + QStringLiteral("/prnconf.ini names no engine library")}},
      {QStringLiteral("/psprint/psprint.conf"),
       nullptr,
       {QStringLiteral("You still have not installed a virtual printer, you need reinstall the program!")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.toStdString() + (c.garbled ? " garbled" : " removed"));
    // Restores the parts damaged by the case before, so that exactly one is at fault in each run.
    // Nothing is restored after the loop, because the next test's SetUp does it.
    WriteDriverConfiguration();
    QFile::remove(s_system + c.file);
    if (c.garbled) {
      QFile file(s_system + c.file);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(c.garbled);
    }
    const QString pdf = Out(QStringLiteral("missing.pdf"));
    // With --json the kind of failure goes to standard output and the sentences for the user to
    // standard error, so one run checks both.
    const ProcessResult result =
        Convert({QStringLiteral("--json"), QStringLiteral("-i"), kFixtures + QStringLiteral("multipage.xlsx"),
                 QStringLiteral("-o"), pdf});
    EXPECT_EQ(result.exitCode, 254);
    EXPECT_TRUE(result.standardOutput.contains(QStringLiteral("\"error\":\"setup\"")))
        << result.standardOutput.toStdString();
    EXPECT_TRUE(result.standardError.contains(QStringLiteral("To install it, run: sudo ./scripts/setup")))
        << result.standardError.toStdString();
    for (const QString& message : c.messages)
      EXPECT_TRUE(result.standardError.contains(message)) << result.standardError.toStdString();
    EXPECT_FALSE(QFile::exists(pdf));
  }
}

// Old installations defined the printer with PostScript job data; the setup updates that
// definition in place and keeps every other printer of the file.
TEST_F(CommandLineConversion, DriverConfigurationUpdatesAnOldPrinterDefinition) {
  const QString conf = s_system + QStringLiteral("/psprint/psprint.conf");
  {
    // Replaces the definition that SetUp has just written. The old printer stands between two
    // others, so an update that cuts too much before or after its section is noticed.
    QFile file(conf);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(
        "[Generic Printer]\nPrinter=SGENPRT/Generic\n\n[TarnwickPS]\nPrinter=SGENPRT/TarnwickPS\n"
        "Command=/old/jobcatch -rtof\nPSLevel=2\nPDFDevice=0\n\n[Office Laser]\nPrinter=SGENPRT/Laser\n");
  }
  WriteDriverConfiguration();
  QFile file(conf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(file.readAll());
  // One heading means that the section was changed in place; a second one appended to the file
  // would leave two definitions of the same printer.
  EXPECT_EQ(text.count(QStringLiteral("[TarnwickPS]")), 1) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("PDFDevice=1"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("PDFDevice=0"))) << text.toStdString();
  // The path is expected in double quotes, so that a program folder with blanks stays one word in
  // the command.
  EXPECT_TRUE(text.contains(QStringLiteral("Command=\"") + QStringLiteral(JOBCATCH_EXE) +
                            QStringLiteral("\" -rtof")));
  EXPECT_FALSE(text.contains(QStringLiteral("/old/jobcatch")));
  // Compared with the line feeds, so a line slipped in between the heading and its entry would be
  // noticed as well.
  EXPECT_TRUE(text.contains(QStringLiteral("[Generic Printer]\nPrinter=SGENPRT/Generic\n")));
  EXPECT_TRUE(text.contains(QStringLiteral("[Office Laser]\nPrinter=SGENPRT/Laser\n")));

  // Checks that the updated definition also works, since the text checks above cannot show that
  // the office accepts it. The PDF's name contains a blank.
  const QString pdf = Out(QStringLiteral("after update.pdf"));
  const ProcessResult result = Convert(
      {QStringLiteral("-i"), kFixtures + QStringLiteral("multipage.xlsx"), QStringLiteral("-o"), pdf});
  EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
  EXPECT_EQ(PageCount(pdf), kMultipagePages);
}

// The cells of tests/fixtures/languages.fods: accents, ligatures (the office sets "ff", "fi",
// "ffi" as single glyphs), Greek, Hebrew (right to left), Chinese and Japanese.
const char* const kLanguageCells[] = {
    "Crème brûlée, façade, naïve, Ærøskøbing, Œuvre, Ŝtupo, Zürich",
    "The office staff fixed fifty efficient filters",
    "Καλημέρα κόσμε, ευχαριστώ πολύ",
    "שלום עולם, תודה רבה",
    "你好，世界。谢谢你的帮助",
    "こんにちは世界、ありがとうございます",
};

// The words of a cell: split at blanks and punctuation, so that text laid out right to left
// (its phrases reordered around the comma) and text without blanks compare too.
QStringList Words(const QString& text) {
  // A run of separators counts as one, so the comma and blank in "naïve, Ærøskøbing" leave no
  // empty word between the two. The class also holds the Chinese and Japanese comma and full stop.
  return text.split(QRegularExpression(QStringLiteral("[\\s,.，。、]+")), Qt::SkipEmptyParts);
}

TEST_F(CommandLineConversion, CellTextsComeBackFromThePdf) {
  for (const QString& name : {QStringLiteral("languages.xlsx"), QStringLiteral("languages.xls")}) {
    SCOPED_TRACE(name.toStdString());
    const QString pdf = Out(name + QStringLiteral(".pdf"));
    const ProcessResult result = Convert({QStringLiteral("-i"), kFixtures + name, QStringLiteral("-o"), pdf});
    ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    // The dash sends the text to standard output, where Tool picks it up.
    QString text = Tool(QStringLiteral("pdftotext"),
                        {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    // The text tool can put invisible direction marks around right-to-left text; left in, they
    // could split a word and make contains() fail although the word is readable.
    text.remove(
        QRegularExpression(QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}]")));  // direction marks
    // Looks for single words, so line breaks and the order of phrases do not matter. A ligature
    // must come back as its letters: "office" is not found if "ffi" is returned as one character.
    for (const char* cell : kLanguageCells)
      for (const QString& word : Words(QString::fromUtf8(cell)))
        EXPECT_TRUE(text.contains(word)) << "missing \"" << word.toStdString() << "\" in:\n"
                                         << text.toStdString();
  }
}

// The sample workbook's Calibri text has "ti" ligatures, each glyph two characters and no
// glyph more: the faster reading of the job must still give the words back, in a sound PDF.
TEST_F(CommandLineConversion, TwoCharacterLigaturesComeBackFromThePdf) {
  const QString pdf = Out(QStringLiteral("sales.pdf"));
  const ProcessResult result =
      Convert({QStringLiteral("-i"), QStringLiteral(TEST_SOURCE_DIR "/examples/sales.xlsx"),
               QStringLiteral("-o"), pdf});
  ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
  const QString text = Tool(QStringLiteral("pdftotext"),
                            {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
  // "Quantity" contains the "ti" ligature; "Quarterly" does not and shows that the ordinary text
  // around it survives too.
  for (const char* word : {"Quarterly", "Quantity"}) EXPECT_TRUE(text.contains(QLatin1String(word))) << word;
  // qpdf --check reads the file's structure, which a text search cannot judge. The start of its
  // success message is enough here.
  EXPECT_TRUE(
      Tool(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf}).contains(QStringLiteral("No syntax")));
}

// A workbook with a macro project converts, under its own extension and under another one
// (the office reads what the file holds); random bytes, which the office would read as
// delimited text, still fail.
TEST_F(CommandLineConversion, MacroWorkbooksConvertTextImportsFail) {
  // The copy has the same content under the extension of a workbook without macros, and a name
  // with blanks. The assertion keeps a failed copy from looking like a failed conversion.
  const QString renamed = Out(QStringLiteral("macros saved as.xlsx"));
  ASSERT_TRUE(QFile::copy(kFixtures + QStringLiteral("macros.xlsm"), renamed));
  const struct {
    QString workbook;
    int exitCode;
  } cases[] = {
      {kFixtures + QStringLiteral("macros.xlsm"), 0},
      {renamed, 0},
      {kFixtures + QStringLiteral("random.xls"), 254},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.workbook.toStdString());
    // Named after the whole file name, so that the three cases give three different PDFs.
    const QString pdf = Out(QFileInfo(c.workbook).fileName() + QStringLiteral(".pdf"));
    const ProcessResult result = Convert({QStringLiteral("-i"), c.workbook, QStringLiteral("-o"), pdf});
    EXPECT_EQ(result.exitCode, c.exitCode) << result.standardError.toStdString();
    if (c.exitCode == 0) {
      // The macro workbook is expected to have as many pages as the multipage ones.
      EXPECT_EQ(PageCount(pdf), kMultipagePages);
    } else {
      EXPECT_FALSE(QFile::exists(pdf));
      EXPECT_TRUE(result.standardError.contains(QStringLiteral("not a workbook")))
          << result.standardError.toStdString();
    }
  }
}

// A grey logo with transparency heads each of the 20 pages of tests/fixtures/repeated-picture.xlsx:
// every page shows it, and the PDF holds it once and grey, also when the engine encrypts the PDF (RC4) and
// when it is encrypted afterwards (AES-256).
TEST_F(CommandLineConversion, APictureOnEveryPageIsStoredOnceAndStaysGrey) {
  // Options stored by earlier tests must not reach the plain case, which has to stay unencrypted.
  QFile::remove(SettingsFile());
  const QString owner = Out(QStringLiteral("owner.txt"));
  Shell(QStringLiteral("printf 'owner-secret\\n' > '%1'").arg(owner));
  // The switches shared by the two encrypted cases; each adds its own nLevel, 1 for RC4 and 2 for
  // AES. No user password is set, so the tools below open these PDFs without one.
  const QStringList secured = {QStringLiteral("--set"), QStringLiteral("bUseSecurity=TRUE"),
                               QStringLiteral("--set"), QStringLiteral("strOwnerPassword=@") + owner};
  const struct {
    const char* name;
    QStringList switches;
  } cases[] = {
      {"plain", {}},
      {"RC4", secured + QStringList{QStringLiteral("--set"), QStringLiteral("nLevel=1")}},
      {"AES", secured + QStringList{QStringLiteral("--set"), QStringLiteral("nLevel=2")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString pdf = Out(QString::fromLatin1(c.name) + QStringLiteral(".pdf"));
    const ProcessResult result = Convert(
        c.switches + QStringList{QStringLiteral("-i"), kFixtures + QStringLiteral("repeated-picture.xlsx"),
                                 QStringLiteral("-o"), pdf});
    ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    EXPECT_EQ(Field(Tool(QStringLiteral("pdfinfo"), {pdf}), QStringLiteral("Pages")), "20");
    // Text from the last page shows that the pages have content and are not merely counted.
    EXPECT_TRUE(Tool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).contains(u"Expense page 20"));
    // The columns used below, counted from 0: page, type in 2, width in 3, colour channels in 6
    // and object number in 10.
    const QList<QStringList> images = Rows(Tool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}));
    ASSERT_EQ(images.size(), 40);  // each page: the picture and its mask
    QSet<QString> objects;
    for (const QStringList& image : images) {
      // A picture stored once has the same object number on each page, and its mask is listed
      // under that number too, so the 40 rows leave one entry in the set.
      objects << image.value(10);
      // The width of the logo itself. A picture drawn anew for the page would be likely to have
      // another one.
      EXPECT_EQ(image.value(3), "400") << "the picture itself on page " << image.value(0).toStdString();
      // The rows for masks are left out, as their channel count tells nothing about the picture's
      // colour.
      if (image.value(2) == u"image") {
        EXPECT_EQ(image.value(6), "1") << "colour channels";
      }
    }
    EXPECT_EQ(objects.size(), 1) << "one object for the picture and its mask";
  }

  // PDF 1.3 has no transparency: the engine draws each page under the logo as a picture of
  // its own, which no other page may show.
  const QString flat = Out(QStringLiteral("pdf-1.3.pdf"));
  const ProcessResult result =
      Convert({QStringLiteral("--set"), QStringLiteral("nCompatiblity=1"), QStringLiteral("-i"),
               kFixtures + QStringLiteral("repeated-picture.xlsx"), QStringLiteral("-o"), flat});
  ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
  QSet<QString> pictures;
  for (const QStringList& image : Rows(Tool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), flat})))
    pictures << image.value(10);
  // The opposite of the cases above: 20 pages need 20 different objects, and fewer would mean that
  // a page shows the background of another.
  EXPECT_EQ(pictures.size(), 20);
}

// Every option acts on what the office prints: each row stores some options the way the
// options dialog would, converts a workbook with the real office and engine, and examines
// the PDF with poppler's and qpdf's tools. tests/fixtures/pictures.xlsx holds a photo
// (450 x 300 pixels at 300 dpi) and a black-and-white drawing on page 1, and only upright
// text on page 2.
TEST_F(CommandLineConversion, OptionsActOnRealConversions) {
  const QString settingsFile = SettingsFile();
  // The starting point for each row, and what is put back at the end.
  const QByteArray defaultSettings = FirstStartSettings();
  ASSERT_FALSE(defaultSettings.isEmpty());

  const QString pictures = kFixtures + QStringLiteral("pictures.xlsx");
  const QString languages = kFixtures + QStringLiteral("languages.xlsx");
  const auto info = [](const QString& pdf) { return Tool(QStringLiteral("pdfinfo"), {pdf}); };
  const auto images = [](const QString& pdf) {
    return Rows(Tool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}));
  };
  const auto fonts = [](const QString& pdf) { return Rows(Tool(QStringLiteral("pdffonts"), {pdf})); };
  // Asked for a page range, pdfinfo prints a rotation for each page. The two values are joined, so
  // "0 90" means that page 1 is upright and page 2 is turned by 90 degrees.
  const auto rotations = [](const QString& pdf) {
    QStringList found;
    const QString pages = Tool(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                                           QStringLiteral("-l"), QStringLiteral("2"), pdf});
    auto matches = QRegularExpression(QStringLiteral("rot:\\s+(\\d+)")).globalMatch(pages);
    while (matches.hasNext()) found << matches.next().captured(1);
    return found.join(u' ');
  };
  // The engine draws a page in its own units: the content starts by scaling them to points.
  const auto pageScale = [this](const QString& pdf) {
    // qpdf rewrites the PDF with uncompressed streams, so that the page content can be searched as
    // text. The file is overwritten by each call.
    const QString plain = Out(QStringLiteral("plain.pdf"));
    Tool(QStringLiteral("qpdf"),
         {QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"), pdf, plain});
    QFile file(plain);
    file.open(QIODevice::ReadOnly);
    // Latin-1 maps each byte to one character, so binary parts of the file do not disturb the
    // search. The first number is points per engine unit: 72 / 72 = 1.0 at 72 dpi and 72 / 1200 =
    // 0.06 at 1200 dpi. Without a match the result is 0, which equals neither.
    const auto match = QRegularExpression(QStringLiteral("\\nq ([0-9.]+) 0 0 ([0-9.]+) 0 0 cm\\n"))
                           .match(QString::fromLatin1(file.readAll()));
    return match.captured(1).toDouble();
  };
  // What qpdf reports of the encryption, read with the owner password.
  const auto encryptedAs = [](int keyBits, std::vector<std::pair<const char*, const char*>> fields) {
    // Returns the check to be stored in a row. It captures copies, because the parameters are gone
    // by the time the row is run.
    return [keyBits, fields](const QString& pdf) {
      const QString shown = Tool(QStringLiteral("qpdf"), {QStringLiteral("--show-encryption"),
                                                          QStringLiteral("--show-encryption-key"),
                                                          QStringLiteral("--password=owner-secret"), pdf});
      EXPECT_EQ(Field(shown, QStringLiteral("Encryption key")).size() * 4, keyBits) << shown.toStdString();
      // P is the permission mask as a signed number, where a cleared bit forbids something. -20 is
      // -1 - (1 + 2 + 16): two reserved bits and copying. -2056 is -1 - (1 + 2 + 4 + 2048): the
      // reserved bits, printing and high-resolution printing.
      for (const auto& [name, value] : fields)
        EXPECT_EQ(Field(shown, QString::fromLatin1(name)), value) << name;
    };
  };
  // Filled by the checks of four rows and compared after the loop, as the sizes mean something
  // only next to each other.
  std::map<QString, qint64> sizes;  // of the image compression rows

  using Settings = std::vector<std::pair<const char*, QVariant>>;
  // A row names the options that differ from the defaults, the workbook and the check of the PDF.
  // An empty list of settings tests the defaults themselves.
  const struct {
    const char* name;
    Settings settings;
    QString workbook;
    std::function<void(const QString& pdf)> check;
  } rows[] = {
      {"PDF 1.2",
       {{"nCompatiblity", 0}},
       languages,
       [&](const QString& pdf) { EXPECT_EQ(Field(info(pdf), QStringLiteral("PDF version")), "1.2"); }},
      {"PDF 1.3",
       {{"nCompatiblity", 1}},
       languages,
       [&](const QString& pdf) { EXPECT_EQ(Field(info(pdf), QStringLiteral("PDF version")), "1.3"); }},
      {"PDF 1.4",
       {{"nCompatiblity", 2}},
       languages,
       [&](const QString& pdf) { EXPECT_EQ(Field(info(pdf), QStringLiteral("PDF version")), "1.4"); }},
      {"72 dpi",
       {{"nSolution", 0}},
       languages,
       [&](const QString& pdf) { EXPECT_DOUBLE_EQ(pageScale(pdf), 1.0); }},
      {"1200 dpi",
       {{"nSolution", 4}},
       languages,
       [&](const QString& pdf) { EXPECT_DOUBLE_EQ(pageScale(pdf), 0.06); }},
      {"no automatic rotation",
       {{"nAutoRotatePage", 0}},
       pictures,
       [&](const QString& pdf) { EXPECT_EQ(rotations(pdf), "0 0"); }},
      {"all pages rotated as most text reads",
       {{"nAutoRotatePage", 1}},
       pictures,
       [&](const QString& pdf) { EXPECT_EQ(rotations(pdf), "90 90"); }},
      {"each page rotated as its text reads",
       {{"nAutoRotatePage", 2}},
       pictures,
       [&](const QString& pdf) { EXPECT_EQ(rotations(pdf), "0 90"); }},
      {"JPEG-Maximum",
       {{"nColorImageCompressType", 1}},
       pictures,
       [&](const QString& pdf) {
         // Column 8 is the encoding: "jpeg" for JPEG data, "image" for the others used here. Row 0
         // is the first picture on page 1.
         EXPECT_EQ(images(pdf).value(0).value(8), "jpeg");
         sizes["JPEG-Maximum"] = QFileInfo(pdf).size();
       }},
      {"JPEG-Minimum",
       {{"nColorImageCompressType", 5}},
       pictures,
       [&](const QString& pdf) {
         EXPECT_EQ(images(pdf).value(0).value(8), "jpeg");
         sizes["JPEG-Minimum"] = QFileInfo(pdf).size();
       }},
      {"ZIP",
       {{"nColorImageCompressType", 6}},
       pictures,
       [&](const QString& pdf) {
         EXPECT_EQ(images(pdf).value(0).value(8), "image");  // Flate
         sizes["ZIP"] = QFileInfo(pdf).size();
       }},
      {"no image compression",
       {{"bColorImageCompress", "FALSE"}},
       pictures,
       [&](const QString& pdf) {
         // The encoding reads the same as for ZIP, so this line only rules out JPEG; the size
         // comparison at the end tells uncompressed data from lossless compression.
         EXPECT_EQ(images(pdf).value(0).value(8), "image");
         sizes["none"] = QFileInfo(pdf).size();
       }},
      {"colour images averaged to 150 dpi",
       {{"nColorImageCompressType", 3},
        {"bColorImageResample", "TRUE"},
        {"nColorImageResample", 1},
        {"nColorImageResution", 0}},
       pictures,
       [&](const QString& pdf) {
         // The photo is 450 / 300 = 1.5 inches wide and 300 / 300 = 1 inch high, which at 150 dpi
         // makes 225 x 150 pixels.
         const QStringList photo = images(pdf).value(0);
         EXPECT_EQ(photo.value(3), "225");
         EXPECT_EQ(photo.value(4), "150");
       }},
      {"fonts embedded and subset",
       {},
       languages,
       [&](const QString& pdf) {
         const QList<QStringList> found = fonts(pdf);
         // Without this an empty list would pass, as the loop would have nothing to check. The
         // ASSERT leaves the lambda, not the test.
         ASSERT_FALSE(found.isEmpty());
         for (const QStringList& font : found) {
           // A subset font's name starts with six capital letters and a plus sign.
           EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Z]{6}\\+")).match(font.value(0)).hasMatch())
               << font.join(u' ').toStdString();
           // The last two entries of a row are the object and generation numbers; the three before
           // them say whether the font is embedded, a subset, and mapped to Unicode. Counting from
           // the end avoids the font type, which may be several words.
           EXPECT_EQ(font.mid(font.size() - 5, 3).join(u' '), "yes yes yes") << font.join(u' ').toStdString();
         }
       }},
      {"fonts embedded whole",
       {{"bEmbedPercentFont", "FALSE"}},
       languages,
       [&](const QString& pdf) {
         const QList<QStringList> found = fonts(pdf);
         ASSERT_FALSE(found.isEmpty());
         // Same columns as above, with "no" in the middle: embedded, but not a subset.
         for (const QStringList& font : found)
           EXPECT_EQ(font.mid(font.size() - 5, 3).join(u' '), "yes no yes") << font.join(u' ').toStdString();
       }},
      {"grey colour model",
       {{"nColorModel", 2}},
       pictures,
       [&](const QString& pdf) {
         for (const QStringList& image : images(pdf)) EXPECT_EQ(image.value(5), "gray");
       }},
      {"CMYK colour model",
       {{"nColorModel", 1}},
       pictures,
       [&](const QString& pdf) {
         for (const QStringList& image : images(pdf)) EXPECT_EQ(image.value(5), "cmyk");
       }},
      {"40-bit security on PDF 1.3",
       {{"bUseSecurity", "TRUE"}, {"strOwnerPassword", "owner-secret"}, {"nLevel", 0}, {"nCompatiblity", 1}},
       languages,
       encryptedAs(40, {{"R", "2"},
                        {"P", "-20"},
                        {"modify annotations", "allowed"},
                        {"extract for any purpose", "not allowed"},
                        {"print high resolution", "allowed"}})},
      {"128-bit security, printing forbidden, copying allowed",
       {{"bUseSecurity", "TRUE"},
        {"strOwnerPassword", "owner-secret"},
        {"strUserPassword", "reader"},
        {"nLevel", 1},
        {"nCompatiblity", 2},
        {"bDisallowPrint", "TRUE"},
        {"bDisallowCopy", "FALSE"}},
       languages,
       encryptedAs(128, {{"R", "3"},
                         {"P", "-2056"},
                         {"User password", "reader"},
                         {"print low resolution", "not allowed"},
                         {"extract for any purpose", "allowed"},
                         {"modify annotations", "allowed"},
                         {"modify document assembly", "allowed"}})},
      {"each permission box means what its label says",
       {{"bUseSecurity", "TRUE"},
        {"strOwnerPassword", "owner-secret"},
        {"nLevel", 1},
        {"bDisallowModifyComment", "TRUE"},
        {"bAllowAssembly", "FALSE"},
        {"bAllowFillForm", "FALSE"},
        {"bAllowScreen", "FALSE"}},
       languages,
       encryptedAs(128, {{"modify annotations", "not allowed"},
                         {"modify document assembly", "not allowed"},
                         {"modify forms", "not allowed"},
                         {"extract for accessibility", "not allowed"},
                         {"modify other", "allowed"},
                         {"print high resolution", "not allowed"}})},
  };
  int index = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    {
      // Starts each row from the defaults, so an option set by the row before cannot influence
      // this one. The block closes the file before QSettings opens it.
      QFile file(settingsFile);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write(defaultSettings);
    }
    {
      // As in the security test, the object must be destroyed before the conversion, so that its
      // values are in the file the program reads.
      QSettings settings(settingsFile, QSettings::NativeFormat);
      for (const auto& [key, value] : row.settings) settings.setValue(QStringLiteral("Option/") + key, value);
    }
    const QString pdf = Out(QStringLiteral("option%1.pdf").arg(index++));
    const ProcessResult result = Convert({QStringLiteral("-i"), row.workbook, QStringLiteral("-o"), pdf});
    // A failed conversion ends the test here, before the row's check would open a PDF that is not
    // there.
    ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    row.check(pdf);
  }
  // Puts the defaults back for tests that run later with the same options file.
  QFile file(settingsFile);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(defaultSettings);
  // Most compression first: the JPEG qualities, then lossless, then none.
  EXPECT_LT(sizes["JPEG-Maximum"], sizes["JPEG-Minimum"]);
  EXPECT_LT(sizes["JPEG-Minimum"], sizes["ZIP"]);
  EXPECT_LT(sizes["ZIP"], sizes["none"]);
}

}  // namespace
