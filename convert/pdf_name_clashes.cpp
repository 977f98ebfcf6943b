#include "convert/pdf_name_clashes.h"

#include <QDir>
#include <QHash>

#include <algorithm>
#include <numeric>

namespace {

QString FileName(const QString& path) {
  return path.mid(path.lastIndexOf(u'/') + 1);
}

// The PDF's folder, the workbook's full file name, ".pdf".
QString FullNamePdf(const QString& workbook, const QString& pdfPath) {
  const qsizetype slash = pdfPath.lastIndexOf(u'/');
  return pdfPath.left(slash + 1) + FileName(workbook) + QStringLiteral(".pdf");
}

}  // namespace

std::vector<PdfName> UniquePdfNames(const QStringList& workbooks, const QStringList& pdfPaths) {
  std::vector<qsizetype> order(static_cast<size_t>(workbooks.size()));
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](qsizetype a, qsizetype b) { return workbooks[a] < workbooks[b]; });
  std::vector<PdfName> names(order.size());
  QHash<QString, qsizetype> owners;  // a PDF path, cleaned, and the workbook that has it
  // The names each workbook would have on its own come first, so that a full-name PDF
  // never takes the plain name of another workbook.
  for (const qsizetype i : order) {
    const QString key = QDir::cleanPath(pdfPaths[i]);
    if (owners.contains(key)) continue;
    owners.insert(key, i);
    names[size_t(i)].path = pdfPaths[i];
  }
  for (const qsizetype i : order) {
    PdfName& name = names[size_t(i)];
    if (!name.path.isEmpty()) continue;
    name.keeper = workbooks[owners.value(QDir::cleanPath(pdfPaths[i]))];
    const QString alternative = FullNamePdf(workbooks[i], pdfPaths[i]);
    const QString key = QDir::cleanPath(alternative);
    if (owners.contains(key)) continue;
    owners.insert(key, i);
    name.path = alternative;
  }
  return names;
}

QString PdfNameNote(const QString& workbook, const QString& wantedPdf, const PdfName& name) {
  if (name.keeper.isEmpty()) return {};
  if (name.path.isEmpty())
    return QStringLiteral("no PDF name is free: %1 goes to %2, and %3 to another workbook of this run")
        .arg(wantedPdf, name.keeper, FullNamePdf(workbook, wantedPdf));
  return QStringLiteral("its PDF is %1, as %2 goes to %3").arg(name.path, wantedPdf, name.keeper);
}
