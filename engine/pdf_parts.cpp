#include "engine/pdf_parts.h"

#include <QFile>

// Only the current smart-pointer interface of the PDF library is used.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <cctype>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

std::unique_ptr<QPDF> OpenPdf(const QString& path) {
  auto pdf = std::make_unique<QPDF>();
  pdf->setSuppressWarnings(true);
  pdf->processFile(QFile::encodeName(path).constData());
  return pdf;
}

}  // namespace

namespace {

// The glyph texts of a ToUnicode map: the hex strings of UTF-16 code units that the map gives
// for each glyph code, singly (bfchar) or for a range of codes (bfrange), with where each
// stands in the map's text.
struct GlyphText {
  std::size_t begin = 0;      // the '<'
  std::size_t end = 0;        // past the '>'
  std::string digits;         // upper case, without spaces
  bool severalCodes = false;  // given for a range of codes: the last unit counts up along it
};

class GlyphTextScan {
 public:
  explicit GlyphTextScan(const std::string& map) : m_map(map) { Scan(); }
  std::vector<GlyphText> Texts() && { return std::move(m_texts); }

 private:
  enum class Section { None, Single, Ranged };

  void Scan() {
    for (std::size_t at = 0; at < m_map.size();) {
      const char c = m_map[at];
      if (c == '<' && at + 1 < m_map.size() && m_map[at + 1] == '<') {
        at += 2;  // a dictionary
      } else if (c == '<') {
        at = HexString(at);
      } else if (c == '[' || c == ']') {
        m_inArray = c == '[';
        if (c == ']') m_position = 0;  // the array ends its range's entry
        ++at;
      } else if (std::isalpha(static_cast<unsigned char>(c))) {
        at = Keyword(at);
      } else {
        ++at;
      }
    }
  }

  std::size_t Keyword(std::size_t at) {
    std::size_t end = at;
    while (end < m_map.size() && std::isalpha(static_cast<unsigned char>(m_map[end]))) ++end;
    const std::string word = m_map.substr(at, end - at);
    if (word == "beginbfchar") m_section = Section::Single;
    if (word == "beginbfrange") m_section = Section::Ranged;
    if (word == "endbfchar" || word == "endbfrange") m_section = Section::None;
    m_position = 0;
    return end;
  }

  // In a single entry the second string is the text; in a range entry the third, or every
  // string of the array that stands third.
  std::size_t HexString(std::size_t at) {
    const std::size_t close = m_map.find('>', at);
    if (close == std::string::npos) return m_map.size();
    GlyphText text{at, close + 1, {}};
    for (std::size_t i = at + 1; i < close; ++i)
      if (!std::isspace(static_cast<unsigned char>(m_map[i])))
        text.digits += static_cast<char>(std::toupper(static_cast<unsigned char>(m_map[i])));
    const int entryLength = m_section == Section::Single ? 2 : 3;
    if (m_section == Section::Ranged && !m_inArray && m_position < 2) m_codes[m_position] = text.digits;
    if (m_section != Section::None && (m_inArray || m_position == entryLength - 1)) {
      text.severalCodes = m_section == Section::Ranged && !m_inArray && m_codes[0] != m_codes[1];
      m_texts.push_back(text);
    }
    if (m_section != Section::None && !m_inArray) m_position = (m_position + 1) % entryLength;
    return close + 1;
  }

  const std::string& m_map;
  std::vector<GlyphText> m_texts;
  Section m_section = Section::None;
  int m_position = 0;
  bool m_inArray = false;
  std::string m_codes[2];  // the first and the last code of the range entry being read
};

int Units(const GlyphText& text) {
  return static_cast<int>((text.digits.size() + 3) / 4);
}

std::string StreamText(QPDFObjectHandle stream) {
  const std::shared_ptr<Buffer> data = stream.getStreamData(qpdf_dl_generalized);
  return std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
}

// The ToUnicode maps of every font of the PDF.
std::vector<QPDFObjectHandle> GlyphTextMaps(QPDF& pdf) {
  std::vector<QPDFObjectHandle> maps;
  for (QPDFObjectHandle& object : pdf.getAllObjects()) {
    if (!object.isDictionary() || !object.getKey("/Type").isNameAndEquals("/Font")) continue;
    QPDFObjectHandle map = object.getKey("/ToUnicode");
    if (map.isStream()) maps.push_back(map);
  }
  return maps;
}

// "74006900" gives "00740069": the bytes of each unit change places.
std::string SwapUnitBytes(const std::string& digits) {
  std::string swapped = digits;
  for (std::size_t unit = 0; unit + 4 <= digits.size(); unit += 4) {
    swapped[unit] = digits[unit + 2];
    swapped[unit + 1] = digits[unit + 3];
    swapped[unit + 2] = digits[unit];
    swapped[unit + 3] = digits[unit + 1];
  }
  return swapped;
}

}  // namespace

