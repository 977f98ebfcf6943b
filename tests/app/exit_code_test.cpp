#include "app/exit_codes.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

// The exit code comes from how the run ended: a stop signal wins, a refusal keeps the codes
// scripts know (a shell sees -1, -2, -3 as 255, 254, 253), then any failed workbook.
TEST(ExitCode, DerivedFromHowTheRunEnded) {
  const struct {
    const char* name;
    RunEnd end;
    int code;
  } cases[] = {
      {"converted", {}, 0},
      {"one workbook failed", {{}, 1, 0}, -2},
      {"bad arguments", {{ErrorKind::kBadArguments, QStringLiteral("x")}, 0, 0}, -3},
      {"workbook missing", {{ErrorKind::kSourceMissing, QStringLiteral("x")}, 0, 0}, -1},
      {"options unreadable", {{ErrorKind::kSetup, QStringLiteral("x")}, 0, 0}, -2},
      {"stdin holds no workbook", {{ErrorKind::kNotAWorkbook, QStringLiteral("x")}, 0, 0}, -2},
      {"stopped by SIGTERM", {{}, 3, 15}, 128 + 15},
      {"stopped before converting", {{ErrorKind::kBadArguments, QStringLiteral("x")}, 0, 2}, 128 + 2},
  };
  for (const auto& c : cases) EXPECT_EQ(ExitCode(c.end), c.code) << c.name;
}

// Scripts match the kinds' names: each is distinct, and the office's failures map onto them.
TEST(ErrorKind, NamesAreDistinctAndOfficeFailuresHaveKinds) {
  QSet<QString> names;
  for (int kind = static_cast<int>(ErrorKind::kBadArguments); kind <= static_cast<int>(ErrorKind::kSetup);
       ++kind) {
    const QString name = ErrorKindName(static_cast<ErrorKind>(kind));
    EXPECT_FALSE(name.isEmpty()) << kind;
    EXPECT_FALSE(names.contains(name)) << name.toStdString();
    names.insert(name);
  }
  EXPECT_EQ(ErrorKindName(ErrorKind::kNone), QString());
  EXPECT_EQ(ErrorKindName(OfficeErrorKind(QStringLiteral("password"))), QStringLiteral("password"));
  EXPECT_EQ(ErrorKindName(OfficeErrorKind(QStringLiteral("load"))), QStringLiteral("not-a-workbook"));
  EXPECT_EQ(ErrorKindName(OfficeErrorKind(QStringLiteral("memory"))), QStringLiteral("memory"));
  EXPECT_EQ(ErrorKindName(OfficeErrorKind(QStringLiteral("terminated"))), QStringLiteral("office-ended"));
  EXPECT_FALSE(Failure(ErrorKind::kEngine, QString()).Failed());
}

}  // namespace
