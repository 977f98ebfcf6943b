#pragma once
#include <QString>
#include <QStringList>

// PDF files as whole documents: what the text maps of a print job hold, and joining the
// parts a job was distilled in into one file. Joining copies the parts' objects as they are: no page is
// distilled or compressed again.

// True when a font of the PDF maps a glyph to several characters (a ligature such as "ffi",
// or a character outside the basic plane), and also when that cannot be told.
bool MapsGlyphsToSeveralCharacters(const QString& path);

// Writes the pages of the parts, in order, into one PDF at outputPath; the document
// information and the PDF version are the first part's. False, with the reason, when a
// part cannot be read or the output cannot be written.
bool JoinPdfParts(const QStringList& parts, const QString& outputPath, QString& reason);
