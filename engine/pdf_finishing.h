#pragma once
#include <QString>

#include <vector>

class QPDF;
struct OptionParams;

// What the PDF gets after the engine wrote it and before it is committed: bookmarks, each
// picture stored once (engine/repeated_images), and AES-256 encryption, which the engine
// cannot write (it writes RC4 only). The PDF is read with
// the PDF library and written back into the same file; no page is distilled again.

// One top-level bookmark: its title and the page (of the PDF, from 1) it shows.
struct PdfBookmark {
  QString title;
  int page = 0;
};

// True when the options ask for the security to be AES-256: the engine then writes the PDF
// unencrypted and EncryptWithAes is done afterwards.
bool UsesAes(const OptionParams& options);

// Adds the bookmarks, stores repeated pictures once (neither: nothing changes) and, when UsesAes, encrypts
// the PDF with AES-256 (revision 6) with the passwords and the permissions of the 128-bit level. False, with
// the reason, when the PDF cannot be read, a bookmark names a page it does not have, or the file cannot be
// written whole; the PDF is then unusable and must not be committed.
bool FinishPdf(const QString& pdfPath, const std::vector<PdfBookmark>& bookmarks, const OptionParams& options,
               QString& reason);

// Writes the open PDF whole into the file at pdfPath, every stream as it is, encrypted when
// UsesAes; false, with the reason, when it cannot be written whole.
bool WritePdfBack(QPDF& pdf, const QString& pdfPath, const OptionParams& options, QString& reason);

// What FinishPdf does to a PDF before writing it, on one already open (the joined parts of a
// long workbook, written once afterwards): repeated pictures stored once and the bookmarks
// added. False, with the reason, when a bookmark names a page the PDF does not have.
bool StorePicturesOnceAndAddBookmarks(QPDF& pdf, const std::vector<PdfBookmark>& bookmarks, QString& reason);

// True when the PDF says it is PDF/A-2b (its metadata) and carries an output intent with a
// colour profile: the engine abandons PDF/A without an error when it cannot read the profile.
bool IsPdfA(const QString& pdfPath);
