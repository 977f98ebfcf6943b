#include "engine/pdf_parts.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

namespace {

// A one-page PDF whose only font, of that name and kind, has the given ToUnicode map (none
// when the map is empty).
QByteArray PdfWithMap(const QByteArray& map, const QByteArray& fontName, const QByteArray& fontKind) {
  const QByteArray content = "BT /F1 24 Tf 20 100 Td (AB) Tj ET";
  const QByteArray cmap =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def /CMapType 2 def\n"
      "1 begincodespacerange <00> <FF> endcodespacerange\n" +
      map + "\nendcmap CMapName currentdict /CMap defineresource pop end end";
  const QByteArray objects[] = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << /Font << /F1 4 0 R >> >> "
      "/Contents 5 0 R >>",
      "<< /Type /Font " + fontKind + " /BaseFont /" + fontName + (map.isEmpty() ? "" : " /ToUnicode 6 0 R") +
          " >>",
      "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream",
      "<< /Length " + QByteArray::number(cmap.size()) + " >>\nstream\n" + cmap + "\nendstream",
  };
  QByteArray pdf = "%PDF-1.4\n";
  QByteArray xref = "xref\n0 7\n0000000000 65535 f \n";
  for (int i = 0; i < 6; ++i) {
    xref += QByteArray::number(pdf.size()).rightJustified(10, '0') + " 00000 n \n";
    pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const qsizetype start = pdf.size();
  return pdf + xref + "trailer\n<< /Size 7 /Root 1 0 R >>\nstartxref\n" + QByteArray::number(start) +
         "\n%%EOF\n";
}

class GlyphTextMaps : public ::testing::Test {
 protected:
  QString Write(const QByteArray& map, const QByteArray& fontName = "Helvetica",
                const QByteArray& fontKind = "/Subtype /Type1") {
    const QString path = m_dir.filePath(QStringLiteral("map%1.pdf").arg(++m_count));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(PdfWithMap(map, fontName, fontKind));
    return path;
  }
  static QByteArray Content(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  QTemporaryDir m_dir;
  int m_count = 0;
};

// Single entries and ranges, arrays in ranges, spaces and case inside the hex strings.
TEST_F(GlyphTextMaps, TellsTheLongestText) {
  const struct {
    const char* map;
    int longest;
  } cases[] = {
      {"2 beginbfchar <41> <0041> <42> <0042> endbfchar", 1},
      {"2 beginbfchar <41> <0041> <1b> <0074 0069> endbfchar", 2},
      {"1 beginbfchar <41> <0041> endbfchar 1 beginbfrange <42> <42> <006600660069> endbfrange", 3},
      {"1 beginbfrange <41> <42> [<0041> <00660069>] endbfrange", 2},
      {"1 beginbfrange <01> <1b> <d840dc00> endbfrange", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.map);
    EXPECT_EQ(PrintedGlyphTexts(Write(c.map)).Longest(), c.longest);
  }
  EXPECT_EQ(PrintedGlyphTexts(m_dir.filePath(QStringLiteral("missing.pdf"))).Longest(), -1);
}

// The engine's output with "ti" and "ffi" garbled takes the job's texts back; a PDF whose
// fonts cannot be matched to the job's for sure is left as it is.
TEST_F(GlyphTextMaps, RestoresTextsFromTheMatchingJobFont) {
  const QString job = Write("3 beginbfchar <41> <0041> <1B> <00740069> <15> <006600660069> endbfchar");
  const QString garbled = Write(
      "3 beginbfrange <41><41><0041> <1b><1b><74006900> <15><15><6600cf00> endbfrange", "ABCDEF+Helvetica");
  ASSERT_TRUE(PrintedGlyphTexts(job).RestoreInto(garbled));
  const QByteArray mended = Content(garbled);
  EXPECT_TRUE(mended.contains("<00740069>") && mended.contains("<006600660069>")) << mended.toStdString();
  EXPECT_FALSE(mended.contains("74006900") || mended.contains("6600cf00"));

  const struct {
    const char* map;
    const char* fontName;
    bool right;
  } untouched[] = {
      {"2 beginbfrange <41><41><0042> <1b><1b><74006900> endbfrange", "Helvetica", false},  // another font
      {"1 beginbfrange <1b><1b><74006900> endbfrange", "Courier", false},          // no font of that name
      {"1 beginbfrange <1b><1c><74006900> endbfrange", "Helvetica", false},        // "ti" shares a range
      {"2 beginbfchar <41> <0041> <1b> <00740069> endbfchar", "Helvetica", true},  // right already
  };
  for (const auto& c : untouched) {
    SCOPED_TRACE(c.map);
    const QString path = Write(c.map, c.fontName);
    const QByteArray before = Content(path);
    EXPECT_EQ(PrintedGlyphTexts(job).RestoreInto(path), c.right);
    EXPECT_EQ(Content(path), before);
  }
}

// Every code of a range entry counts: a garbled code inside a range that cannot be mended
// alone is refused, never passed as right; one given its own text (an array) is mended.
TEST_F(GlyphTextMaps, EveryCodeOfARangeIsCheckedAndTheMendedMapsReadBack) {
  const QString job = Write("3 beginbfchar <04> <0065> <05> <006600660069> <06> <00740069> endbfchar");
  const struct {
    const char* distilled;
    bool right;
    const char* mendedText;  // in the PDF afterwards; null: the PDF is left as it was
  } cases[] = {
      {"1 beginbfrange <04> <05> <0065> endbfrange", false, nullptr},
      {"1 beginbfrange <04> <06> <0065> endbfrange", false, nullptr},
      {"1 beginbfrange <04> <05> [<0065> <6600cf00>] endbfrange", true, "<006600660069>"},
      {"1 beginbfrange <04> <04> <0065> endbfrange 1 beginbfchar <05> <6600cf00> endbfchar", true,
       "<006600660069>"},
      {"2 beginbfchar <04> <0065> <05> <006600660069> endbfchar", true, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distilled);
    const QString path = Write(c.distilled, "ABCDEF+Helvetica");
    const QByteArray before = Content(path);
    QString writeError;
    EXPECT_EQ(PrintedGlyphTexts(job).RestoreInto(path, writeError), c.right);
    EXPECT_TRUE(writeError.isEmpty()) << writeError.toStdString();
    if (c.mendedText) {
      EXPECT_TRUE(Content(path).contains(c.mendedText));
    } else {
      EXPECT_EQ(Content(path), before);
    }
  }
}

// The one place that chooses the reader: the faster one unless the job cannot be read, or its
// several-unit texts would have to be mended in a protected PDF.
TEST_F(GlyphTextMaps, ReaderChoice) {
  const struct {
    const char* map;  // null: no readable job
    PdfReader open;
    PdfReader protectedPdf;
  } cases[] = {
      {nullptr, PdfReader::Established, PdfReader::Established},
      {"1 beginbfchar <41> <0041> endbfchar", PdfReader::Newer, PdfReader::Newer},
      {"1 beginbfchar <1B> <00740069> endbfchar", PdfReader::Newer, PdfReader::Established},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.map ? c.map : "no job");
    const PrintedGlyphTexts texts(c.map ? Write(c.map) : m_dir.filePath(QStringLiteral("missing.pdf")));
    EXPECT_EQ(texts.ReaderFor(false), c.open);
    EXPECT_EQ(texts.ReaderFor(true), c.protectedPdf);
  }
  // A PDF read the established way is right as it is: nothing is touched.
  const QString garbled = Write("1 beginbfchar <1B> <74006900> endbfchar");
  const QByteArray before = Content(garbled);
  QString writeError;
  EXPECT_TRUE(PrintedGlyphTexts(Write("1 beginbfchar <1B> <00740069> endbfchar"))
                  .TextsRight(PdfReader::Established, garbled, writeError));
  EXPECT_EQ(Content(garbled), before);
}

// A PDF with a font whose text nobody can read, when every font of the job had a map, is
// caught, and its texts are never taken for right. A font put in for a missing one keeps glyph
// names readers turn into text, and is fine without a map. A job that had a font without a map
// asks nothing of the PDF.
TEST_F(GlyphTextMaps, FontThatLostItsTextIsCaught) {
  const QString mapped = Write("2 beginbfchar <41> <0041> <42> <0042> endbfchar");
  const PrintedGlyphTexts job(mapped);
  const struct {
    const char* fontKind;
    bool lost;
  } cases[] = {
      {"/Subtype /Type3", true},
      {"/Subtype /Type0 /Encoding /Identity-H", true},
      {"/Subtype /Type1 /Encoding << /BaseEncoding /WinAnsiEncoding /Differences [1 /A /B] >>", false},
      {"/Subtype /TrueType /Encoding /WinAnsiEncoding", false},
      {"/Subtype /Type0 /Encoding /UniJIS-UCS2-H", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fontKind);
    const QString distilled = Write("", "Helvetica", c.fontKind);
    EXPECT_EQ(job.LostTexts(distilled), c.lost);
    QString writeError;
    EXPECT_EQ(job.TextsRight(PdfReader::Established, distilled, writeError), !c.lost);
    EXPECT_TRUE(writeError.isEmpty());
  }
  EXPECT_FALSE(job.LostTexts(mapped));
  const QString pictures = Write("", "Helvetica", "/Subtype /Type3");
  EXPECT_FALSE(PrintedGlyphTexts(Write("")).LostTexts(pictures));
  EXPECT_FALSE(job.LostTexts(m_dir.filePath(QStringLiteral("missing.pdf"))));
}

}  // namespace
