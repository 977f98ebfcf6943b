#pragma once
#include <QString>
#include <QStringList>

#include <set>
#include <string>

// PDF files as whole documents: what the text maps of a print job hold, mending the texts
// the engine's faster reader garbles, and joining the parts a job was distilled in into one
// file. Mending and joining copy every other object as it is: no page is distilled or
// compressed again.

// The texts the fonts of a PDF give their glyphs in their ToUnicode maps, as hex strings of
// UTF-16 code units: a ligature such as "ti" stands for two units ("00740069"), "ffi" for
// three; so does a character outside the basic plane for two.
struct GlyphTexts {
  bool readable = false;        // false when the PDF cannot be read
  int longest = 0;              // the most units any glyph stands for; 0 without maps
  std::set<std::string> pairs;  // every text of two units, upper case
};
GlyphTexts ReadGlyphTexts(const QString& path);

// The engine's faster reader writes a glyph text of two units with the two bytes of each unit
// swapped. Swaps them back in the PDF at pdfPath, in place, when every text of two units in
// it then is one of printedPairs (the texts of the job it was distilled from); true when the
// texts are right afterwards (also when there was none to swap). False when one would not
// match (the PDF is left as it is) or when the PDF cannot be read or written: either way
// the PDF is to be made again.
bool RestoreSwappedPairs(const QString& pdfPath, const std::set<std::string>& printedPairs);

// Writes the pages of the parts, in order, into one PDF at outputPath; the document
// information and the PDF version are the first part's. False, with the reason, when a
// part cannot be read or the output cannot be written.
bool JoinPdfParts(const QStringList& parts, const QString& outputPath, QString& reason);
