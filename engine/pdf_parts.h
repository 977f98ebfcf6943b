#pragma once
#include <QString>
#include <QStringList>

// PDF files as whole documents: what the text maps of a print job hold, mending the texts
// the engine's faster reader garbles, and joining the parts a job was distilled in into one
// file. Mending and joining copy every other object as it is: no page is distilled or
// compressed again.

// The fonts of a PDF give the text of each glyph in their ToUnicode maps, as UTF-16 code
// units: a ligature such as "ti" stands for two units, "ffi" for three, a character outside
// the basic plane for two. The most units any glyph stands for: 0 without maps, -1 when the
// PDF cannot be read.
int LongestGlyphText(const QString& path);

// The engine's faster reader garbles every glyph text of several units, keeping the glyph
// codes. Puts the texts of jobPath, the job the PDF at pdfPath was distilled from, back into
// the PDF, in place: each font of the PDF takes them from the job's font of the same name
// whose every other text matches its own. True when the texts are right afterwards (also when
// there was nothing to mend). False when a font has no such match or the match is not clear,
// or when a PDF cannot be read or written: then the PDF is to be made again.
bool RestoreGlyphTexts(const QString& pdfPath, const QString& jobPath);

// Writes the pages of the parts, in order, into one PDF at outputPath; the document
// information and the PDF version are the first part's. False, with the reason, when a
// part cannot be read or the output cannot be written.
bool JoinPdfParts(const QStringList& parts, const QString& outputPath, QString& reason);
