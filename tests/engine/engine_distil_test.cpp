// End to end through the system's engine library: PostScript written here, distilled
// by ConvertPsToPdf, and the PDFs examined with qpdf and poppler's tools.
#include "engine/distiller.h"
#include "engine/engine_handle.h"
#include "engine/pdf_parts.h"
#include "platform/message_request.h"
#include "settings/options_store.h"
#include "tests/engine/engine_fixture.h"
#include "tests/settings/qstring_printer.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

namespace {

// Text pages in two fonts, then one page with a colour, a grey and a 1-bit image,
// each 300 x 300 samples drawn one inch square. The sample values are computed by
// the PostScript itself (gradients with noise) to keep the fixture small.
QByteArray MixedPostScript(int textPages) {
  QByteArray ps = "%!PS-Adobe-3.0\n%%Pages: " + QByteArray::number(textPages + 1) + "\n%%EndComments\n";
  for (int page = 1; page <= textPages; ++page) {
    const QByteArray number = QByteArray::number(page);
    ps += "%%Page: " + number + " " + number +
          "\n"
          "/Times-Roman findfont 16 scalefont setfont 72 720 moveto (Page " +
          number +
          ": the quick brown fox) show\n"
          "/Courier findfont 11 scalefont setfont 72 700 moveto (jumps over the lazy dog 0123456789) show\n"
          "showpage\n";
  }
  const QByteArray last = QByteArray::number(textPages + 1);
  ps += "%%Page: " + last + " " + last +
        "\n"
        "1 srand /w 300 def\n"
        "/row w 3 mul string def /y 0 def\n"
        "gsave 72 600 translate 72 72 scale w w 8 [w 0 0 w neg 0 w]\n"
        "{ 0 1 w 1 sub { /x exch def row x 3 mul x 255 mul w idiv put\n"
        "  row x 3 mul 1 add y 255 mul w idiv put\n"
        "  row x 3 mul 2 add x y add rand 63 and add 255 and put } for /y y 1 add def row }\n"
        "false 3 colorimage grestore\n"
        "/grow w string def /y 0 def\n"
        "gsave 72 400 translate 72 72 scale w w 8 [w 0 0 w neg 0 w]\n"
        "{ 0 1 w 1 sub { /x exch def grow x x y add rand 63 and add 255 and put } for /y y 1 add def grow }\n"
        "image grestore\n"
        "/mrow w 7 add 8 idiv string def /y 0 def\n"
        "gsave 72 200 translate 72 72 scale w w 1 [w 0 0 w neg 0 w]\n"
        "{ 0 1 mrow length 1 sub { /x exch def mrow x x y xor 255 and put } for /y y 1 add def mrow }\n"
        "image grestore\nshowpage\n%%EOF\n";
  return ps;
}

struct ToolResult {
  int exitCode = -1;
  QString output;
};

ToolResult RunTool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  if (!process.waitForFinished(60000)) {
    process.kill();
    process.waitForFinished();
    return {-1, QStringLiteral("timed out")};
  }
  return {process.exitCode(), QString::fromUtf8(process.readAll())};
}

// "Field: value" of a tool's output, or "".
QString Field(const QString& output, const QString& name) {
  const QRegularExpression line(
      QStringLiteral("^%1[ \\t]*[:=][ \\t]*(.*)$").arg(QRegularExpression::escape(name)),
      QRegularExpression::MultilineOption);
  return line.match(output).captured(1).trimmed();
}

struct ImageInfo {
  int width;
  int height;
  QString encoding;  // pdfimages: "image" (Flate and the like), "jpeg", "ccitt"
  QString size;      // as pdfimages gives it, "12.3K"
};

std::vector<ImageInfo> Images(const QString& pdf) {
  std::vector<ImageInfo> images;
  const QStringList lines =
      RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).output.split(u'\n');
  for (const QString& line : lines.mid(2)) {
    const QStringList f = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (f.size() >= 16) images.push_back({f[3].toInt(), f[4].toInt(), f[8], f[14]});
  }
  return images;
}

class EngineDistilTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetOptions();
    InstallEngine(m_home, QStringLiteral(TEST_ENGINE_LIBRARY));
    m_input = m_home.WriteFile(QStringLiteral("work/mixed book.ps"), MixedPostScript(3));
  }

  // One conversion as the conversion job makes it: a fresh EngineHandle, destroyed after.
  // Counts the pages the engine tells as finished in m_pagesDone.
  bool Convert(const QString& input, const QString& output) {
    EngineHandle api(m_recorder.Notify());
    m_pagesDone = 0;
    EngineRunBounds bounds;
    bounds.onPage = [this] { ++m_pagesDone; };
    return ConvertPsToPdf(input, api, output, g_optionParams, m_recorder.Notify(), bounds);
  }
  QString Output(const char* name) const {
    return m_home.Path(QStringLiteral("work/") + QLatin1String(name));
  }

  TempHome m_home;
  int m_pagesDone = 0;
  MessageRecorder m_recorder;
  QString m_input;
};

TEST_F(EngineDistilTest, DefaultOptionsGiveACheckedPdfWithEmbeddedSubsetFonts) {
  const QString pdf = Output("default.pdf");
  ASSERT_TRUE(Convert(m_input, pdf));

  EXPECT_EQ(RunTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf}).exitCode, 0);
  const QString info = RunTool(QStringLiteral("pdfinfo"), {pdf}).output;
  EXPECT_EQ(Field(info, QStringLiteral("Pages")), "4");
  EXPECT_EQ(m_pagesDone, 4);  // each page told as the engine finished it
  EXPECT_EQ(Field(info, QStringLiteral("PDF version")), "1.4");
  EXPECT_EQ(Field(info, QStringLiteral("Encrypted")), "no");
  // The document information only, no XMP packet (PDF/A alone has one).
  EXPECT_EQ(RunTool(QStringLiteral("pdfinfo"), {QStringLiteral("-meta"), pdf}).output.trimmed(), QString());

  const QStringList fonts =
      RunTool(QStringLiteral("pdffonts"), {pdf}).output.split(u'\n', Qt::SkipEmptyParts).mid(2);
  ASSERT_EQ(fonts.size(), 2) << fonts.join(u'\n').toStdString();
  for (const QString& font : fonts) {
    const QStringList f = font.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Z]{6}\\+")).match(f[0]).hasMatch())
        << f[0].toStdString();
    EXPECT_TRUE(font.contains(QStringLiteral(" yes yes "))) << font.toStdString();  // embedded, subset
  }

  const std::vector<ImageInfo> images = Images(pdf);
  ASSERT_EQ(images.size(), 3u);
  EXPECT_EQ(images[2].encoding, "ccitt");  // the 1-bit image, CCITT by default
  EXPECT_TRUE(m_recorder.messages.empty());
}

TEST_F(EngineDistilTest, PdfVersionFollowsCompatibility) {
  for (const auto& [compatibility, version] : {std::pair{0, "1.2"}, {1, "1.3"}, {2, "1.4"}}) {
    g_optionParams.compatibility = compatibility;
    const QString pdf = Output("version.pdf");
    ASSERT_TRUE(Convert(m_input, pdf)) << compatibility;
    EXPECT_EQ(Field(RunTool(QStringLiteral("pdfinfo"), {pdf}).output, QStringLiteral("PDF version")),
              version);
  }
}

