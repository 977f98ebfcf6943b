#pragma once
#include <QString>

// The file a conversion writes before it becomes the PDF: a new, empty, hidden file in the
// PDF's folder, made exclusively (never through a link) under a name of our own, so the
// engine only ever gets an absolute path the program chose. Commit renames it over the
// PDF in one step; until then any old PDF stays as it was, and destroying an uncommitted
// file removes it.
class PendingPdf {
 public:
  explicit PendingPdf(const QString& pdfPath);
  ~PendingPdf();
  PendingPdf(const PendingPdf&) = delete;
  PendingPdf& operator=(const PendingPdf&) = delete;

  bool IsCreated() const { return !m_path.isEmpty(); }
  QString Path() const { return m_path; }    // absolute
  QString Error() const { return m_error; }  // why creating or committing failed

  // Gives the file the usual permissions of a new file and puts it in the PDF's place.
  bool Commit();

 private:
  QString m_target;
  QString m_path;
  QString m_error;
  bool m_committed = false;
};
