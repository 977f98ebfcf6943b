#pragma once
#include <QString>
#include <QStringList>

#include <map>
#include <string>
#include <vector>

// PDF files as whole documents: what the text maps of a print job hold, mending the texts
// the engine's faster reader garbles, and joining the parts a job was distilled in into one
// file. Mending and joining copy every other object as it is: no page is distilled or
// compressed again.

// The glyph texts of a print job, read once from its fonts' ToUnicode maps: each glyph code's
// text as a hex string of UTF-16 code units. A ligature such as "ti" stands for two units,
// "ffi" for three, a character outside the basic plane for two.
class PrintedGlyphTexts {
 public:
  using TextTable = std::map<std::string, std::string>;  // code -> text, upper-case hex
  struct Font {
    std::string base;  // its name without the tag of its subset: "Carlito"
    TextTable table;
  };

  explicit PrintedGlyphTexts(const QString& jobPath);

  // The most units any glyph stands for: 0 without maps, -1 when the job cannot be read.
  int Longest() const { return m_longest; }

  // The engine's faster reader garbles every glyph text of several units, keeping the glyph
  // codes. Puts the job's texts back into the PDF at pdfPath, distilled from the job, in
  // place: each font of the PDF takes them from the job's font of the same name whose every
  // other text matches its own. True when the texts are right afterwards (also when there was
  // nothing to mend). False when a font has no such match or the match is not clear, or when
  // a PDF cannot be read or written: then the PDF is to be made again.
  bool RestoreInto(const QString& pdfPath) const;

 private:
  std::vector<Font> m_fonts;
  int m_longest = -1;
};

// Writes the pages of the parts, in order, into one PDF at outputPath; the document
// information and the PDF version are the first part's. False, with the reason, when a
// part cannot be read or the output cannot be written.
bool JoinPdfParts(const QStringList& parts, const QString& outputPath, QString& reason);
