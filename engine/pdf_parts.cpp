#include "engine/pdf_parts.h"

#include "engine/pdf_finishing.h"
#include "platform/durable_file.h"

#include <QFile>

// Only the current smart-pointer interface of the PDF library is used.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Buffer.hh>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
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

// The writer's output, every write checked: a failure throws with its reason.
class DurablePipeline : public Pipeline {
 public:
  explicit DurablePipeline(platform::DurableFile& file) : Pipeline("durable file", nullptr), m_file(file) {}
  void write(unsigned char const* data, size_t length) override {
    if (!m_file.Write(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length)))
      throw std::runtime_error(m_file.Error().toStdString());
  }
  void finish() override {}

 private:
  platform::DurableFile& m_file;
};

// Writes the PDF to path, up to the flush to the disk; false, with the reason, on any failure.
bool WriteDurably(QPDFWriter& writer, const QString& path, QString& error) {
  platform::DurableFile file(path);
  if (!file.IsOpen()) {
    error = file.Error();
    return false;
  }
  DurablePipeline output(file);
  writer.setOutputPipeline(&output);
  try {
    writer.write();
  } catch (const std::exception& failure) {
    error = file.Error().isEmpty() ? QString::fromLocal8Bit(failure.what()) : file.Error();
    return false;
  }
  if (file.Finish()) return true;
  error = file.Error();
  return false;
}

int Units(const std::string& digits) {
  return static_cast<int>((digits.size() + 3) / 4);
}

// The hex number plus step, in as many digits ("1B" + 2 gives "1D"); whatever does not fit
// the last four digits is kept as it is.
std::string CountUp(const std::string& digits, long step) {
  if (digits.empty()) return digits;
  const std::size_t tail = std::min<std::size_t>(4, digits.size());
  const long value = std::stol(digits.substr(digits.size() - tail), nullptr, 16) + step;
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%0*lX", static_cast<int>(tail), value);
  return digits.substr(0, digits.size() - tail) + buffer;
}

// The glyph texts of a ToUnicode map: the hex strings of UTF-16 code units that the map gives
// for the glyph codes, singly (bfchar) or for a range of codes (bfrange), with where each text
// stands in the map's text.
struct GlyphText {
  std::size_t begin = 0;  // the '<'
  std::size_t end = 0;    // past the '>'
  std::string code;       // the (first) glyph code; hex digits, upper case, without spaces
  std::string lastCode;   // the last code of a range, else the code itself
  std::string digits;     // the text; along a range its last unit counts up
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
        m_arrayIndex = 0;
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

  // A single entry is a code and its text; a range entry the first and the last code and the
  // first text, or an array of one text for each code.
  std::size_t HexString(std::size_t at) {
    const std::size_t close = m_map.find('>', at);
    if (close == std::string::npos) return m_map.size();
    std::string digits;
    for (std::size_t i = at + 1; i < close; ++i)
      if (!std::isspace(static_cast<unsigned char>(m_map[i])))
        digits += static_cast<char>(std::toupper(static_cast<unsigned char>(m_map[i])));
    if (m_section == Section::None) return close + 1;
    const int entryLength = m_section == Section::Single ? 2 : 3;
    if (m_inArray) {
      const std::string code = CountUp(m_codes[0], m_arrayIndex++);
      m_texts.push_back({at, close + 1, code, code, digits});
    } else if (m_position == entryLength - 1) {
      const std::string last = m_section == Section::Single ? m_codes[0] : m_codes[1];
      m_texts.push_back({at, close + 1, m_codes[0], last, digits});
    } else {
      m_codes[m_position] = digits;
    }
    if (!m_inArray) m_position = (m_position + 1) % entryLength;
    return close + 1;
  }

  const std::string& m_map;
  std::vector<GlyphText> m_texts;
  Section m_section = Section::None;
  int m_position = 0;
  bool m_inArray = false;
  int m_arrayIndex = 0;
  std::string m_codes[2];  // the code(s) of the entry being read
};

// Every code's text: ranges spelled out, at most 256 codes each.
using GlyphTextTable = PrintedGlyphTexts::TextTable;

void AddEntry(GlyphTextTable& table, const GlyphText& text) {
  const long span = std::stol(text.lastCode.empty() ? "0" : text.lastCode, nullptr, 16) -
                    std::stol(text.code.empty() ? "0" : text.code, nullptr, 16);
  for (long step = 0; step <= std::min(span, 255L); ++step)
    table[CountUp(text.code, step)] = CountUp(text.digits, step);
}

GlyphTextTable TableOf(const std::vector<GlyphText>& texts) {
  GlyphTextTable table;
  for (const GlyphText& text : texts) AddEntry(table, text);
  return table;
}

std::string StreamText(QPDFObjectHandle stream) {
  const std::shared_ptr<Buffer> data = stream.getStreamData(qpdf_dl_generalized);
  return std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
}

// "Carlito" for "/BAAAAA+Carlito": the name without the tag of its subset.
std::string BaseFontName(QPDFObjectHandle font) {
  QPDFObjectHandle name = font.getKey("/BaseFont");
  std::string text = name.isName() ? name.getName() : std::string();
  if (text.size() > 8 && text[7] == '+' &&
      std::all_of(text.begin() + 1, text.begin() + 7, [](char c) { return c >= 'A' && c <= 'Z'; }))
    return text.substr(8);
  return text.empty() ? text : text.substr(1);
}

