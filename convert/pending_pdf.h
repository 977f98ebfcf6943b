#pragma once
#include <QString>

// The file a conversion writes before it becomes the PDF: a new, empty, hidden file in the
// PDF's folder, made exclusively (never through a link) under a name of our own, so the
// engine only ever gets an absolute path the program chose. Commit renames it into the
// PDF's place in one step; until then any old PDF stays as it was, and destroying an
// uncommitted file removes it. Unless replacing was allowed, Commit never replaces a file:
// one that appeared meanwhile (another run writing the same PDF) is left as it is.
class PendingPdf {
 public:
  enum class Replace { Allowed, Refused };
  PendingPdf(const QString& pdfPath, Replace replace);
  ~PendingPdf();
  PendingPdf(const PendingPdf&) = delete;
  PendingPdf& operator=(const PendingPdf&) = delete;

  bool IsCreated() const { return !m_path.isEmpty(); }
  QString Path() const { return m_path; }    // absolute
  QString Error() const { return m_error; }  // why creating or committing failed
  // Commit failed because the PDF exists and replacing was refused.
  bool FoundTarget() const { return m_foundTarget; }
  // The user said yes to replacing the file that appeared: the next Commit may replace it.
  void AllowReplacing() { m_replace = Replace::Allowed; }

  // Gives the file the usual permissions of a new file and puts it in the PDF's place.
  bool Commit();

 private:
  QString m_target;
  QString m_path;
  QString m_error;
  Replace m_replace;
  bool m_foundTarget = false;
  bool m_committed = false;
};
