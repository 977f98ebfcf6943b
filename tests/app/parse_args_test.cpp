#include "app/command_line_args.h"
#include "app/command_line_request.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

struct ParseCase {
  const char* name;
  QStringList arguments;  // without the program
  bool result;
  int firstPage;
  int lastPage;
  QString input;
  QString output;
  bool overwrite;
  bool help;
  QStringList remaining;  // without the program
};

class ParseArgsTest : public testing::TestWithParam<ParseCase> {
 protected:
  void SetUp() override { ResetArgs(); }
  void TearDown() override { ResetArgs(); }
};

TEST_P(ParseArgsTest, FillsTargetsAndRemovesSwitches) {
  const ParseCase& c = GetParam();
  QStringList argv = QStringList{QStringLiteral("gridscribe")} + c.arguments;
  EXPECT_EQ(ParseArgs(argv), c.result);
  EXPECT_EQ(g_nFirstPage, c.firstPage);
  EXPECT_EQ(g_nLastPage, c.lastPage);
  EXPECT_EQ(g_szInput, c.input);
  EXPECT_EQ(g_szOutput, c.output);
  EXPECT_EQ(g_bOverwrite, c.overwrite);
  EXPECT_EQ(g_bHelp, c.help);
  EXPECT_EQ(argv, QStringList{QStringLiteral("gridscribe")} + c.remaining);
}