// JPEG settings are distiller parameters run before the input: their quality shows
// in the sizes. ZIP keeps the images lossless (Flate).
TEST_F(EngineDistilTest, ImageCompressionTypesReachThePdf) {
  const struct {
    const char* name;
    int32_t type;
    const char* encoding;
  } cases[] = {{"jpeg-maximum.pdf", 1, "jpeg"}, {"jpeg-minimum.pdf", 5, "jpeg"}, {"zip.pdf", 6, "image"}};
  std::map<int32_t, qint64> sizes;
  for (const auto& c : cases) {
    g_optionParams.colorImageCompression = c.type;
    g_optionParams.greyImageCompression = c.type;
    const QString pdf = Output(c.name);
    ASSERT_TRUE(Convert(m_input, pdf)) << c.name;
    const std::vector<ImageInfo> images = Images(pdf);
    ASSERT_EQ(images.size(), 3u) << c.name;
    EXPECT_EQ(images[0].encoding, c.encoding) << c.name;
    EXPECT_EQ(images[1].encoding, c.encoding) << c.name;
    sizes[c.type] = QFileInfo(pdf).size();
    std::printf("[ figures  ] %s: %lld bytes (colour image %s, grey image %s)\n", c.name,
                static_cast<long long>(sizes[c.type]), qPrintable(images[0].size),
                qPrintable(images[1].size));
  }
  EXPECT_LT(sizes[1], sizes[5]);  // QFactor 2 compresses more than 0.1
  EXPECT_LT(sizes[5], sizes[6]);  // even the best JPEG is smaller than lossless on noisy images
}

// A print job that is a PDF may hold JPEG pictures, which the engine would otherwise copy
// as they are: a chosen filter still applies to them.
TEST_F(EngineDistilTest, JpegPicturesOfAPdfJobFollowTheChosenFilter) {
  const QString job = Output("job with jpeg.pdf");
  g_optionParams.colorImageCompression = 3;
  ASSERT_TRUE(Convert(m_input, job));
  ASSERT_EQ(Images(job).at(0).encoding, "jpeg");
  g_optionParams.colorImageCompression = 6;
  const QString pdf = Output("zip from jpeg.pdf");
  ASSERT_TRUE(Convert(job, pdf));
  EXPECT_EQ(Images(pdf).at(0).encoding, "image");
}

TEST_F(EngineDistilTest, DownsamplingSetsThePixelSize) {
  const struct {
    const char* name;
    std::function<void(OptionParams&)> set;
    int colour;
    int grey;
    int mono;
  } cases[] = {
      {"colour JPEG-Medium averaged to 150 dpi",
       [](OptionParams& o) {
         o.colorImageCompression = 3;
         o.resampleColorImages = 1;
         o.colorImageResampleMethod = 1;
         o.colorImageResolution = 0;
       },
       150, 300, 300},
      {"grey ZIP subsampled to 150 dpi, monochrome to 150 dpi",
       [](OptionParams& o) {
         o.greyImageCompression = 6;
         o.resampleGreyImages = 1;
         o.greyImageResampleMethod = 0;
         o.greyImageResolution = 0;
         o.resampleMonoImages = 1;
         o.monoImageResampleMethod = 0;
         o.monoImageResolution = 0;
       },
       300, 150, 150},
      {"automatic ignores resampling", [](OptionParams& o) { o.resampleColorImages = 1; }, 300, 300, 300},
  };
  for (const auto& c : cases) {
    ResetOptions();
    c.set(g_optionParams);
    const QString pdf = Output("resampled.pdf");
    ASSERT_TRUE(Convert(m_input, pdf)) << c.name;
    const std::vector<ImageInfo> images = Images(pdf);
    ASSERT_EQ(images.size(), 3u) << c.name;
    EXPECT_EQ(images[0].width, c.colour) << c.name;
    EXPECT_EQ(images[0].height, c.colour) << c.name;
    EXPECT_EQ(images[1].width, c.grey) << c.name;
    EXPECT_EQ(images[2].width, c.mono) << c.name;
  }
}

