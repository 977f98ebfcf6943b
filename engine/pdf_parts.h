#pragma once
#include "engine/pdf_finishing.h"

#include <QString>
#include <QStringList>

#include <map>
#include <string>
#include <vector>

// PDF files as whole documents: what the text maps of a print job hold, mending the texts
// the engine's faster reader garbles, and joining the parts a job was distilled in into one
// file. Mending and joining copy every other object as it is: no page is distilled or
// compressed again.

// How one run reads a PDF print job. The engine's newer PDF reader is about twice as fast,
// but garbles the Unicode of a glyph that stands for several characters (a ligature such as
// "ffi"); such texts are mended afterwards (PrintedGlyphTexts).
enum class PdfReader { Established, Newer };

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

  // Whether the PDF at pdfPath, distilled from the job, lost the text of a font: every font
  // of the job has a ToUnicode map, and a font of the PDF has neither a map nor glyph names
  // that tell its text (its text would read as garbage). False when the PDF cannot be read.
  bool LostTexts(const QString& pdfPath) const;

  // The reader for the job: the newer one unless the job cannot be read, or its texts would
  // need mending in a protected PDF (which cannot be mended afterwards).
  PdfReader ReaderFor(bool protectedPdf) const;

  // Whether the PDF at pdfPath, distilled from the job with reader, has the job's texts,
  // mended in place (RestoreInto) where the newer reader garbled them. False when it cannot
  // be made right, or a font lost its texts (LostTexts): the job is then to be distilled again the
  // established way, unless writeError tells that the mended PDF could not be written (the disk is full).
  bool TextsRight(PdfReader reader, const QString& pdfPath, QString& writeError) const;

  // The engine's faster reader garbles every glyph text of several units, keeping the glyph
  // codes. Puts the job's texts back into the PDF at pdfPath, distilled from the job, in
  // place: each font of the PDF takes them from the job's font of the same name whose every
  // other text matches its own; every code of a range entry counts. The written maps are read
  // back, and every code's text must then be the job's. True when the texts are right
  // afterwards (also when there was nothing to mend). False when a font has no such match,
  // the match is not clear, or a PDF cannot be read or written (writeError then says why):
  // then the PDF is to be made again.
  bool RestoreInto(const QString& pdfPath, QString& writeError) const;
  bool RestoreInto(const QString& pdfPath) const;

 private:
  std::vector<Font> m_fonts;
  int m_longest = -1;
  bool m_everyFontMapped = false;  // every font of the job has a ToUnicode map
};

// Writes the pages of the parts, in order, into one PDF at outputPath, with repeated pictures
// stored once and the bookmarks added, so that the whole is written once; the document
// information and the PDF version are the first part's. Every write is checked, up to the
// flush to the disk. False, with the reason, when a part cannot be read, a bookmark names a
// page the whole does not have or the output cannot be written ("the disk is full").
bool JoinPdfParts(const QStringList& parts, const QString& outputPath,
                  const std::vector<PdfBookmark>& bookmarks, QString& reason);

// True when the file at path is a whole PDF: it opens without repair (its cross-reference
// table and trailer are there and sound) and has a document catalog. A file cut short by a
// full disk is not. False, with the reason, otherwise.
bool IsCompletePdf(const QString& path, QString& reason);
