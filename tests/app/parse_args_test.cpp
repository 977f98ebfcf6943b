/*
 * Checks how argument lists become a request, without starting the program. A table of cases feeds
 * one parameterised test that compares the action, the names and the page range, and further tests
 * cover option switches, the choice between window and command line, and the layout of the usage
 * text. Another takes the list of switch names and looks each one up in the help text, the manual
 * page and the help page, so a switch added without its documentation fails here.
 */
#include "app/command_line_request.h"
#include "app/usage_text.h"
#include "app/window_start.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <climits>

namespace {

constexpr auto kConvert = CommandLineAction::kConvert;
constexpr auto kNoWorkbook = CommandLineAction::kNoWorkbook;
constexpr auto kRefuse = CommandLineAction::kRefuse;
constexpr auto kShowUsage = CommandLineAction::kShowUsage;

// One row of the table: the arguments and the request they must give. The page defaults are what a
// command line without -f and -l yields, so rows that leave them out check those defaults as well.
// Rows are filled by position, so one that sets the error has to spell out both pages first.
struct RequestCase {
  // Becomes part of the test's name, so it must be unique in the table and hold only letters,
  // digits and underscores.
  const char* name;
  QStringList arguments;  // without the program
  CommandLineAction action;
  QString input;
  QString output;
  int firstPage = 0;
  int lastPage = 100000;
  QString error = {};  // for kRefuse: the line, or a part of it
};

// Adds nothing of its own; it ties the parameter type to the test and to the table that feeds it.
class ReadCommandLineTest : public testing::TestWithParam<RequestCase> {};

// The names and pages are compared for refusals too, because reading goes on after a mistake:
// --dry-run -r a.xls is refused, yet the request still carries a.xls as its input. --help outranks
// both bad arguments and --version.
TEST_P(ReadCommandLineTest, DecidesActionWorkbookPdfAndPages) {
  const RequestCase& c = GetParam();
  // ReadCommandLine expects the program's name as the first element, which the rows leave out.
  const CommandLineRequest request = ReadCommandLine(QStringList{QStringLiteral("gridscribe")} + c.arguments);
  EXPECT_EQ(request.action, c.action);
  EXPECT_EQ(request.input, c.input);
  EXPECT_EQ(request.output, c.output);
  EXPECT_EQ(request.firstPage, c.firstPage);
  EXPECT_EQ(request.lastPage, c.lastPage);
  // An empty expected text is contained in any error, so a kRefuse row without one would not check
  // the message.
  if (c.action == kRefuse) {
    EXPECT_TRUE(request.error.contains(c.error)) << request.error.toStdString();
  }
}

const QString kA = QStringLiteral("/home/me/a.xls");

// -i takes the next argument whatever it looks like, so -i --help converts a workbook called
// --help. A bad integer is not consumed: in -f x -i a.xls, x is left as a name, which would name
// the workbook twice, but the usage wins. An empty integer or a lone sign counts as 0. Page
// numbers must fit an int: -2147483648 is accepted and -2147483649 refused. When names clash, the
// first workbook is kept, while the PDF given by -o is kept over the positional one.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadCommandLineTest,
    testing::Values(
        RequestCase{"range_and_input", {"-f", "5", "-l", "8", "-i", kA}, kConvert, kA, "", 5, 8},
        RequestCase{"input_last", {"-i"}, kShowUsage, "", ""},
        RequestCase{"integer_last", {"-i", "a.xls", "-l"}, kShowUsage, "a.xls", ""},
        // The bad value stays an argument of its own; the usage wins over the double naming.
        RequestCase{"bad_integer_shows_usage", {"-f", "x", "-i", "a.xls"}, kShowUsage, "a.xls", ""},
        RequestCase{"string_value_may_look_like_switch", {"-i", "-o"}, kConvert, "-o", ""},
        RequestCase{"negative_and_signed", {"-f", "-3", "-l", "+7", "a.xls"}, kConvert, "a.xls", "", -3, 7},
        RequestCase{"empty_integer_is_zero", {"-f", "", "a.xls"}, kConvert, "a.xls", "", 0},
        RequestCase{"lone_sign_is_zero", {"-l", "-", "a.xls"}, kConvert, "a.xls", "", 0, 0},
        RequestCase{"largest_numbers_fit",
                    {"-f", "-2147483648", "-l", "2147483647", "a.xls"},
                    kConvert,
                    "a.xls",
                    "",
                    INT_MIN,
                    INT_MAX},
        RequestCase{"number_too_large",
                    {"-f", "99999999999", "a.xls"},
                    kRefuse,
                    "a.xls",
                    "",
                    0,
                    100000,
                    "-f 99999999999: the page number does not fit"},
        RequestCase{"number_too_small",
                    {"-l", "-2147483649", "a.xls"},
                    kRefuse,
                    "a.xls",
                    "",
                    0,
                    100000,
                    "-l -2147483649"},
        RequestCase{"unknown_switch",
                    {"--dry-run", "-r", "a.xls"},
                    kRefuse,
                    "a.xls",
                    "",
                    0,
                    100000,
                    "unknown switch --dry-run"},
        RequestCase{"case_sensitive", {"-R", "a.xls"}, kRefuse, "a.xls", "", 0, 100000, "unknown switch -R"},
        RequestCase{"unknown_switch_alone", {"-x"}, kRefuse, "", "", 0, 100000, "unknown switch -x"},
        RequestCase{"flag_takes_no_value",
                    {"--json=yes", "a.xls"},
                    kRefuse,
                    "a.xls",
                    "",
                    0,
                    100000,
                    "--json takes no value"},
        RequestCase{"positional_workbook_and_pdf",
                    {"-r", "a.xlsx", "-f", "2", "b.pdf"},
                    kConvert,
                    "a.xlsx",
                    "b.pdf",
                    2},
        RequestCase{
            "output_switch_and_positional_workbook", {"-o", "d.pdf", "a.xlsx"}, kConvert, "a.xlsx", "d.pdf"},
        RequestCase{"workbook_named_by_switch_and_name",
                    {"-i", "a.xlsx", "out.pdf"},
                    kRefuse,
                    "a.xlsx",
                    "",
                    0,
                    100000,
                    "the workbook is named more than once: a.xlsx, out.pdf"},
        RequestCase{"workbook_switch_twice",
                    {"-i", "a.xlsx", "-i", "b.xlsx"},
                    kRefuse,
                    "a.xlsx",
                    "",
                    0,
                    100000,
                    "the workbook is named more than once"},
        RequestCase{"pdf_named_twice",
                    {"a.xlsx", "b.pdf", "-o", "c.pdf"},
                    kRefuse,
                    "a.xlsx",
                    "c.pdf",
                    0,
                    100000,
                    "the PDF is named more than once: c.pdf, b.pdf"},
        RequestCase{"third_name",
                    {"a.xlsx", "b.pdf", "c"},
                    kRefuse,
                    "a.xlsx",
                    "b.pdf",
                    0,
                    100000,
                    "c names neither the workbook nor the PDF"},
        RequestCase{"after_double_dash_every_argument_is_a_name",
                    {"--", "-x.xlsx", "--help"},
                    kConvert,
                    "-x.xlsx",
                    "--help"},
        RequestCase{"lone_dash_is_a_name", {"-", "-"}, kConvert, "-", "-"},
        RequestCase{"switch_value_may_read_help", {"-i", "--help"}, kConvert, "--help", ""},
        RequestCase{"help_even_with_bad_arguments",
                    {"-f", "x", "--help", "-i", "--bogus"},
                    CommandLineAction::kPrintHelp,
                    "--bogus",
                    ""},
        RequestCase{"help_before_version", {"--version", "--help"}, CommandLineAction::kPrintHelp, "", ""},
        RequestCase{"version", {"a.xlsx", "--version"}, CommandLineAction::kPrintVersion, "a.xlsx", ""},
        RequestCase{"short_help_shows_usage", {"-h", "a.xlsx"}, kShowUsage, "a.xlsx", ""},
        RequestCase{"switches_only", {"-r", "-f", "2"}, kNoWorkbook, "", "", 2},
        RequestCase{"pdf_only", {"-o", "b.pdf"}, kNoWorkbook, "", "b.pdf"},
        RequestCase{"empty_input_value", {"-i", ""}, kNoWorkbook, "", ""},
        RequestCase{"show_options_needs_no_workbook", {"--show-options"}, kConvert, "", ""},
        RequestCase{"options_file_twice",
                    {"--options", "a", "--options=b", "x.xls"},
                    kRefuse,
                    "x.xls",
                    "",
                    0,
                    100000,
                    "--options is given twice"}),
    [](const testing::TestParamInfo<RequestCase>& info) { return std::string(info.param.name); });

