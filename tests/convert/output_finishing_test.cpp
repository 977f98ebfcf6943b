// The output options on real conversions from the command line, with the real office and
// engine, checked as a user would with poppler's and qpdf's tools: AES-256, PDF/A-2b, a
// bookmark per sheet and sheets fitted to the page width. tests/fixtures/sheets.xlsx has
// three sheets with names beyond ASCII printing on pages 1, 2 to 3 and 4; wide.xlsx has one
// sheet 40 columns wide that prints six pages side by side, its last column saying
// "Lastcolumn".
#include "convert/output_finishing.h"

#include "pdf_tools.h"
#include "process_env.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <utility>
#include <vector>

namespace {

// Both constants are built from macros that must expand to string literals, since QStringLiteral
// joins them at compile time. kFixtures ends in a slash, so a workbook's name is appended
// directly.
const QString kProgram = QStringLiteral(GRIDSCRIBE_EXE);
const QString kFixtures = QStringLiteral(TEST_SOURCE_DIR "/tests/fixtures/");

// What a tool prints on standard output, and whether it succeeded.
struct ToolResult {
  QString output;
  int exitCode = -1;
};

// Blocks until the tool ends or a minute has passed. Only standard output is kept, so a tool that
// fails with a message on standard error alone gives an empty output and is told apart by its exit
// code.
ToolResult Tool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  process.waitForFinished(60000);
  return {QString::fromUtf8(process.readAllStandardOutput()), process.exitCode()};
}

// The same number for -f and -l limits pdftotext to one page, and the final "-" sends the text to
// standard output. A PDF it cannot open gives an empty string.
QString Text(const QString& pdf, int page, const QString& password = QString()) {
  QStringList arguments{QStringLiteral("-enc"), QStringLiteral("UTF-8"), QStringLiteral("-f"),
                        QString::number(page),  QStringLiteral("-l"),    QString::number(page)};
  // Without a password the option is left out altogether, so a protected PDF is then tried just as
  // a reader without the password would open it.
  if (!password.isEmpty()) arguments << QStringLiteral("-upw") << password;
  return Tool(QStringLiteral("pdftotext"), arguments << pdf << QStringLiteral("-")).output;
}

// The PDF's top-level bookmarks as "title@page".
QStringList Bookmarks(const QString& pdf) {
  // No password is passed here, so this suits PDFs that open without one. The checks of protected
  // PDFs ask qpdf themselves, with the owner password.
  const ToolResult json =
      Tool(QStringLiteral("qpdf"), {QStringLiteral("--json"), QStringLiteral("--json-key=outlines"), pdf});
  QStringList found;
  // Only the outermost array is walked, so nested bookmarks would not be listed. The page is the
  // position in this PDF counted from 1, not a page number of the workbook.
  for (const QJsonValue& item :
       QJsonDocument::fromJson(json.output.toUtf8()).object().value("outlines").toArray())
    found << QStringLiteral("%1@%2")
                 .arg(item[QStringLiteral("title")].toString())
                 .arg(item[QStringLiteral("destpageposfrom1")].toInt());
  return found;
}

