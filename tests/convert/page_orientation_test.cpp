// A workbook whose sheets print in different orientations keeps each page's own size and
// orientation, and every row, as the office's own export of it does.
#include "pdf_tools.h"
#include "process_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

const QString kProgram = QStringLiteral(GRIDSCRIBE_EXE);
// Real workbooks shared between checkouts, beside this one.
const QString kSharedFixtures = QStringLiteral(TEST_SOURCE_DIR "/../shared/fixtures/");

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

// On A4 and on US Letter: turned pages of a paper whose size the printer renders exactly
// (Letter) were followed by upright pages printed turned.
TEST(PageOrientation, EachSheetKeepsItsOrientationAndItsLastRow) {
  const struct {
    const char* workbook;
    const char* portrait;
    const char* landscape;
  } cases[] = {{"mixed.xlsx", "595x842", "842x595"}, {"mixed-letter.xlsx", "612x792", "792x612"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.workbook);
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QProcessEnvironment environment = ConversionEnvironment(root.path(), QStringLiteral(JOBCATCH_EXE));
    const QString pdf = root.filePath(QStringLiteral("mixed.pdf"));
    const ProcessResult result = RunProgram(
        kProgram, {QStringLiteral(TEST_SOURCE_DIR "/tests/fixtures/") + QLatin1String(c.workbook), pdf},
        environment, 300000);
    ASSERT_TRUE(result.finished);
    ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();

    // As the office's own export of the workbook pages it.
    const QString portrait = QLatin1String(c.portrait);
    const QString landscape = QLatin1String(c.landscape);
    const QStringList exported{portrait,  portrait, portrait, landscape, landscape,
                               landscape, portrait, portrait, portrait};
    EXPECT_EQ(PageSizes(pdf).join(u' ').toStdString(), exported.join(u' ').toStdString());
    const QString text = Shell(QStringLiteral("pdftotext '%1' -").arg(pdf));
    for (const char* marker : {"Tall ends here", "Wide ends here", "Last ends here"})
      EXPECT_TRUE(text.contains(QString::fromLatin1(marker))) << marker;
    EXPECT_EQ(LeftoverOffices(root.path()), QStringList());
  }
}

// The page of the PDF whose text holds the line, from 1, or 0.
int PageHolding(const QString& pdf, int pages, const QString& line) {
  for (int page = 1; page <= pages; ++page)
    if (Shell(QStringLiteral("pdftotext -f %1 -l %1 '%2' -").arg(page).arg(pdf)).contains(line)) return page;
  return 0;
}

// The office's own PDF export of the workbook, made with a profile of its own.
QString OfficeExport(const QString& workbook, const QString& folder, const QProcessEnvironment& environment) {
  QDir().mkpath(folder);
  const QString profile = QUrl::fromLocalFile(folder + QStringLiteral("/profile")).toString();
  const ProcessResult result = RunProgram(
      QStringLiteral("soffice"),
      {QStringLiteral("--headless"), QStringLiteral("-env:UserInstallation=") + profile,
       QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"), folder, workbook},
      environment, 300000);
  EXPECT_TRUE(result.finished && result.exitCode == 0) << result.standardError.toStdString();
  return folder + QLatin1Char('/') + QFileInfo(workbook).completeBaseName() + QStringLiteral(".pdf");
}

// A real report in US Letter: a portrait sheet, landscape sheets, then a portrait sheet
// again, whose last rows were cut off when its pages printed turned (the printer kept the
// landscape paper, as the paper was the same).
TEST(PageOrientation, AReportOnOnePaperInBothOrientationsPrintsAsTheOfficeExportsIt) {
  const QString workbook = kSharedFixtures + QStringLiteral("mixed-orientation-report.xls");
  if (!QFile::exists(workbook))
    GTEST_SKIP() << "the shared fixtures are not beside this checkout: " << workbook.toStdString();
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const QProcessEnvironment environment = ConversionEnvironment(root.path(), QStringLiteral(JOBCATCH_EXE));
  const QString pdf = root.filePath(QStringLiteral("report.pdf"));
  const ProcessResult result = RunProgram(kProgram, {workbook, pdf}, environment, 300000);
  ASSERT_TRUE(result.finished);
  ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
  const QString exported = OfficeExport(workbook, root.filePath(QStringLiteral("export")), environment);

  const QStringList sizes = PageSizes(exported);
  ASSERT_EQ(sizes.size(), 23);
  EXPECT_EQ(PageSizes(pdf).join(u' ').toStdString(), sizes.join(u' ').toStdString());
  // Rows of the last sheet, each on the page the office exports it on.
  for (const char* row : {"Alabama", "New Hampshire", "Oklahoma", "Oregon", "Wyoming", "Spain", "Totals"}) {
    const QString line = QString::fromLatin1(row);
    const int page = PageHolding(exported, sizes.size(), line);
    EXPECT_GE(page, 18) << row;
    EXPECT_EQ(PageHolding(pdf, sizes.size(), line), page) << row;
  }
  EXPECT_EQ(LeftoverOffices(root.path()), QStringList());
}

}  // namespace