// The options of a run: --set repeats in order, long switches take "=value", and the
// run's manners (--json, -q, --show-options) are kept.
TEST(ReadCommandLine, KeepsOptionSwitchesInOrder) {
  // The first --set has its value as a separate argument and the second after an equals sign. Both
  // must end up in the same list, without the switch itself.
  const CommandLineRequest request =
      ReadCommandLine({QStringLiteral("gridscribe"), QStringLiteral("--set"), QStringLiteral("nLevel=0"),
                       QStringLiteral("--set=bUseSecurity=TRUE"), QStringLiteral("--options"),
                       QStringLiteral("/etc/o.conf"), QStringLiteral("--json"), QStringLiteral("-q"),
                       QStringLiteral("--show-options"), QStringLiteral("book.xlsx")});
  // --show-options is not an action of its own: the action stays kConvert and the flag is kept
  // beside it.
  EXPECT_EQ(request.action, kConvert);
  EXPECT_EQ(request.settings, (QStringList{QStringLiteral("nLevel=0"), QStringLiteral("bUseSecurity=TRUE")}));
  EXPECT_EQ(request.optionsFile, QStringLiteral("/etc/o.conf"));
  EXPECT_TRUE(request.json);
  EXPECT_TRUE(request.quiet);
  EXPECT_TRUE(request.showOptions);
  EXPECT_EQ(request.input, QStringLiteral("book.xlsx"));
}

