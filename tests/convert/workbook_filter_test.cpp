// Which of the office's import filters count as reading a workbook. The names, types and
// document services are the office's own, as its filter configuration gives them.
#include "convert/workbook_filter.h"

#include <gtest/gtest.h>

namespace {

const char kSpreadsheet[] = "com.sun.star.sheet.SpreadsheetDocument";

TEST(WorkbookFilter, SpreadsheetFiltersCountUnlessTheyOnlyImportData) {
  const struct {
    const char* name;
    const char* type;
    const char* service;
    bool workbook;
  } cases[] = {
      {"MS Excel 97", "calc_MS_Excel_97", kSpreadsheet, true},
      {"MS Excel 97 Vorlage/Template", "calc_MS_Excel_97_VorlageTemplate", kSpreadsheet, true},
      {"MS Excel 95", "calc_MS_Excel_95", kSpreadsheet, true},
      {"Calc MS Excel 2007 XML", "MS Excel 2007 XML", kSpreadsheet, true},
      {"Calc MS Excel 2007 VBA XML", "MS Excel 2007 VBA XML", kSpreadsheet, true},
      {"Calc MS Excel 2007 Binary", "MS Excel 2007 Binary", kSpreadsheet, true},
      {"Calc MS Excel 2007 XML Template", "MS Excel 2007 XML Template", kSpreadsheet, true},
      {"MS Excel 2003 XML Orcus", "calc_MS_Excel_2003_XML", kSpreadsheet, true},
      {"calc8", "calc8", kSpreadsheet, true},
      {"Text - txt - csv (StarCalc)", "generic_Text", kSpreadsheet, false},
      {"HTML (StarCalc)", "generic_HTML", kSpreadsheet, false},
      {"calc_HTML_WebQuery", "generic_HTML", kSpreadsheet, false},
      {"Rich Text Format (StarCalc)", "writer_Rich_Text_Format", kSpreadsheet, false},
      {"DIF", "calc_DIF", kSpreadsheet, false},
      {"SYLK", "calc_SYLK", kSpreadsheet, false},
      {"dBase", "calc_dBase", kSpreadsheet, false},
      {"MWAW_Database", "MWAW_Database", kSpreadsheet, false},
      {"ADO Rowset XML", "calc_ADO_rowset_XML", kSpreadsheet, false},
      {"Lotus", "calc_Lotus", kSpreadsheet, false},
      {"WPS_Lotus_Calc", "calc_WPS_Lotus_Document", kSpreadsheet, false},
      {"Quattro Pro 6.0", "calc_QPro", kSpreadsheet, false},
      {"WPS_QPro_Calc", "calc_WPS_QPro_Document", kSpreadsheet, false},
      // Not a spreadsheet at all, or a filter the configuration does not know.
      {"MS Word 97", "writer_MS_Word_97", "com.sun.star.text.TextDocument", false},
      {"draw_png_Export", "png_Portable_Network_Graphic", "com.sun.star.drawing.DrawingDocument", false},
      {"Made Up", "", "", false},
  };
  for (const auto& c : cases) {
    const office::OfficeFilter filter{QString::fromLatin1(c.name), QString::fromLatin1(c.type),
                                      QString::fromLatin1(c.service)};
    EXPECT_EQ(IsWorkbookFilter(filter), c.workbook) << c.name;
  }
}

}  // namespace
