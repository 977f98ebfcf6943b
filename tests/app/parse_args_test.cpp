#include "app/command_line_args.h"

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
        ParseCase{"bad_integer_keeps_value_as_argument", {"-f", "x", "-i", "a.xls"}, false, 0, 100000,
                  "a.xls", "", false, false, {"x"}},
        ParseCase{"string_value_may_look_like_switch", {"-i", "-o"}, true, 0, 100000, "-o", "", false, false, {}},
        ParseCase{"negative_and_signed", {"-f", "-3", "-l", "+7"}, true, -3, 7, "", "", false, false, {}},
        ParseCase{"empty_integer_is_zero", {"-f", ""}, true, 0, 100000, "", "", false, false, {}},
        ParseCase{"lone_sign_is_zero", {"-l", "-"}, true, 0, 0, "", "", false, false, {}},
        ParseCase{"double_dash_stops", {"--", "-i", "a.xls"}, true, 0, 100000, "", "", false, false,
                  {"-i", "a.xls"}},
        ParseCase{"case_sensitive", {"-R", "-I", "a.xls"}, true, 0, 100000, "", "", false, false,
                  {"-R", "-I", "a.xls"}},
        ParseCase{"saturates_high", {"-l", "99999999999"}, true, 0, INT_MAX, "", "", false, false, {}},
        ParseCase{"saturates_low", {"-f", "-99999999999"}, true, INT_MIN, 100000, "", "", false, false, {}},
        ParseCase{"flags", {"-r", "-?", "book.xls"}, true, 0, 100000, "", "", true, true, {"book.xls"}},
        ParseCase{"later_value_wins", {"-o", "a.pdf", "-o", "b.pdf", "-h"}, true, 0, 100000, "", "b.pdf", false,
                  true, {}},
        ParseCase{"integer_last", {"-i", "a.xls", "-l"}, false, 0, 100000, "a.xls", "", false, false, {}},
        ParseCase{"positional_left_alone", {"a.xls", "-i", "b.xls", "c.pdf"}, true, 0, 100000, "b.xls", "",
                  false, false, {"a.xls", "c.pdf"}}),
    [](const testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

TEST(UsageText, EveryLineEndsWithCrLfAndExamplesAreIndented) {
  const QStringList lines = UsageText().split(QStringLiteral("\r\n"));
  ASSERT_EQ(lines.size(), 14);  // 13 lines and the empty rest after the last CR LF
  EXPECT_EQ(lines[0], QStringLiteral("Usage: gridscribe [Option] <XLS File> [<PDF File>]"));
  EXPECT_EQ(lines[7], QString());
  EXPECT_EQ(lines[8], QStringLiteral("For example      : "));
  for (int i = 9; i < 13; ++i) EXPECT_TRUE(lines[i].startsWith(QStringLiteral("\tgridscribe -"))) << i;
  EXPECT_TRUE(lines[13].isEmpty());
}

}  // namespace
