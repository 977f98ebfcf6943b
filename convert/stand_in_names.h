#pragma once
#include <QString>

// Qt reaches a file only by a UTF-8 name. A workbook whose name is other bytes is converted
// through a private link to it, and a PDF whose name is other bytes is written to a private
// file that Publish moves to its name at the end; both stand-ins live in the private
// temporary folder and go with this object. Names Qt can use stand for themselves.
class StandInNames {
 public:
  StandInNames(const QString& workbookPath, const QString& pdfPath);
  ~StandInNames();
  StandInNames(const StandInNames&) = delete;
  StandInNames& operator=(const StandInNames&) = delete;

  // True when either name needs a stand-in.
  static bool Needed(const QString& workbookPath, const QString& pdfPath);

  // Makes the stand-ins: "" or why they cannot be made.
  QString Make();
  QString Workbook() const { return m_workbookStandIn; }
  QString Pdf() const { return m_pdfStandIn; }

  // Moves the finished PDF to its own name (replacing an existing file only with replace):
  // "" or why not.
  QString Publish(bool replace);

 private:
  QString m_workbook;
  QString m_pdf;
  QString m_workbookStandIn;
  QString m_pdfStandIn;
  bool m_linked = false;
};