// The fonts of the PDF that have a ToUnicode map.
std::vector<QPDFObjectHandle> FontsWithTexts(QPDF& pdf) {
  std::vector<QPDFObjectHandle> fonts;
  for (QPDFObjectHandle& object : pdf.getAllObjects()) {
    if (!object.isDictionary() || !object.getKey("/Type").isNameAndEquals("/Font")) continue;
    if (object.getKey("/ToUnicode").isStream()) fonts.push_back(object);
  }
  return fonts;
}

// Whether every font that shows text has a ToUnicode map (the descendants of a composite
// font draw through their parent, which carries the map). Also true without fonts.
bool EveryFontHasTexts(QPDF& pdf) {
  for (QPDFObjectHandle& object : pdf.getAllObjects()) {
    if (!object.isDictionary() || !object.getKey("/Type").isNameAndEquals("/Font")) continue;
    QPDFObjectHandle subtype = object.getKey("/Subtype");
    if (subtype.isNameAndEquals("/CIDFontType0") || subtype.isNameAndEquals("/CIDFontType2")) continue;
    if (!object.getKey("/ToUnicode").isStream()) return false;
  }
  return true;
}

// Whether a font of a distilled PDF shows glyphs whose text nobody can read: it has no
// ToUnicode map and nothing else tells its texts. A simple font of outlines keeps the glyph
// names of its encoding, which readers turn into text (the engine writes a font it put in for
// a missing one that way); a font of pictures (Type 3) or a composite font of bare glyph
// numbers has nothing but its map.
bool FontLostItsText(QPDFObjectHandle& font) {
  if (font.getKey("/ToUnicode").isStream()) return false;
  QPDFObjectHandle subtype = font.getKey("/Subtype");
  if (subtype.isNameAndEquals("/Type3")) return true;
  if (!subtype.isNameAndEquals("/Type0")) return false;
  QPDFObjectHandle encoding = font.getKey("/Encoding");
  return encoding.isNameAndEquals("/Identity-H") || encoding.isNameAndEquals("/Identity-V");
}

// The job's texts of several units for the codes of a distilled font, taken from the job font
// of the same name whose every other text matches the distilled one's. Empty when no job font
// matches, or when several match and disagree on one of those texts: then nothing can be
// mended safely.
std::optional<GlyphTextTable> LongTextsFor(const std::string& base, const GlyphTextTable& distilled,
                                           const std::vector<PrintedGlyphTexts::Font>& job) {
  std::optional<GlyphTextTable> found;
  for (const PrintedGlyphTexts::Font& font : job) {
    if (font.base != base) continue;
    GlyphTextTable longTexts;
    bool matches = true;
    for (const auto& [code, digits] : distilled) {
      const auto printed = font.table.find(code);
      if (printed == font.table.end()) {
        matches = false;
      } else if (Units(printed->second) > 1) {
        longTexts[code] = printed->second;
      } else if (printed->second != digits) {
        matches = false;
      }
    }
    if (!matches) continue;
    if (found && *found != longTexts) return std::nullopt;
    found = longTexts;
  }
  return found;
}

// True when some code of the entry, a range entry included, has another text in the job.
bool EntryDiffers(const GlyphText& text, const GlyphTextTable& longTexts) {
  GlyphTextTable entry;
  AddEntry(entry, text);
  return std::any_of(entry.begin(), entry.end(), [&longTexts](const auto& codeText) {
    const auto printed = longTexts.find(codeText.first);
    return printed != longTexts.end() && printed->second != codeText.second;
  });
}

// Puts the job's texts into the distilled map; false when a code to mend shares a range entry
// with others.
bool MendMap(std::string& map, const GlyphTextTable& longTexts, bool& changed) {
  const std::vector<GlyphText> texts = GlyphTextScan(map).Texts();
  for (auto it = texts.rbegin(); it != texts.rend(); ++it) {  // from the end: offsets stay valid
    if (!EntryDiffers(*it, longTexts)) continue;
    if (it->lastCode != it->code) return false;
    map.replace(it->begin, it->end - it->begin, '<' + longTexts.at(it->code) + '>');
    changed = true;
  }
  return true;
}

// True when every code of every font in the PDF has the text of the job's font of the same
// name: the check of a mended PDF, read back as written.
bool MapsMatchJob(const QString& pdfPath, const std::vector<PrintedGlyphTexts::Font>& job) {
  const std::unique_ptr<QPDF> pdf = OpenPdf(pdfPath);
  for (QPDFObjectHandle& font : FontsWithTexts(*pdf)) {
    const std::string base = BaseFontName(font);
    const GlyphTextTable distilled = TableOf(GlyphTextScan(StreamText(font.getKey("/ToUnicode"))).Texts());
    const bool matched = std::any_of(job.begin(), job.end(), [&](const PrintedGlyphTexts::Font& printed) {
      return printed.base == base &&
             std::all_of(distilled.begin(), distilled.end(), [&printed](const auto& codeText) {
               const auto text = printed.table.find(codeText.first);
               return text != printed.table.end() && text->second == codeText.second;
             });
    });
    if (!matched) return false;
  }
  return true;
}

}  // namespace

