// The "Command line usage" dialog on the offscreen platform, with real widgets.
#include "app/ui/command_usage.h"
#include "app/usage_text.h"

#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Drives the dialog by hand, without an event loop, and finds its widgets by object name, so the
// numeric names are part of what is checked.
TEST(UsageDialog, ShowsEachLineOnItsOwnWithIndentedExamples) {
  CCommandUsage dialog;
  dialog.m_strText = UsageText();
  dialog.OnInitDialog();
  dialog.show();

  const auto* text = dialog.findChild<QPlainTextEdit*>(QStringLiteral("1004"));
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->isReadOnly());
  // The split keeps empty parts, so blank lines count towards the indexes below.
  const QStringList lines = text->toPlainText().split(u'\n');
  // The highest index read is 12, so at least 13 lines must exist; the assertion ends the test
  // before an out-of-range read.
  ASSERT_GE(lines.size(), 13);
  EXPECT_EQ(lines[0], QStringLiteral("Usage: gridscribe [Option] <XLS File> [<PDF File>]"));
  EXPECT_EQ(lines[9], QStringLiteral("\tgridscribe -i /home/me/a.xlsx"));
  EXPECT_EQ(lines[12], QStringLiteral("\tgridscribe -f 1 -l 1 -r -i /home/me/a.xlsx -o /home/me/a.pdf"));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Command line usage"));

  const auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("1"));
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->text(), QStringLiteral("OK"));

  const QString folder = QStringLiteral(TEST_BINARY_DIR "/screenshots");
  // Saving an image does not create missing folders.
  QDir().mkpath(folder);
  EXPECT_TRUE(dialog.grab().save(folder + QStringLiteral("/usage_dialog.png")));
}

}  // namespace

int main(int argc, char** argv) {
  // Must precede the QApplication constructor, which picks the platform plugin.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