QByteArray Checksum(const QString& path) {
  QFile file(path);
  // A file that cannot be read gives an empty array, which no real SHA-256 sum of 32 bytes can
  // equal.
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Runs the program in one temporary environment shared by the suite's tests. The settings file is
// the channel for options: its default bytes are saved once, and each conversion puts them back,
// adds its own options and then starts the program. Because that file is shared, conversions must
// run one after another.
class OutputFinishingConversion : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_root = new QTemporaryDir();
    s_environment = ConversionEnvironment(s_root->path(), QStringLiteral(JOBCATCH_EXE));
    // The environment has to exist first, as this path is taken from its configuration folder. It
    // must name the same file the program reads, or the options written by Convert would have no
    // effect.
    s_settingsFile = s_environment.value(QStringLiteral("XDG_CONFIG_HOME")) +
                     QStringLiteral("/Tarnwick/gridscribepro.conf");
    RunProgram(kProgram, {QStringLiteral("nothing")}, s_environment);  // stores the defaults
    QFile defaults(s_settingsFile);
    // The bytes are kept exactly as the program stored them, so a conversion starts from the
    // program's own defaults and not from a copy of them in this test.
    if (defaults.open(QIODevice::ReadOnly)) s_defaults = defaults.readAll();
  }
  static void TearDownTestSuite() {
    // Deleting the QTemporaryDir removes the folder with its settings, logs and PDFs. This runs
    // after the last test, so the per-test TearDown can still look into the folder.
    delete s_root;
    s_root = nullptr;
  }
  void TearDown() override { EXPECT_EQ(LeftoverOffices(s_root->path()), QStringList()); }

  using Settings = std::vector<std::pair<const char*, QVariant>>;

  // Converts the workbook with these options over the defaults; the PDF's path.
  static ProcessResult Convert(const QString& workbook, const Settings& settings, const QString& pdf,
                               const QStringList& more = {}) {
    {
      // Truncating and rewriting drops the options of the conversion before, so one row's password
      // or PDF/A choice cannot leak into the next. The block closes the file, and so flushes it,
      // before QSettings opens it.
      QFile file(s_settingsFile);
      EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write(s_defaults);
    }
    {
      // QSettings writes its changes out at the latest when it is destroyed. The block ends before
      // the program starts, so the program finds the finished file.
      QSettings stored(s_settingsFile, QSettings::NativeFormat);
      // Every key goes into the Option group: {"nLevel", 2} is stored as Option/nLevel with the
      // value 2. Keys not named here keep their default.
      for (const auto& [key, value] : settings) stored.setValue(QStringLiteral("Option/") + key, value);
    }
    // The exit code and standard error go back unchecked, because some callers expect success and
    // others a refusal. The extra arguments, such as a page range, come before the workbook.
    return RunProgram(kProgram,
                      QStringList(more) << QStringLiteral("-i") << workbook << QStringLiteral("-o") << pdf,
                      s_environment, 600000);
  }

  // An empty name gives the output folder itself, which is how the tests create it before
  // converting.
  static QString Out(const QString& name) { return s_root->path() + QStringLiteral("/out/") + name; }

  static QString LogText() { return DailyLogText(s_environment); }

  static QTemporaryDir* s_root;
  static QProcessEnvironment s_environment;
  static QString s_settingsFile;
  static QByteArray s_defaults;
};

QTemporaryDir* OutputFinishingConversion::s_root = nullptr;
QProcessEnvironment OutputFinishingConversion::s_environment;
QString OutputFinishingConversion::s_settingsFile;
QByteArray OutputFinishingConversion::s_defaults;

