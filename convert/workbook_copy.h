#pragma once
#include <QString>

// The copy of a workbook that the office of a slot loads: in the slot's book folder, under the
// workbook's own name (the office reads the kind from it, and headers may print it). A confined
// office sees this folder and no other file of the user's, so a link inside the workbook to a
// file beside it leads nowhere; the copy also cannot change while the office reads it. The copy
// is removed with this object.
class WorkbookCopy {
 public:
  WorkbookCopy(const QString& workbookPath, int slot);
  ~WorkbookCopy();
  WorkbookCopy(const WorkbookCopy&) = delete;
  WorkbookCopy& operator=(const WorkbookCopy&) = delete;

  QString Path() const { return m_path; }        // "" when the copy could not be made
  QString Problem() const { return m_problem; }  // why not

 private:
  QString m_path;
  QString m_problem;
};
