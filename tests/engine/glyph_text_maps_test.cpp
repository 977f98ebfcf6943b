#include "engine/pdf_parts.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <set>
#include <string>

namespace {

// A one-page PDF whose only font has the given ToUnicode map.
QByteArray PdfWithMap(const QByteArray& map) {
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
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /ToUnicode 6 0 R >>",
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
  QString Write(const QByteArray& map) {
    const QString path = m_dir.filePath(QStringLiteral("map%1.pdf").arg(++m_count));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(PdfWithMap(map));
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
TEST_F(GlyphTextMaps, ReadsTheLongestTextAndThePairs) {
  const struct {
    const char* map;
    int longest;
    std::set<std::string> pairs;
  } cases[] = {
      {"2 beginbfchar <41> <0041> <42> <0042> endbfchar", 1, {}},
      {"2 beginbfchar <41> <0041> <1b> <0074 0069> endbfchar", 2, {"00740069"}},
      {"1 beginbfchar <41> <0041> endbfchar 1 beginbfrange <42> <42> <006600660069> endbfrange", 3, {}},
      {"1 beginbfrange <41> <42> [<0041> <00660069>] endbfrange", 2, {"00660069"}},
      {"1 beginbfrange <01> <1b> <d840dc00> endbfrange", 2, {"D840DC00"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.map);
    const GlyphTexts texts = ReadGlyphTexts(Write(c.map));
    EXPECT_TRUE(texts.readable);
    EXPECT_EQ(texts.longest, c.longest);
    EXPECT_EQ(texts.pairs, c.pairs);
  }
  EXPECT_FALSE(ReadGlyphTexts(m_dir.filePath(QStringLiteral("missing.pdf"))).readable);
}

// The engine's output with "ti" garbled into "74006900" is mended; anything that does not
// swap back into a text of the job is left as it is.
TEST_F(GlyphTextMaps, RestoresSwappedPairsOnlyWhenTheyMatchTheJob) {
  const std::set<std::string> printed = {"00740069", "00660069"};
  const QString garbled =
      Write("1 beginbfrange <1b><1b><74006900> endbfrange 1 beginbfchar <1c> <66006900> endbfchar");
  ASSERT_TRUE(RestoreSwappedPairs(garbled, printed));
  EXPECT_EQ(ReadGlyphTexts(garbled).pairs, printed);

  const struct {
    const char* map;
    bool right;
  } untouched[] = {
      {"1 beginbfchar <1b> <00740069> endbfchar", false},       // already right: swapping would garble it
      {"1 beginbfchar <1b> <00660066> endbfchar", false},       // not a text of the job
      {"1 beginbfrange <1b><1c><74006900> endbfrange", false},  // two codes: "ti" and "ti"+1
      {"1 beginbfchar <41> <0041> endbfchar", true},            // nothing to swap
  };
  for (const auto& c : untouched) {
    SCOPED_TRACE(c.map);
    const QString path = Write(c.map);
    const QByteArray before = Content(path);
    EXPECT_EQ(RestoreSwappedPairs(path, printed), c.right);
    EXPECT_EQ(Content(path), before);
  }
}

}  // namespace