// Each table row is one real conversion with a check of its PDF. The checks after the loop look at
// all the runs together: the source workbook, the log and the private folder.
TEST_F(OutputFinishingConversion, OptionsShapeRealPdfs) {
  const QString sheets = kFixtures + QStringLiteral("sheets.xlsx");
  const QString wide = kFixtures + QStringLiteral("wide.xlsx");
  const QString languages = kFixtures + QStringLiteral("languages.xlsx");
  // The second sheet fills pages 2 and 3, so the third starts on page 4. These are the expected
  // bookmarks of an unrestricted conversion.
  const QStringList all{QStringLiteral("Übersicht@1"), QStringLiteral("Ζώνες 2024@2"),
                        QStringLiteral("数据@4")};
  const QStringList none;
  // Read with the owner password: encrypted as the revision says, every sheet's bookmark there.
  const auto protectedWithBookmarks = [&](const char* revision) {
    // The returned check runs later, from the table, when this call has ended. The revision is
    // therefore captured by value; a reference to the parameter would dangle.
    return [&, revision](const QString& pdf) {
      const QString owner = QStringLiteral("--password=owner-secret");
      EXPECT_TRUE(Tool(QStringLiteral("qpdf"), {QStringLiteral("--show-encryption"), owner, pdf})
                      .output.contains(QLatin1String(revision)));
      // Bookmarks() cannot be used as it passes no password. Here only the titles are looked for,
      // not their pages.
      const QString json = Tool(QStringLiteral("qpdf"),
                                {QStringLiteral("--json"), QStringLiteral("--json-key=outlines"), owner, pdf})
                               .output;
      for (const char* title : {"Übersicht", "Ζώνες 2024", "数据"})
        EXPECT_TRUE(json.contains(QString::fromUtf8(title))) << json.toStdString();
    };
  };
  // What qpdf shows of the encryption, read with the owner password, holds every line.
  const auto encryptionShows = [&](const QStringList& lines) {
    // The list is copied into the check, because the temporary passed in by a table row is gone by
    // the time the check runs.
    return [&, lines](const QString& pdf) {
      const QString shown = Tool(QStringLiteral("qpdf"), {QStringLiteral("--show-encryption"),
                                                          QStringLiteral("--password=owner-secret"), pdf})
                                .output;
      for (const QString& line : lines)
        EXPECT_TRUE(shown.contains(line)) << line.toStdString() << " in:\n" << shown.toStdString();
    };
  };
  // The checks have different closure types, so std::function holds them in one table. Many
  // capture the lists and helpers above by reference, so the table must not outlive this test
  // body.
  const struct {
    const char* name;
    QString workbook;
    Settings settings;
    QStringList range;
    std::function<void(const QString& pdf)> check;
  } rows[] = {
      {"AES-256: revision 6, opens with the user password only",
       sheets,
       {{"bUseSecurity", "TRUE"},
        {"nLevel", 2},
        {"strOwnerPassword", "owner-secret"},
        {"strUserPassword", "reader"}},
       {},
       [&](const QString& pdf) {
         // Read with the user password on purpose: the permissions shown are those that apply to
         // an ordinary reader, not to the owner.
         const QString shown = Tool(QStringLiteral("qpdf"), {QStringLiteral("--show-encryption"),
                                                             QStringLiteral("--password=reader"), pdf})
                                   .output;
         EXPECT_TRUE(shown.contains(QStringLiteral("R = 6"))) << shown.toStdString();
         EXPECT_TRUE(shown.contains(QStringLiteral("stream encryption method: AESv3")))
             << shown.toStdString();
         // The 128-bit permissions of the defaults: no copying, printing in low resolution.
         EXPECT_TRUE(shown.contains(QStringLiteral("extract for any purpose: not allowed")))
             << shown.toStdString();
         EXPECT_TRUE(shown.contains(QStringLiteral("print low resolution: allowed"))) << shown.toStdString();
         EXPECT_TRUE(shown.contains(QStringLiteral("extract for accessibility: allowed")))
             << shown.toStdString();
         // A user password is set, so opening without any must fail. The next two checks show the
         // same with the page's text: nothing without the password, the expected words with it.
         EXPECT_NE(Tool(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf}).exitCode, 0);
         EXPECT_TRUE(Text(pdf, 1).isEmpty());
         EXPECT_TRUE(Text(pdf, 1, QStringLiteral("reader")).contains(QStringLiteral("Übersicht page 1")));
         EXPECT_EQ(PageCount(pdf), -1);  // pdfinfo cannot open it without a password
       }},
      {"PDF/A-2b: identified, sRGB output intent, fonts embedded, texts mended, no encryption",
       languages,
       {{"bPdfA", "TRUE"}, {"bEmbedAllFont", "FALSE"}},
       {},
       [&](const QString& pdf) {
         const QString meta = Tool(QStringLiteral("pdfinfo"), {QStringLiteral("-meta"), pdf}).output;
         // The metadata may carry the value as an attribute or as an element, so the pattern
         // accepts both part='2' and part>2. The conformance check below does likewise.
         EXPECT_TRUE(meta.contains(QRegularExpression(QStringLiteral("pdfaid:part(='|>)2"))))
             << meta.toStdString();
         EXPECT_TRUE(meta.contains(QRegularExpression(QStringLiteral("pdfaid:conformance(='|>)B"))))
             << meta.toStdString();
         EXPECT_EQ(Tool(QStringLiteral("pdfinfo"), {pdf})
                       .output.count(QRegularExpression(QStringLiteral("Encrypted:\\s+no"))),
                   1);
         const QString plain = Out(QStringLiteral("pdfa-plain.pdf"));
         // The QDF form leaves streams uncompressed, and without object streams the dictionaries
         // are plain text too. Otherwise the byte search below could miss keys that are present
         // but packed.
         Tool(QStringLiteral("qpdf"),
              {QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"), pdf, plain});
         QFile file(plain);
         ASSERT_TRUE(file.open(QIODevice::ReadOnly));
         const QByteArray bytes = file.readAll();
         for (const char* key : {"/OutputIntents", "/GTS_PDFA1", "/DestOutputProfile", "(sRGB)"})
           EXPECT_TRUE(bytes.contains(key)) << key;
         // The first two lines pdffonts prints are the column heads and a rule, so the fonts start
         // at the third.
         const QStringList fonts =
             Tool(QStringLiteral("pdffonts"), {pdf}).output.split(u'\n', Qt::SkipEmptyParts).mid(2);
         ASSERT_FALSE(fonts.isEmpty());
         for (const QString& font : fonts) {
           const QStringList columns =
               font.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
           // Counted from the end because a font type such as "CID TrueType" contains a space and
           // shifts the columns from the left. A row ending in "yes yes yes 12 0" has the embedded
           // flag fifth from the end. The row turns bEmbedAllFont off, so PDF/A must embed the
           // fonts regardless.
           EXPECT_EQ(columns.value(columns.size() - 5), "yes") << font.toStdString();  // embedded
         }
         // The ligatures the faster reader garbles come back, and the mending keeps PDF/A.
         EXPECT_TRUE(Text(pdf, 1).contains(QStringLiteral("efficient filters")));
       }},
      {"a bookmark per sheet, titled with its name, at its first page",
       sheets,
       {},
       {},
       [&](const QString& pdf) {
         EXPECT_EQ(PageCount(pdf), 4);
         EXPECT_EQ(Bookmarks(pdf), all);
       }},
      {"in a page range only the sheets on its pages, counted from its start",
       sheets,
       {},
       {QStringLiteral("-f"), QStringLiteral("3"), QStringLiteral("-l"), QStringLiteral("4")},
       [&](const QString& pdf) {
         EXPECT_EQ(PageCount(pdf), 2);
         // Page 3 is the second sheet's second page and becomes page 1 of the PDF; page 4 becomes
         // page 2. The first sheet ends before the range and gets no bookmark.
         EXPECT_EQ(Bookmarks(pdf), QStringList({QStringLiteral("Ζώνες 2024@1"), QStringLiteral("数据@2")}));
       }},
      {"bookmarks kept with AES-256, copying allowed",
       sheets,
       {{"bUseSecurity", "TRUE"},
        {"nLevel", 2},
        {"strOwnerPassword", "owner-secret"},
        {"bDisallowCopy", "FALSE"}},
       {},
       [&](const QString& pdf) {
         protectedWithBookmarks("R = 6")(pdf);
         // The defaults forbid extraction, as the first row shows, so this line proves that
         // turning bDisallowCopy off took effect.
         encryptionShows({QStringLiteral("extract for any purpose: allowed")})(pdf);
       }},
      {"bookmarks added to the engine's 128-bit RC4, which stays as it was",
       sheets,
       {{"bUseSecurity", "TRUE"}, {"nLevel", 1}, {"strOwnerPassword", "owner-secret"}},
       {},
       protectedWithBookmarks("R = 3")},
      {"no bookmarks when turned off",
       sheets,
       {{"bSheetBookmarks", "FALSE"}},
       {},
       [&](const QString& pdf) { EXPECT_EQ(Bookmarks(pdf), none); }},
      {"a wide sheet prints on six pages",
       wide,
       {},
       {},
       [&](const QString& pdf) {
         // This is the baseline for the next row: unfitted, the last column is not on the first
         // page.
         EXPECT_EQ(PageCount(pdf), 6);
         EXPECT_FALSE(Text(pdf, 1).contains(QStringLiteral("Lastcolumn")));
       }},
      {"fitted to the page width it prints one page wide",
       wide,
       {{"bFitToWidth", "TRUE"}},
       {},
       [&](const QString& pdf) {
         EXPECT_LT(PageCount(pdf), 6);
         // PageCount gives -1 for a PDF it cannot open, which would pass the check for fewer than
         // six pages on its own.
         EXPECT_GT(PageCount(pdf), 0);
         // The first and the last column on the same page show that the whole width was fitted,
         // not just that fewer pages came out.
         EXPECT_TRUE(Text(pdf, 1).contains(QStringLiteral("Lastcolumn")));
         EXPECT_TRUE(Text(pdf, 1).contains(QStringLiteral("Column 1")));
       }},
      // AES-256 has no accessibility permission of its own: screen readers are kept out only
      // by forbidding extraction, whatever the copy box says.
      {"AES-256 without screen readers: nothing may be extracted although copying is allowed",
       sheets,
       {{"bUseSecurity", "TRUE"},
        {"nLevel", 2},
        {"strOwnerPassword", "owner-secret"},
        {"bDisallowCopy", "FALSE"},
        {"bAllowScreen", "FALSE"}},
       {},
       encryptionShows({QStringLiteral("R = 6"), QStringLiteral("extract for any purpose: not allowed"),
                        QStringLiteral("modify forms: allowed"),
                        QStringLiteral("print low resolution: allowed")})},
  };
  // Taken before any conversion, as the program is given the fixture itself and not a copy.
  const QByteArray wideBefore = Checksum(wide);
  QDir().mkpath(Out(QString()));
  int index = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The number is the row's place in the table, from 0. The PDF/A checks after the loop rely on
    // it, so a row inserted before the third one changes which files they read.
    const QString pdf = Out(QStringLiteral("finished%1.pdf").arg(index++));
    const ProcessResult result = Convert(row.workbook, row.settings, pdf, row.range);
    // A failed conversion ends the whole test, since the later checks need its PDF. An ASSERT
    // inside a row's check leaves only that check, and the loop goes on.
    ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    row.check(pdf);
  }
  EXPECT_EQ(Checksum(wide), wideBefore);  // fitting changed only the loaded copy
  // What tells a PDF/A that was made from one the engine gave up on.
  EXPECT_TRUE(IsPdfA(Out(QStringLiteral("finished1.pdf"))));
  // finished2.pdf comes from the third row, which ran with the plain defaults.
  EXPECT_FALSE(IsPdfA(Out(QStringLiteral("finished2.pdf"))));
  const QString log = LogText();
  // Read after all the rows, so the log covers the runs that set these passwords.
  for (const char* secret : {"owner-secret", "reader"})
    EXPECT_FALSE(log.contains(QLatin1String(secret))) << secret;
  // The private folder is named after the effective user. Other entries may remain in it; only
  // names containing "temp" count as jobs left behind.
  const QStringList left =
      FolderEntries(s_root->path() + QStringLiteral("/tmp/gridscribe-") + QString::number(geteuid()));
  EXPECT_TRUE(left.filter(QStringLiteral("temp")).isEmpty()) << left.join(u' ').toStdString();
}

