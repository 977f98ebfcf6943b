// Options chosen in the dialog reach a real conversion: the dialog stores them on OK,
// the store keeps them, and the program, run with the real office and engine, writes
// a PDF with JPEG images at the lower resolution, encrypted with 128 bits.
#include "settings/ui/options_dialog.h"

#include "pdf_tools.h"
#include "process_env.h"
#include "settings/options_store.h"
#include "tests/settings/option_dialog_helpers.h"
#include "tests/settings/temp_home.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace option_dialog;

// Throw-away passwords of this test only. The engine encrypts only with an owner password.
const QString kUserPassword = QStringLiteral("Tarnwick-test-7");
// Needed only to get the PDF encrypted; the tools below open it with the user password.
const QString kOwnerPassword = QStringLiteral("Tarnwick-owner-3");

struct ToolResult {
  int exitCode = -1;
  QString output;
};

// Waits up to a minute, then joins standard output and standard error, so a search finds a line
// whichever stream the tool wrote it to.
ToolResult RunTool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  process.waitForFinished(60000);
  return {process.exitCode(),
          QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError())};
}

struct ImageRow {
  QString encoding;
  int xPpi = 0;
};

// The image table of `pdfimages -list`: encoding and horizontal resolution of each image.
std::vector<ImageRow> ListImages(const QString& pdf) {
  const ToolResult listed = RunTool(QStringLiteral("pdfimages"),
                                    {QStringLiteral("-list"), QStringLiteral("-upw"), kUserPassword, pdf});
  std::vector<ImageRow> rows;
  for (const QString& line : listed.output.split(u'\n')) {
    // The table is padded with spaces; simplified() reduces each run to one, so every column gets
    // one index. The object id fills two columns (number and generation), which puts the
    // horizontal resolution at 12.
    const QStringList columns = line.simplified().split(u' ');
    // Skips the heading, the dashes and blank lines. The size test has to come first: a blank line
    // splits into one empty string, which has no front().
    if (columns.size() < 14 || !columns[0].front().isDigit()) continue;
    rows.push_back({columns[8], columns[12].toInt()});
  }
  return rows;
}

// Shows the dialog without a modal loop, so the controls can be set directly from here. A failed
// ASSERT leaves only this function, which is why the caller asks HasFatalFailure afterwards.
void ChooseInDialog() {
  OptionsDialog dialog(g_optionParams);
  dialog.show();
  for (int id : {1008, 1017})
    Control<QComboBox>(dialog, kCompressPage, id)->setCurrentIndex(1);  // JPEG-Maximum
  for (int id : {1014, 1019}) Control<QComboBox>(dialog, kCompressPage, id)->setCurrentIndex(0);  // 150
  // A click toggles, so this relies on the boxes being off in the defaults loaded before.
  for (int id : {1027, 1016}) Control<QAbstractButton>(dialog, kCompressPage, id)->click();       // Resample
  SelectItem(dialog, QStringLiteral("PDF format"), QStringLiteral("Security"));
  // Ids repeat between pages: 1019 and 1014 also exist on the compression page, so the page must
  // be named with the id.
  Control<QAbstractButton>(dialog, kSecurityPage, 1019)->click();
  Control<QAbstractButton>(dialog, kSecurityPage, 1003)->click();
  QTest::keyClicks(Control<QLineEdit>(dialog, kSecurityPage, 1013), kUserPassword);
  QTest::keyClicks(Control<QLineEdit>(dialog, kSecurityPage, 1014), kOwnerPassword);
  // Already ticked by default, so it is checked and not clicked, which would turn it off. The qpdf
  // check for "not allowed" depends on it.
  ASSERT_TRUE(Control<QAbstractButton>(dialog, kSecurityPage, 1017)->isChecked());  // no copying
  Control<QAbstractButton>(&dialog, 1)->click();
  ASSERT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(OptionsConversion, DialogChoicesReachThePdf) {
  TempHome home;
  ASSERT_EQ(QProcess::execute(QStringLiteral(TEST_SOURCE_DIR "/scripts/write-driver-config"),
                              {home.SystemFolder(), QStringLiteral(JOBCATCH_EXE)}),
            0);
  g_optionParams = OptionParams{};
  LoadOptions();  // the first start writes the defaults
  ChooseInDialog();
  ASSERT_FALSE(testing::Test::HasFatalFailure());
  EXPECT_EQ(g_optionParams.colorImageCompression, 1);
  EXPECT_EQ(g_optionParams.resampleColorImages, 1);
  EXPECT_EQ(g_optionParams.encryptionLevel, 1);
  // The conversion runs in another process, which cannot see g_optionParams; the choices reach it
  // only through the store.
  SaveOptions();

  // Without the display variables the program has to convert with no desktop session.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove(QStringLiteral("DISPLAY"));
  environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
  struct Case {
    QString workbook;
    int sourcePpi;  // of its picture
  };
  const Case cases[] = {
      {QStringLiteral(TEST_SOURCE_DIR "/examples/sales.xlsx"), 41},
      {QStringLiteral(TEST_SOURCE_DIR "/tests/fixtures/photo.xlsx"), 400},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.workbook.toStdString());
    const QString pdf = home.Path(QStringLiteral("out%1.pdf").arg(index++));
    const ProcessResult result =
        RunProgram(QStringLiteral(GRIDSCRIBE_EXE),
                   {QStringLiteral("-r"), QStringLiteral("-i"), c.workbook, QStringLiteral("-o"), pdf},
                   environment, 600000);
    ASSERT_TRUE(result.finished);
    ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();

    const std::vector<ImageRow> images = ListImages(pdf);
    // With no images the loop below would pass without checking anything.
    ASSERT_FALSE(images.empty());
    for (const ImageRow& image : images) {
      EXPECT_EQ(image.encoding, QStringLiteral("jpeg"));
      // Images are only ever scaled down: the 41 ppi picture must not exceed 41, while the 400 ppi
      // one must come down to 150, with 1 allowed for rounding.
      EXPECT_LE(image.xPpi, std::min(c.sourcePpi, 151));
    }

    const ToolResult encryption = RunTool(
        QStringLiteral("qpdf"), {QStringLiteral("--show-encryption"), QStringLiteral("--show-encryption-key"),
                                 QStringLiteral("--password=") + kUserPassword, pdf});
    // Revision 3 also permits keys shorter than 128 bits, so the key's length is measured
    // separately below.
    EXPECT_TRUE(encryption.output.contains(QStringLiteral("R = 3")));
    EXPECT_TRUE(encryption.output.contains(QStringLiteral("extract for any purpose: not allowed")));
    const QRegularExpression key(QStringLiteral("Encryption key = ([0-9a-f]+)"));
    // Each hex digit holds 4 bits, so 32 digits make 128. If no key is printed, the capture is
    // empty and the check fails.
    EXPECT_EQ(key.match(encryption.output).captured(1).size(), 32);  // 128 bits

    // Run without a password, qpdf has to fail, which shows that the file cannot be opened without
    // one.
    EXPECT_NE(RunTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf}).exitCode, 0);
  }
  EXPECT_EQ(LeftoverOffices(home.Path(QString())), QStringList());
}

}  // namespace
