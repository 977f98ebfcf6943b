// A workbook whose sheets print in different orientations keeps each page's own size and
// orientation, and every row, as the office's own export of it does.
#include "pdf_tools.h"
#include "process_env.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kProgram = QStringLiteral(GRIDSCRIBE_EXE);

// The page sizes pdfinfo gives, in whole points, "595x842" for A4 portrait.
QStringList PageSizes(const QString& pdf) {
  const QRegularExpression size(QStringLiteral("Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+) pts"));
  QStringList sizes;
  auto matches = size.globalMatch(Shell(QStringLiteral("pdfinfo -f 1 -l 1000 '%1'").arg(pdf)));
  while (matches.hasNext()) {
    const auto match = matches.next();
    sizes << QStringLiteral("%1x%2")
                 .arg(qRound(match.captured(1).toDouble()))
                 .arg(qRound(match.captured(2).toDouble()));
  }
  return sizes;
}

TEST(PageOrientation, EachSheetKeepsItsOrientationAndItsLastRow) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const QProcessEnvironment environment = ConversionEnvironment(root.path(), QStringLiteral(JOBCATCH_EXE));
  const QString pdf = root.filePath(QStringLiteral("mixed.pdf"));
  const ProcessResult result = RunProgram(
      kProgram, {QStringLiteral(TEST_SOURCE_DIR "/tests/fixtures/mixed.xlsx"), pdf}, environment, 300000);
  ASSERT_TRUE(result.finished);
  ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();

  // As the office's own export of the workbook pages it.
  const QString portrait = QStringLiteral("595x842");
  const QString landscape = QStringLiteral("842x595");
  EXPECT_EQ(PageSizes(pdf), QStringList({portrait, portrait, portrait, landscape, landscape, landscape,
                                         portrait, portrait, portrait}));
  const QString text = Shell(QStringLiteral("pdftotext '%1' -").arg(pdf));
  for (const char* marker : {"Tall ends here", "Wide ends here", "Last ends here"})
    EXPECT_TRUE(text.contains(QString::fromLatin1(marker))) << marker;
  EXPECT_EQ(LeftoverOffices(root.path()), QStringList());
}

}  // namespace