// Options that cannot make the PDF they ask for make none and say why: PDF/A forbids
// encryption, 128-bit encryption needs PDF 1.4, AES-256 makes PDF 1.7.
TEST_F(OutputFinishingConversion, SecurityTheOptionsCannotMakeIsRefused) {
  const struct {
    Settings settings;
    const char* reason;
  } rows[] = {
      {{{"bPdfA", "TRUE"}, {"bUseSecurity", "TRUE"}, {"nLevel", 2}, {"strOwnerPassword", "owner-secret"}},
       "PDF/A forbids encryption"},
      {{{"bUseSecurity", "TRUE"}, {"nLevel", 2}, {"nCompatiblity", 1}, {"strOwnerPassword", "owner-secret"}},
       "\"AES (256 Bit)\" encryption makes a PDF 1.7"},
      {{{"bUseSecurity", "TRUE"}, {"nLevel", 1}, {"nCompatiblity", 0}, {"strOwnerPassword", "owner-secret"}},
       "\"High (128 Bit)\" encryption needs Adobe Acrobat 5.0 (PDF 1.4)"},
  };
  QDir().mkpath(Out(QString()));
  for (const auto& row : rows) {
    SCOPED_TRACE(row.reason);
    // One name serves all the rows, because each run must leave no file there.
    const QString pdf = Out(QStringLiteral("refused.pdf"));
    const ProcessResult result = Convert(kFixtures + QStringLiteral("sheets.xlsx"), row.settings, pdf);
    EXPECT_EQ(result.exitCode, 254);
    // The message has to reach standard error, where a command-line user sees it. Only a part of
    // it is compared, so text around the reason may change.
    EXPECT_TRUE(result.standardError.contains(QLatin1String(row.reason)))
        << result.standardError.toStdString();
    EXPECT_FALSE(QFile::exists(pdf));
  }
}

