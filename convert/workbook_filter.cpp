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

// The office's import filters of the Excel formats: "MS Excel 97", "MS Excel 5.0/95 Vorlage/
// Template", "Calc MS Excel 2007 XML", "Calc MS Excel 2007 Binary", "Calc Office Open XML", ...
// The XML spreadsheet of 2003 is another format, whatever its name says.
bool IsExcelFilter(const QString& name) {
  if (name.contains(QStringLiteral("2003"))) return false;
  return name.startsWith(QStringLiteral("MS Excel ")) || name.startsWith(QStringLiteral("Calc MS Excel ")) ||
         name.startsWith(QStringLiteral("Calc Office Open XML"));
}

QString KindOf(const office::OfficeFilter& filter) {
  const QString both = filter.name + u' ' + filter.type;
  if (both.contains(QStringLiteral("calc8")) || both.contains(QStringLiteral("ODS")) ||
      both.contains(QStringLiteral("StarOffice_XML")))
    return QStringLiteral("an OpenDocument spreadsheet");
  if (both.contains(QStringLiteral("2003 XML")) || both.contains(QStringLiteral("2003_XML")))
    return QStringLiteral("an XML spreadsheet of 2003");
  if (both.contains(QStringLiteral("Gnumeric"), Qt::CaseInsensitive))
    return QStringLiteral("a Gnumeric spreadsheet");
  return QStringLiteral("a spreadsheet of the kind \"%1\"").arg(filter.name);
}

}  // namespace

QString WorkbookKindProblem(const office::OfficeFilter& filter, const QString& fileName) {
  if (filter.documentService != kSpreadsheetDocument || NamesDataImport(filter.type) ||
      NamesDataImport(filter.name))
    return QStringLiteral("not a workbook");
  if (IsExcelFilter(filter.name)) return {};
  return QStringLiteral("%1 is %2, not an Excel workbook").arg(fileName, KindOf(filter));
}
