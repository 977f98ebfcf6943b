/*
 * Copies a workbook into its slot's folder for the object's lifetime; a failed step leaves a
 * reason and an empty path.
 */
#include "convert/workbook_copy.h"

#include "office/office_folders.h"
#include "platform/durable_file.h"

#include <QFile>
#include <QFileInfo>

WorkbookCopy::WorkbookCopy(const QString& workbookPath, int slot) {
  const QString folder = office::SlotBookFolder(slot);
  if (!office::MakePrivateFolder(folder)) {
    m_problem = QStringLiteral("cannot create the folder %1 for the office").arg(folder);
    return;
  }
  // The name is appended directly, so the folder must end with a separator.
  const QString copy = folder + QFileInfo(workbookPath).fileName();
  QFile::remove(copy);
  if (QString error; !platform::CopyFileDurably(workbookPath, copy, error)) {
    m_problem = QStringLiteral("the workbook could not be copied for the office: %1").arg(error);
    // m_path is still empty here, so the destructor would leave a partial copy behind.
    QFile::remove(copy);
    return;
  }
  m_path = copy;
}

WorkbookCopy::~WorkbookCopy() {
  if (!m_path.isEmpty()) QFile::remove(m_path);
}
