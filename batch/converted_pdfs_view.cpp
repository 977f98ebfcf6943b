/*
 * Picks what to open after a run: three PDFs come back as they are, four from one folder become
 * that folder once.
 */
#include "batch/converted_pdfs_view.h"

#include <QFileInfo>

namespace {

constexpr qsizetype kMostViewers = 3;

}  // namespace

QStringList PdfViewTargets(const QStringList& pdfs) {
  if (pdfs.size() <= kMostViewers) return pdfs;
  QStringList folders;
  for (const QString& pdf : pdfs) {
    const QString folder = QFileInfo(pdf).absolutePath();
    if (!folders.contains(folder)) folders << folder;
  }
  return folders;
}
