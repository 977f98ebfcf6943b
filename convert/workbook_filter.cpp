#include "convert/workbook_filter.h"

#include <QStringList>

namespace {

const QString kSpreadsheetDocument = QStringLiteral("com.sun.star.sheet.SpreadsheetDocument");

// Words in the office's file type names (generic_Text, generic_HTML, calc_DIF, calc_SYLK,
// calc_dBase, calc_Lotus, calc_QPro, ...) and filter names of the data imports.
const QStringList& DataImportWords() {
  static const QStringList words = {
      QStringLiteral("Text"),   QStringLiteral("CSV"),   QStringLiteral("HTML"),  QStringLiteral("WebQuery"),
      QStringLiteral("DIF"),    QStringLiteral("SYLK"),  QStringLiteral("dBase"), QStringLiteral("Database"),
      QStringLiteral("Rowset"), QStringLiteral("Lotus"), QStringLiteral("QPro"),  QStringLiteral("Quattro"),
  };
  return words;
}

bool NamesDataImport(const QString& name) {
  for (const QString& word : DataImportWords())
    if (name.contains(word, Qt::CaseInsensitive)) return true;
  return false;
}

}  // namespace

bool IsWorkbookFilter(const office::OfficeFilter& filter) {
  if (filter.documentService != kSpreadsheetDocument) return false;
  return !NamesDataImport(filter.type) && !NamesDataImport(filter.name);
}