const QString kA = QStringLiteral("c:\\a.xls");

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseArgsTest,
    testing::Values(
        ParseCase{"range_and_input", {"-f", "5", "-l", "8", "-i", kA}, true, 5, 8, kA, "", false, false, {}},
        ParseCase{"input_last", {"-i"}, false, 0, 100000, "", "", false, false, {}},
        ParseCase{"bad_integer_keeps_value_as_argument",
                  {"-f", "x", "-i", "a.xls"},
                  false,
                  0,
                  100000,
                  "a.xls",
                  "",
                  false,
                  false,
                  {"x"}},
        ParseCase{
            "string_value_may_look_like_switch", {"-i", "-o"}, true, 0, 100000, "-o", "", false, false, {}},
        ParseCase{"negative_and_signed", {"-f", "-3", "-l", "+7"}, true, -3, 7, "", "", false, false, {}},
        ParseCase{"empty_integer_is_zero", {"-f", ""}, true, 0, 100000, "", "", false, false, {}},
        ParseCase{"lone_sign_is_zero", {"-l", "-"}, true, 0, 0, "", "", false, false, {}},
        ParseCase{"double_dash_stops",
                  {"--", "-i", "a.xls"},
                  true,
                  0,
                  100000,
                  "",
                  "",
                  false,
                  false,
                  {"-i", "a.xls"}},
        ParseCase{"case_sensitive",
                  {"-R", "-I", "a.xls"},
                  true,
                  0,
                  100000,
                  "",
                  "",
                  false,
                  false,
                  {"-R", "-I", "a.xls"}},
        ParseCase{"saturates_high", {"-l", "99999999999"}, true, 0, INT_MAX, "", "", false, false, {}},
        ParseCase{"saturates_low", {"-f", "-99999999999"}, true, INT_MIN, 100000, "", "", false, false, {}},
        ParseCase{"flags", {"-r", "-?", "book.xls"}, true, 0, 100000, "", "", true, true, {"book.xls"}},
        ParseCase{"later_value_wins",
                  {"-o", "a.pdf", "-o", "b.pdf", "-h"},
                  true,
                  0,
                  100000,
                  "",
                  "b.pdf",
                  false,
                  true,
                  {}},
        ParseCase{"integer_last", {"-i", "a.xls", "-l"}, false, 0, 100000, "a.xls", "", false, false, {}},
        ParseCase{"positional_left_alone",
                  {"a.xls", "-i", "b.xls", "c.pdf"},
                  true,
                  0,
                  100000,
                  "b.xls",
                  "",
                  false,
                  false,
                  {"a.xls", "c.pdf"}}),
    [](const testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

struct RequestCase {
  const char* name;
  QStringList arguments;  // without the program
  CommandLineAction action;
  QString input;
  QString output;
  QStringList unknownSwitches;
  QStringList surplus;
};

class ReadCommandLineTest : public testing::TestWithParam<RequestCase> {
 protected:
  void TearDown() override { ResetArgs(); }
};

TEST_P(ReadCommandLineTest, DecidesActionWorkbookAndPdf) {
  const RequestCase& c = GetParam();
  g_szInput = QStringLiteral("left over");  // every reading starts from the defaults
  const CommandLineRequest request = ReadCommandLine(QStringList{QStringLiteral("gridscribe")} + c.arguments);
  EXPECT_EQ(request.action, c.action);
  EXPECT_EQ(g_szInput, c.input);
  EXPECT_EQ(g_szOutput, c.output);
  EXPECT_EQ(request.unknownSwitches, c.unknownSwitches);
  EXPECT_EQ(request.surplus, c.surplus);
}

constexpr auto kConvert = CommandLineAction::kConvert;
constexpr auto kNoWorkbook = CommandLineAction::kNoWorkbook;

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadCommandLineTest,
    testing::Values(
        RequestCase{"positional_workbook", {"a.xlsx"}, kConvert, "a.xlsx", "", {}, {}},
        RequestCase{"positional_workbook_and_pdf",
                    {"-r", "a.xlsx", "-f", "2", "b.pdf"},
                    kConvert,
                    "a.xlsx",
                    "b.pdf",
                    {},
                    {}},
        RequestCase{"switches_win",
                    {"a.xlsx", "b.pdf", "-o", "d.pdf", "-i", "c.xlsx"},
                    kConvert,
                    "c.xlsx",
                    "d.pdf",
                    {},
                    {"a.xlsx", "b.pdf"}},
        RequestCase{"input_switch_overrules_first_name",
                    {"-i", "c.xlsx", "b.pdf"},
                    kConvert,
                    "c.xlsx",
                    "",
                    {},
                    {"b.pdf"}},
        RequestCase{
            "output_switch_keeps_first_name", {"-o", "d.pdf", "a.xlsx"}, kConvert, "a.xlsx", "d.pdf", {}, {}},
        RequestCase{
            "third_name_is_surplus", {"a.xlsx", "b.pdf", "c"}, kConvert, "a.xlsx", "b.pdf", {}, {"c"}},
        RequestCase{"unknown_switches_are_noted",
                    {"-x", "a.xlsx", "--long", "-I"},
                    kConvert,
                    "a.xlsx",
                    "",
                    {"-x", "--long", "-I"},
                    {}},
        RequestCase{"after_double_dash_every_argument_is_a_name",
                    {"--", "-x.xlsx", "--help"},
                    kConvert,
                    "-x.xlsx",
                    "--help",
                    {},
                    {}},
        RequestCase{"lone_dash_is_a_name", {"-"}, kConvert, "-", "", {}, {}},
        RequestCase{"switch_value_may_read_help", {"-i", "--help"}, kConvert, "--help", "", {}, {}},
        RequestCase{"help_even_with_bad_arguments",
                    {"-f", "x", "--help", "-i"},
                    CommandLineAction::kPrintHelp,
                    "x",
                    "",
                    {},
                    {}},
        RequestCase{
            "help_before_version", {"--version", "--help"}, CommandLineAction::kPrintHelp, "", "", {}, {}},
        RequestCase{
            "version", {"a.xlsx", "--version"}, CommandLineAction::kPrintVersion, "a.xlsx", "", {}, {}},
        RequestCase{
            "short_help_shows_usage", {"-h", "a.xlsx"}, CommandLineAction::kShowUsage, "a.xlsx", "", {}, {}},
        RequestCase{"bad_value_shows_usage",
                    {"-l", "y", "-i", "a.xlsx"},
                    CommandLineAction::kShowUsage,
                    "a.xlsx",
                    "",
                    {},
                    {"y"}},
        RequestCase{"switches_only", {"-r", "-f", "2"}, kNoWorkbook, "", "", {}, {}},
        RequestCase{"pdf_only", {"-o", "b.pdf"}, kNoWorkbook, "", "b.pdf", {}, {}},
        RequestCase{"unknown_switch_only", {"-x"}, kNoWorkbook, "", "", {"-x"}, {}},
        RequestCase{"empty_input_value", {"-i", ""}, kNoWorkbook, "", "", {}, {}}),
    [](const testing::TestParamInfo<RequestCase>& info) { return std::string(info.param.name); });

TEST(UsageText, EveryLineEndsWithCrLfAndExamplesAreIndented) {
  const QStringList lines = UsageText().split(QStringLiteral("\r\n"));
  ASSERT_EQ(lines.size(), 14);  // 13 lines and the empty rest after the last CR LF
  EXPECT_EQ(lines[0], QStringLiteral("Usage: gridscribe [Option] <XLS File> [<PDF File>]"));
  EXPECT_EQ(lines[7], QString());
  EXPECT_EQ(lines[8], QStringLiteral("For example      : "));
  for (int i = 9; i < 13; ++i) {
    EXPECT_TRUE(lines[i].startsWith(QStringLiteral("\tgridscribe -"))) << i;
    EXPECT_TRUE(lines[i].contains(QStringLiteral(" -i /home/me/a.xlsx"))) << i;
  }
  EXPECT_TRUE(lines[13].isEmpty());
}

}  // namespace