GlyphTexts ReadGlyphTexts(const QString& path) {
  GlyphTexts texts;
  try {
    const std::unique_ptr<QPDF> pdf = OpenPdf(path);
    for (QPDFObjectHandle& map : GlyphTextMaps(*pdf)) {
      const std::string text = StreamText(map);
      for (const GlyphText& glyph : GlyphTextScan(text).Texts()) {
        texts.longest = std::max(texts.longest, Units(glyph));
        if (Units(glyph) == 2) texts.pairs.insert(glyph.digits);
      }
    }
    texts.readable = true;
  } catch (const std::exception&) {
    texts = GlyphTexts();
  }
  return texts;
}

bool RestoreSwappedPairs(const QString& pdfPath, const std::set<std::string>& printedPairs) {
  try {
    QFile file(pdfPath);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray content = file.readAll();
    file.close();
    // The library keeps the names it is given until it writes (they go into the file's ID).
    const QByteArray name = QFile::encodeName(pdfPath);
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processMemoryFile(name.constData(), content.constData(), static_cast<std::size_t>(content.size()));
    bool restored = false;
    for (QPDFObjectHandle& map : GlyphTextMaps(pdf)) {
      std::string text = StreamText(map);
      const std::vector<GlyphText> texts = GlyphTextScan(text).Texts();
      bool changed = false;
      for (auto it = texts.rbegin(); it != texts.rend(); ++it) {  // from the end: offsets stay valid
        if (Units(*it) != 2) continue;
        const std::string pair = SwapUnitBytes(it->digits);
        // Not what this engine does, or a range whose other texts would not swap back alike:
        // the PDF is left as it is.
        if (!printedPairs.contains(pair) || it->severalCodes) return false;
        text.replace(it->begin, it->end - it->begin, '<' + pair + '>');
        changed = true;
      }
      if (!changed) continue;
      map.replaceStreamData(text, QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
      restored = true;
    }
    if (!restored) return true;  // nothing to swap back: the texts are right as they are
    QPDFWriter writer(pdf, name.constData());
    writer.setDecodeLevel(qpdf_dl_none);  // every other stream is copied as the engine wrote it
    writer.setCompressStreams(false);
    writer.setMinimumPDFVersion(pdf.getPDFVersion());
    writer.write();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool JoinPdfParts(const QStringList& parts, const QString& outputPath, QString& reason) {
  if (parts.isEmpty()) {
    reason = QStringLiteral("no parts to join");
    return false;
  }
  try {
    // The parts stay open until the joined file is written: their pages are copied from them.
    std::vector<std::unique_ptr<QPDF>> sources;
    QPDF joined;
    joined.emptyPDF();
    QPDFPageDocumentHelper pages(joined);
    for (const QString& part : parts) {
      sources.push_back(OpenPdf(part));
      for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*sources.back()).getAllPages())
        pages.addPage(page, false);
    }
    QPDF& first = *sources.front();
    QPDFObjectHandle info = first.getTrailer().getKey("/Info");
    if (info.isDictionary()) joined.getTrailer().replaceKey("/Info", joined.copyForeignObject(info));
    const QByteArray name = QFile::encodeName(outputPath);  // kept by the writer until it writes
    QPDFWriter writer(joined, name.constData());
    writer.setMinimumPDFVersion(first.getPDFVersion());
    writer.write();
    return true;
  } catch (const std::exception& error) {
    reason = QString::fromLocal8Bit(error.what());
    QFile::remove(outputPath);
    return false;
  }
}