PrintedGlyphTexts::PrintedGlyphTexts(const QString& jobPath) {
  try {
    const std::unique_ptr<QPDF> job = OpenPdf(jobPath);
    int longest = 0;
    for (QPDFObjectHandle& font : FontsWithTexts(*job)) {
      Font& read = m_fonts.emplace_back();
      read.base = BaseFontName(font);
      read.table = TableOf(GlyphTextScan(StreamText(font.getKey("/ToUnicode"))).Texts());
      for (const auto& entry : read.table) longest = std::max(longest, Units(entry.second));
    }
    m_longest = longest;
    m_everyFontMapped = !m_fonts.empty() && EveryFontHasTexts(*job);
  } catch (const std::exception&) {
    m_fonts.clear();
  }
}

bool PrintedGlyphTexts::LostTexts(const QString& pdfPath) const {
  if (!m_everyFontMapped) return false;
  try {
    const std::unique_ptr<QPDF> pdf = OpenPdf(pdfPath);
    for (QPDFObjectHandle& object : pdf->getAllObjects())
      if (object.isDictionary() && object.getKey("/Type").isNameAndEquals("/Font") && FontLostItsText(object))
        return true;
    return false;
  } catch (const std::exception&) {
    return false;  // a PDF we cannot open (its user password) is checked as a whole elsewhere
  }
}

PdfReader PrintedGlyphTexts::ReaderFor(bool protectedPdf) const {
  if (m_longest < 0) return PdfReader::Established;
  if (m_longest > 1 && protectedPdf) return PdfReader::Established;
  return PdfReader::Newer;
}

bool PrintedGlyphTexts::TextsRight(PdfReader reader, const QString& pdfPath, QString& writeError) const {
  if (LostTexts(pdfPath)) return false;
  return reader == PdfReader::Established || m_longest <= 1 || RestoreInto(pdfPath, writeError);
}

bool PrintedGlyphTexts::RestoreInto(const QString& pdfPath) const {
  QString writeError;
  return RestoreInto(pdfPath, writeError);
}

bool PrintedGlyphTexts::RestoreInto(const QString& pdfPath, QString& writeError) const {
  if (m_longest < 0) return false;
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
    bool changed = false;
    for (QPDFObjectHandle& font : FontsWithTexts(pdf)) {
      QPDFObjectHandle stream = font.getKey("/ToUnicode");
      std::string map = StreamText(stream);
      const std::optional<GlyphTextTable> longTexts =
          LongTextsFor(BaseFontName(font), TableOf(GlyphTextScan(map).Texts()), m_fonts);
      if (!longTexts) return false;
      bool mended = false;
      if (!MendMap(map, *longTexts, mended)) return false;
      if (!mended) continue;
      stream.replaceStreamData(map, QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
      changed = true;
    }
    if (!changed) return true;  // nothing to mend: the texts are right as they are
    QPDFWriter writer(pdf);
    writer.setDecodeLevel(qpdf_dl_none);  // every other stream is copied as the engine wrote it
    writer.setCompressStreams(false);
    writer.setMinimumPDFVersion(pdf.getPDFVersion());
    return WriteDurably(writer, pdfPath, writeError) && MapsMatchJob(pdfPath, m_fonts);
  } catch (const std::exception&) {
    return false;
  }
}

bool JoinPdfParts(const QStringList& parts, const QString& outputPath,
                  const std::vector<PdfBookmark>& bookmarks, QString& reason) {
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
    if (!StorePicturesOnceAndAddBookmarks(joined, bookmarks, reason)) return false;
    QPDFWriter writer(joined);
    writer.setMinimumPDFVersion(first.getPDFVersion());
    // Every stream stays as the engine wrote it, compressed or not as the options asked.
    writer.setDecodeLevel(qpdf_dl_none);
    writer.setCompressStreams(false);
    if (WriteDurably(writer, outputPath, reason)) return true;
    QFile::remove(outputPath);
    return false;
  } catch (const std::exception& error) {
    reason = QString::fromLocal8Bit(error.what());
    QFile::remove(outputPath);
    return false;
  }
}

bool IsCompletePdf(const QString& path, QString& reason) {
  try {
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.setAttemptRecovery(false);  // a file cut short must not pass as repaired
    pdf.processFile(QFile::encodeName(path).constData());
    if (pdf.getRoot().isDictionary()) return true;
    reason = QStringLiteral("the PDF has no document catalog");
  } catch (const QPDFExc& error) {
    // A user password is asked only once the cross-reference table and the trailer were read.
    if (error.getErrorCode() == qpdf_e_password) return true;
    reason = QStringLiteral("the PDF is incomplete (%1)").arg(QString::fromLocal8Bit(error.what()));
  } catch (const std::exception& error) {
    reason = QStringLiteral("the PDF is incomplete (%1)").arg(QString::fromLocal8Bit(error.what()));
  }
  return false;
}
