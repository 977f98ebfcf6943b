// How the sheets of a loaded workbook lay out on the printed pages.
#include "office/office_application.h"
#include "office/office_workbook_impl.h"
#include "office/uno_values.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/view/XRenderable.hpp>

namespace office {

namespace uno = css::uno;
using css::beans::PropertyValue;

namespace {

// Throws when the document is not a spreadsheet. Its queries are remote calls, so it is called
// only from inside Run, which turns such a failure into an OfficeError.
uno::Reference<css::container::XIndexAccess> Sheets(const uno::Reference<css::lang::XComponent>& document) {
  const uno::Reference<css::sheet::XSpreadsheetDocument> workbook(document, uno::UNO_QUERY_THROW);
  return uno::Reference<css::container::XIndexAccess>(workbook->getSheets(), uno::UNO_QUERY_THROW);
}

// The sheet a rendered page shows: the office gives the cell range it printed on it.
int SheetOfPage(const uno::Sequence<PropertyValue>& page) {
  css::table::CellRangeAddress range;
  for (const PropertyValue& property : page)
    if (property.Name == "SourceRange" && (property.Value >>= range)) return range.Sheet;
  // A page without a readable SourceRange counts as sheet -1. PrintedSheets still makes an entry
  // for such pages, with an empty name.
  return -1;
}

QString SheetName(const uno::Reference<css::container::XIndexAccess>& sheets, int index) {
  // Stops the -1 of SheetOfPage here, since getByIndex throws for an index out of range.
  if (index < 0 || index >= sheets->getCount()) return {};
  const uno::Reference<css::container::XNamed> sheet(sheets->getByIndex(index), uno::UNO_QUERY_THROW);
  return ToQString(sheet->getName());
}

}  // namespace

// Pages run through the sheets in order, so the last page of each sheet is found by halving.
std::vector<OfficeWorkbook::PrintedSheet> OfficeWorkbook::PrintedSheets() const {
  const Impl& d = *impl_;
  // One Run covers all the remote calls below, so the print limit bounds them together, not page
  // by page.
  return d.session->Run(d.session->Limits().print, [&] {
    const uno::Reference<css::view::XRenderable> renderable(d.Document(), uno::UNO_QUERY_THROW);
    // PageCount passes the same option, so the page numbers found here agree with its total.
    const PropertyValue printer[] = {Property("IsPrinter", uno::Any(true))};
    const uno::Sequence<PropertyValue> options(printer, std::size(printer));
    const uno::Any whole(d.Document());
    const auto sheetOf = [&](int page) { return SheetOfPage(renderable->getRenderer(page, whole, options)); };
    const uno::Reference<css::container::XIndexAccess> sheets = Sheets(d.Document());
    const int count = static_cast<int>(renderable->getRendererCount(whole, options));
    std::vector<PrintedSheet> printed;
    // Example with 6 pages on sheets 0,0,0,2,2,2: from first 0 the probes at 3, 1 and 2 end with
    // low 2, which gives start page 1 and 3 pages. The next round starts at 3 and gives start page
    // 4 and 3 pages. Sheet 1 has no page and so gets no entry; a workbook without pages gives an
    // empty list.
    for (int first = 0; first < count;) {
      const int sheet = sheetOf(first);
      int low = first, high = count - 1;  // the sheet's last page lies in [low, high]
      while (low < high) {
        // Rounds up so that low = middle always moves forward. With low 4 and high 5, rounding
        // down would probe 4 for ever.
        const int middle = low + (high - low + 1) / 2;
        if (sheetOf(middle) == sheet)
          low = middle;
        else
          high = middle - 1;
      }
      // Indexes from the office count from 0, the reported start page from 1.
      printed.push_back({SheetName(sheets, sheet), first + 1, low - first + 1});
      first = low + 1;
    }
    return printed;
  });
}

// The scaling belongs to the page style, not to the sheet, so sheets that share a style change
// together. Page counts and sheet positions taken before this call may no longer hold.
void OfficeWorkbook::FitSheetsToPageWidth() {
  Impl& d = *impl_;
  d.session->Run(d.session->Limits().call, [&] {
    const uno::Reference<css::container::XNameAccess> pageStyles(
        uno::Reference<css::style::XStyleFamiliesSupplier>(d.Document(), uno::UNO_QUERY_THROW)
            ->getStyleFamilies()
            ->getByName("PageStyles"),
        uno::UNO_QUERY_THROW);
    const uno::Reference<css::container::XIndexAccess> sheets = Sheets(d.Document());
    for (sal_Int32 index = 0; index < sheets->getCount(); ++index) {
      const uno::Reference<css::beans::XPropertySet> sheet(sheets->getByIndex(index), uno::UNO_QUERY_THROW);
      rtl::OUString styleName;
      // A sheet whose PageStyle holds no text is left as it is.
      if (!(sheet->getPropertyValue("PageStyle") >>= styleName)) continue;
      // An unknown style name throws and ends the loop; the styles already set keep their new
      // scaling.
      const uno::Reference<css::beans::XPropertySet> style(pageStyles->getByName(styleName),
                                                           uno::UNO_QUERY_THROW);
      // One page across; 0 pages down leaves the height free.
      style->setPropertyValue("ScaleToPagesX", uno::Any(sal_Int16(1)));
      style->setPropertyValue("ScaleToPagesY", uno::Any(sal_Int16(0)));
    }
  });
}

}  // namespace office