TEST(SheetBookmarks, EachPrintedSheetAtItsFirstPageInTheRange) {
  using Sheet = office::OfficeWorkbook::PrintedSheet;
  // Each sheet is a name, its first page and its number of pages: A is page 1, B pages 2 to 4 and
  // C page 5.
  const std::vector<Sheet> sheets{
      {QStringLiteral("A"), 1, 1}, {QStringLiteral("B"), 2, 3}, {QStringLiteral("C"), 5, 1}};
  const auto titles = [&](int first, int last) {
    QStringList found;
    for (const PdfBookmark& b : SheetBookmarks(sheets, first, last))
      found << QStringLiteral("%1@%2").arg(b.title).arg(b.page);
    return found.join(u' ');
  };
  // With the range starting at page 1 the bookmarks keep the sheets' own first pages.
  EXPECT_EQ(titles(1, 5), "A@1 B@2 C@5");
  EXPECT_EQ(titles(3, 4), "B@1");  // B's first pages lie before the range
  // B still has page 4 in the range, so it is placed on page 1. C moves from page 5 to 5 - 4 + 1 =
  // 2.
  EXPECT_EQ(titles(4, 5), "B@1 C@2");
  // A last page far beyond the workbook's end is accepted. B ends on page 4, just before the
  // range, and is dropped.
  EXPECT_EQ(titles(5, 100000), "C@1");
}

}  // namespace