TEST_F(EngineDistilTest, SecurityOptionsEncryptThePdf) {
  const struct {
    const char* name;
    const char* user;
    int32_t level;
    int32_t compatibility;
    const char* revision;
    int keyBits;
    const char* permissions;
  } cases[] = {
      {"128 bit, both passwords", "reader", 1, 2, "3", 128, "-2068"},
      {"128 bit on PDF 1.4, owner only", "", 1, 2, "3", 128, "-2068"},
      {"40 bit on PDF 1.3, owner only", "", 0, 1, "2", 40, "-20"},
      {"40 bit on PDF 1.4, both passwords", "reader", 0, 2, "3", 40, "-20"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetOptions();
    g_optionParams.useSecurity = 1;
    g_optionParams.ownerPassword = QStringLiteral("owner pw");
    g_optionParams.userPassword = QString::fromLatin1(c.user);
    g_optionParams.encryptionLevel = c.level;
    g_optionParams.compatibility = c.compatibility;
    const QString pdf = Output("secured.pdf");
    ASSERT_TRUE(Convert(m_input, pdf));
    const QString shown = RunTool(QStringLiteral("qpdf"), {QStringLiteral("--show-encryption"),
                                                           QStringLiteral("--show-encryption-key"),
                                                           QStringLiteral("--password=owner pw"), pdf})
                              .output;
    EXPECT_EQ(Field(shown, QStringLiteral("R")), c.revision);
    EXPECT_EQ(Field(shown, QStringLiteral("P")), c.permissions);
    EXPECT_EQ(Field(shown, QStringLiteral("Encryption key")).size() * 4, c.keyBits);
    EXPECT_EQ(Field(shown, QStringLiteral("User password")), c.user);
    const bool userPasswordNeeded = *c.user != '\0';
    EXPECT_EQ(RunTool(QStringLiteral("pdfinfo"), {pdf}).exitCode != 0, userPasswordNeeded);
    EXPECT_EQ(RunTool(QStringLiteral("pdfinfo"), {QStringLiteral("-upw"), QString::fromLatin1(c.user), pdf})
                  .exitCode,
              0);
  }
  EXPECT_TRUE(m_recorder.messages.empty());
}

// The engine refuses 128-bit keys below PDF 1.4: the conversion fails and says so,
// no PDF is left. Without an owner password the PDF is written unencrypted.
TEST_F(EngineDistilTest, SecurityCombinationsTheEngineRefusesOrSkips) {
  g_optionParams.useSecurity = 1;
  g_optionParams.ownerPassword = QStringLiteral("owner");
  g_optionParams.compatibility = 1;
  const QString refused = Output("refused.pdf");
  EXPECT_FALSE(Convert(m_input, refused));
  EXPECT_FALSE(QFileInfo::exists(refused));

  g_optionParams.ownerPassword.clear();
  g_optionParams.userPassword = QStringLiteral("reader");
  const QString open = Output("open.pdf");
  ASSERT_TRUE(Convert(m_input, open));
  EXPECT_EQ(Field(RunTool(QStringLiteral("pdfinfo"), {open}).output, QStringLiteral("Encrypted")), "no");
  EXPECT_EQ(m_recorder.messages.size(), 1u);
}

// Blanks, '%' and non-ASCII letters in paths reach the engine as they are.
TEST_F(EngineDistilTest, PathsWithBlanksPercentAndAccents) {
  const QString input = m_home.WriteFile(QStringLiteral("work/Bücher 100% sure.ps"), OnePagePostScript());
  const QString pdf = Output("Bücher 100% sure %d.pdf");
  ASSERT_TRUE(Convert(input, pdf));
  EXPECT_EQ(Field(RunTool(QStringLiteral("pdfinfo"), {pdf}).output, QStringLiteral("Pages")), "1");
}

// Captures what this process writes to its standard output and error meanwhile.
class OutputCapture {
 public:
  explicit OutputCapture(const QString& file) {
    std::fflush(stdout);
    std::fflush(stderr);
    m_savedOut = dup(1);
    m_savedErr = dup(2);
    const int fd = open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 1);
    dup2(fd, 2);
    close(fd);
  }
  ~OutputCapture() {
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(m_savedOut, 1);
    dup2(m_savedErr, 2);
    close(m_savedOut);
    close(m_savedErr);
  }

 private:
  int m_savedOut;
  int m_savedErr;
};