// A file that cannot be read gives an empty string, which the emptiness checks below turn into a
// failure instead of a long list of missing switches.
QString ReadText(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The switch table is the one description of the command line: --help, the manual page
// and the help page each name every switch it holds.
TEST(CommandLineSwitches, HelpManualPageAndHelpPageNameEverySwitch) {
  const QString help = CommandLineHelp();
  ASSERT_TRUE(help.startsWith(UsageText()));
  const QString manual = ReadText(QStringLiteral(TEST_SOURCE_DIR "/docs/gridscribe.1"));
  const QString page = ReadText(QStringLiteral(TEST_SOURCE_DIR "/help/command-line.html"));
  ASSERT_FALSE(manual.isEmpty());
  ASSERT_FALSE(page.isEmpty());
  const QStringList names = CommandLineSwitchNames();
  // Guards the loop below, which would pass without checking anything if the list of names were
  // empty.
  ASSERT_TRUE(names.contains(QStringLiteral("--shard")));
  for (const QString& name : names) {
    // Some characters of a switch have a meaning in patterns, such as the question mark in -?, and
    // must match literally.
    const QString escaped = QRegularExpression::escape(name);
    // The name has to stand between separators, so a short switch is not found inside a longer
    // one. -o does not match in --options, where a hyphen comes before it and a letter after it.
    EXPECT_TRUE(help.contains(QRegularExpression(QStringLiteral("(^|[\\s,])%1[\\s,]").arg(escaped))))
        << "--help lacks " << name.toStdString();
    QString inManual = name;
    // Manual page source writes a hyphen as a backslash and a hyphen, so --set is looked for in
    // that form. The replacement comes before the escaping below, which then makes the added
    // backslashes literal.
    inManual.replace(u'-', QStringLiteral("\\-"));
    // Only lines that begin with a B, BI or BR request count, so a mention in running text is not
    // enough. MultilineOption lets the anchors match at each line instead of only at the ends of
    // the page.
    EXPECT_TRUE(manual.contains(QRegularExpression(
        QStringLiteral("^\\.(B|BI|BR) .*%1( |\"|$)").arg(QRegularExpression::escape(inManual)),
        QRegularExpression::MultilineOption)))
        << "the manual page lacks " << name.toStdString();
    // The name must open a code element and be followed by a space, an entity or the next tag,
    // which again keeps a longer switch from standing in for a shorter one.
    EXPECT_TRUE(page.contains(QRegularExpression(QStringLiteral("<code>%1( |&|<)").arg(escaped))))
        << "the help page lacks " << name.toStdString();
  }
}

// No arguments, or --window first, start the window program with the workbooks after it;
// anything else is a command-line run.
TEST(WindowStart, OnlyNoArgumentsOrTheWindowSwitchFirstMeanTheWindow) {
  const QString program = QStringLiteral("gridscribe");
  const QString book = QStringLiteral("chosen.xlsx");
  // The first element is the program, so a list of one means that no arguments were given.
  EXPECT_TRUE(WantsWindow({program}));
  EXPECT_TRUE(WantsWindow({program, QStringLiteral("--window"), book}));
  EXPECT_FALSE(WantsWindow({program, book}));
  // The same two arguments as above in the other order: position decides, not the mere presence of
  // the switch.
  EXPECT_FALSE(WantsWindow({program, book, QStringLiteral("--window")}));
  EXPECT_EQ(WindowWorkbooks({program, QStringLiteral("--window"), book}), QStringList{book});
  EXPECT_EQ(WindowWorkbooks({program}), QStringList());
}

TEST(UsageText, ThirteenLinesAndExamplesAreIndented) {
  const QStringList lines = UsageText().split(u'\n');
  // Fatal on a mismatch, because the checks below index up to 13 and would run past the end of a
  // shorter list.
  ASSERT_EQ(lines.size(), 14);  // 13 lines and the empty rest after the last line feed
  EXPECT_EQ(lines[0], QStringLiteral("Usage: gridscribe [Option] <XLS File> [<PDF File>]"));
  EXPECT_EQ(lines[7], QString());
  EXPECT_EQ(lines[8], QStringLiteral("For example      : "));
  // Indices 9 to 12 hold the four examples; the element at 13 is the empty rest.
  for (int i = 9; i < 13; ++i) {
    EXPECT_TRUE(lines[i].startsWith(QStringLiteral("\tgridscribe -"))) << i;
    EXPECT_TRUE(lines[i].contains(QStringLiteral(" -i /home/me/a.xlsx"))) << i;
  }
  EXPECT_TRUE(lines[13].isEmpty());
}

}  // namespace
