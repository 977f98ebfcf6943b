// Which of the office's import filters count as reading an Excel workbook. The names, types and
// document services are the office's own, as its filter configuration gives them.
#include "convert/workbook_filter.h"

#include <gtest/gtest.h>

namespace {

// Rows that count as Excel and rows that are refused both carry this service, so the service can
// rule a filter out but never in; the filter's name or type has to settle the rest.
const char kSpreadsheet[] = "com.sun.star.sheet.SpreadsheetDocument";

// The general refusal carries no file name, unlike the answers for OpenDocument, 2003 XML and
// Gnumeric, which begin with the name passed in.
const char kNotWorkbook[] = "not a workbook";

// The word Excel decides nothing by itself. "MS Excel 2003 XML Orcus" has it in both name and type
// and is still refused, while "Calc Office Open XML" lacks it in both and counts as a workbook. A
// rule that looks for a common prefix would therefore break rows of this table.
TEST(WorkbookFilter, OnlyExcelFiltersCountAndOtherSpreadsheetsAreNamed) {
  const struct {
    const char* name;
    const char* type;
    const char* service;
    const char* problem;  // "" for an Excel workbook
  } cases[] = {
      {"MS Excel 97", "calc_MS_Excel_97", kSpreadsheet, ""},
      {"MS Excel 97 Vorlage/Template", "calc_MS_Excel_97_VorlageTemplate", kSpreadsheet, ""},
      {"MS Excel 95", "calc_MS_Excel_95", kSpreadsheet, ""},
      {"MS Excel 5.0/95", "calc_MS_Excel_5095", kSpreadsheet, ""},
      {"MS Excel 4.0", "calc_MS_Excel_40", kSpreadsheet, ""},
      {"Calc MS Excel 2007 XML", "MS Excel 2007 XML", kSpreadsheet, ""},
      {"Calc MS Excel 2007 VBA XML", "MS Excel 2007 VBA XML", kSpreadsheet, ""},
      {"Calc MS Excel 2007 Binary", "MS Excel 2007 Binary", kSpreadsheet, ""},
      {"Calc MS Excel 2007 XML Template", "MS Excel 2007 XML Template", kSpreadsheet, ""},
      {"Calc Office Open XML", "Office Open XML Spreadsheet", kSpreadsheet, ""},
      {"calc8", "calc8", kSpreadsheet, "book.xlsx is an OpenDocument spreadsheet, not an Excel workbook"},
      {"OpenDocument Spreadsheet Flat XML", "calc_ODS_FlatXML", kSpreadsheet,
       "book.xlsx is an OpenDocument spreadsheet, not an Excel workbook"},
      {"MS Excel 2003 XML Orcus", "calc_MS_Excel_2003_XML", kSpreadsheet,
       "book.xlsx is an XML spreadsheet of 2003, not an Excel workbook"},
      {"Gnumeric Spreadsheet", "Gnumeric XML", kSpreadsheet,
       "book.xlsx is a Gnumeric spreadsheet, not an Excel workbook"},
      {"Text - txt - csv (StarCalc)", "generic_Text", kSpreadsheet, kNotWorkbook},
      {"HTML (StarCalc)", "generic_HTML", kSpreadsheet, kNotWorkbook},
      {"calc_HTML_WebQuery", "generic_HTML", kSpreadsheet, kNotWorkbook},
      {"Rich Text Format (StarCalc)", "writer_Rich_Text_Format", kSpreadsheet, kNotWorkbook},
      {"DIF", "calc_DIF", kSpreadsheet, kNotWorkbook},
      {"SYLK", "calc_SYLK", kSpreadsheet, kNotWorkbook},
      {"dBase", "calc_dBase", kSpreadsheet, kNotWorkbook},
      {"MWAW_Database", "MWAW_Database", kSpreadsheet, kNotWorkbook},
      {"ADO Rowset XML", "calc_ADO_rowset_XML", kSpreadsheet, kNotWorkbook},
      {"Lotus", "calc_Lotus", kSpreadsheet, kNotWorkbook},
      {"WPS_Lotus_Calc", "calc_WPS_Lotus_Document", kSpreadsheet, kNotWorkbook},
      {"Quattro Pro 6.0", "calc_QPro", kSpreadsheet, kNotWorkbook},
      {"WPS_QPro_Calc", "calc_WPS_QPro_Document", kSpreadsheet, kNotWorkbook},
      // Not a spreadsheet at all, or a filter the configuration does not know.
      {"MS Word 97", "writer_MS_Word_97", "com.sun.star.text.TextDocument", kNotWorkbook},
      {"draw_png_Export", "png_Portable_Network_Graphic", "com.sun.star.drawing.DrawingDocument",
       kNotWorkbook},
      {"Made Up", "", "", kNotWorkbook},
  };
  for (const auto& c : cases) {
    // The three texts stand in the order of the table's columns: name, type, service. The table is
    // plain ASCII, so Latin-1 reads it unchanged.
    const office::OfficeFilter filter{QString::fromLatin1(c.name), QString::fromLatin1(c.type),
                                      QString::fromLatin1(c.service)};
    // Each row gets the same file name, so only the filter can change the answer, and the .xlsx
    // ending must not rescue a row such as calc8. An accepted row expects "", which QString treats
    // as equal to a null string as well.
    EXPECT_EQ(WorkbookKindProblem(filter, QStringLiteral("book.xlsx")), QString::fromUtf8(c.problem))
        << c.name;
  }
}

}  // namespace