// The engine leaves a page behind after a PostScript error, and makes a blank page
// of an empty file: neither may pass for a conversion. Its messages stay unseen.
TEST_F(EngineDistilTest, BadPostScriptFailsAndLeavesNoPdf) {
  const struct {
    const char* name;
    QByteArray content;
  } cases[] = {
      {"error.ps",
       "%!PS\n/Helvetica findfont 12 scalefont setfont 72 72 moveto (x) show\nthisisnotdefined\nshowpage\n"},
      {"truncated.ps", MixedPostScript(1).left(900)},
      {"empty.ps", ""},
  };
  const QString captured = m_home.Path(QStringLiteral("work/engine-output.txt"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString input = m_home.WriteFile(QStringLiteral("work/") + QLatin1String(c.name), c.content);
    const QString pdf = Output("bad.pdf");
    m_home.WriteFile(QStringLiteral("work/bad.pdf"), "an old result");
    bool converted = true;
    {
      OutputCapture capture(captured);
      converted = Convert(input, pdf);
    }
    EXPECT_FALSE(converted);
    EXPECT_EQ(QFileInfo(captured).size(), 0);
    if (QByteArray(c.content).isEmpty()) continue;  // not run: the old file is left alone
    EXPECT_FALSE(QFileInfo::exists(pdf));
  }
  EXPECT_FALSE(Convert(m_home.Path(QStringLiteral("work/missing.ps")), Output("missing.pdf")));
  EXPECT_FALSE(QFileInfo::exists(Output("missing.pdf")));
}

// A small file system of its own, mounted for one test (root only) and taken down after.
class SmallDisk {
 public:
  SmallDisk(const QString& folder, const char* size) : m_folder(folder) {
    QDir().mkpath(folder);
    m_mounted = geteuid() == 0 &&
                RunTool(QStringLiteral("mount"),
                        {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                         QStringLiteral("size=%1").arg(QLatin1String(size)), QStringLiteral("tmpfs"), folder})
                        .exitCode == 0;
  }
  ~SmallDisk() {
    if (m_mounted) RunTool(QStringLiteral("umount"), {m_folder});
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool IsMounted() const { return m_mounted; }

 private:
  QString m_folder;
  bool m_mounted = false;
};

// The engine says it succeeded when the disk filled up under it, leaving a PDF without its
// end; joining parts onto a full disk fails in the writer. Both are failures that say the
// disk is full, and neither leaves a file or the engine's temporary files behind.
TEST_F(EngineDistilTest, AFullDiskIsNamedAndLeavesNothing) {
  const QString folder = m_home.Path(QStringLiteral("small"));
  const SmallDisk disk(folder, "16k");
  if (!disk.IsMounted()) GTEST_SKIP() << "needs root to mount a small file system";
  const QString big = m_home.WriteFile(QStringLiteral("work/big.ps"), MixedPostScript(60));
  const QString pdf = folder + QStringLiteral("/out.pdf");
  {
    EngineHandle api;
    EXPECT_FALSE(ConvertPsToPdf(big, api, pdf, g_optionParams));
    EXPECT_EQ(api.OutputProblem(), QStringLiteral("the disk is full"));
    EXPECT_TRUE(QDir(api.ScratchFolder()).entryList(QDir::Files).isEmpty());
  }
  EXPECT_FALSE(QFileInfo::exists(pdf));

  const QString part = Output("part.pdf");
  ASSERT_TRUE(Convert(big, part));
  QString reason;
  EXPECT_FALSE(JoinPdfParts({part, part}, pdf, {}, reason));
  EXPECT_TRUE(reason.contains(QStringLiteral("the disk is full"))) << reason.toStdString();
  EXPECT_FALSE(QFileInfo::exists(pdf));
  EXPECT_TRUE(QDir(m_home.Path(QStringLiteral("tmp"))).entryList({QStringLiteral("gs_*")}).isEmpty());
}

}  // namespace
