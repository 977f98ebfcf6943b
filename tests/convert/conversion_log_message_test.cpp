// The log line of one conversion attempt: the reason of a failure, and names that cannot
// forge or hide a line.
#include "convert/workbook_conversion.h"

#include <gtest/gtest.h>

namespace {

// Each row holds the arguments of one ConversionLogMessage call and the exact line it must return;
// the PDF path is shared by all rows. An empty reason on a failed row means the line ends after
// that path, with no colon.
struct Case {
  const char* name;
  QString workbook;
  bool succeeded;
  QString reason;
  QString line;
};

TEST(ConversionLogMessage, SaysWhyAndEscapesControlCharacters) {
  const QString pdf = QStringLiteral("/out/a.pdf");
  // A doubled backslash in an expected line is one real backslash, so a line end in a name must
  // come back as a backslash and an n. The lone surrogate 0xDCFF carries the undecodable byte 0xFF
  // and must come back as \xff.
  const Case cases[] = {
      {"success", QStringLiteral("/in/a.xlsx"), true, QString(),
       QStringLiteral("/in/a.xlsx was converted into /out/a.pdf successfully")},
      {"failure with its reason", QStringLiteral("/in/a.xlsx"), false, QStringLiteral("the disk is full"),
       QStringLiteral("/in/a.xlsx could not be converted into /out/a.pdf: the disk is full")},
      {"a line end in a name", QStringLiteral("/in/a\n2026/01/01 00:00:00:000 \tforged.xlsx"), true,
       QString(),
       QStringLiteral(
           "/in/a\\n2026/01/01 00:00:00:000 \\tforged.xlsx was converted into /out/a.pdf successfully")},
      {"escape and control characters", QStringLiteral("/in/\x1b[2Jb\\c.xlsx"), false, QStringLiteral("x\ry"),
       QStringLiteral("/in/\\x1b[2Jb\\\\c.xlsx could not be converted into /out/a.pdf: x\\ry")},
      {"a byte that is not UTF-8 and a terminal title sequence",
       QStringLiteral("/in/b") + QChar(char16_t(0xDCFF)) + QStringLiteral("k\x1b]0;owned\x07.xlsx"), false,
       QString(),
       QStringLiteral("/in/b\\xffk\\x1b]0;owned\\x07.xlsx could not be converted into /out/a.pdf")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString line = ConversionLogMessage(c.workbook, pdf, c.succeeded, c.reason);
    EXPECT_EQ(line.toStdString(), c.line.toStdString());
    // Checked apart from the expected text, so a row whose own expectation held a line end would
    // still fail.
    EXPECT_FALSE(line.contains(u'\n'));
  }
}

}  // namespace
