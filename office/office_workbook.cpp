/*
 * Reads the filter and page count of a loaded workbook, prints it to a file and closes it. Remote
 * work runs inside the session's Run, under the call limit for short requests and the print limit
 * for printing and counting pages. The document is reached through Document(), which throws
 * "closed" after a successful Close; Close itself reads the field directly. Printing takes two
 * runs, first to select and check the printer, then to print while the growth of the output file
 * is watched.
 */
#include "office/office_application.h"

#include "office/office_workbook_impl.h"
#include "office/uno_values.h"

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XModifiable.hpp>
#include <com/sun/star/view/XPrintable.hpp>
#include <com/sun/star/view/XRenderable.hpp>

#include <vector>

namespace office {

namespace uno = css::uno;
using css::beans::PropertyValue;

namespace {

// Gives an empty name when the office reports none, which PrintOut then treats as a different
// printer unless an empty name was asked for.
rtl::OUString PrinterName(const uno::Sequence<PropertyValue>& properties) {
  rtl::OUString name;
  for (const PropertyValue& property : properties)
    if (property.Name == "Name") property.Value >>= name;
  return name;
}

// The model's arguments describe how the document was loaded, including the filter used. The
// result is empty when they name no filter.
rtl::OUString LoadedFilterName(const uno::Reference<css::lang::XComponent>& document) {
  uno::Reference<css::frame::XModel> model(document, uno::UNO_QUERY_THROW);
  const uno::Sequence<PropertyValue> arguments = model->getArgs();
  for (const PropertyValue& argument : arguments) {
    rtl::OUString name;
    if (argument.Name == "FilterName" && (argument.Value >>= name)) return name;
  }
  return {};
}

// The office's own description of a filter: its entry in the filter configuration.
OfficeFilter DescribeFilter(const uno::Reference<uno::XComponentContext>& context,
                            const rtl::OUString& name) {
  // Starts with the name alone, so a filter without a configuration entry is still returned, with
  // its other fields empty.
  OfficeFilter filter{ToQString(name), {}, {}};
  const uno::Reference<css::container::XNameAccess> filters(
      context->getServiceManager()->createInstanceWithContext("com.sun.star.document.FilterFactory", context),
      uno::UNO_QUERY_THROW);
  uno::Sequence<PropertyValue> properties;
  // The order matters: getByName throws for an unknown name, so hasByName is asked first.
  if (name.isEmpty() || !filters->hasByName(name) || !(filters->getByName(name) >>= properties))
    return filter;
  for (const PropertyValue& property : properties) {
    rtl::OUString value;
    // Entries also hold numbers and lists; only text values can fill the fields below.
    if (!(property.Value >>= value)) continue;
    if (property.Name == "Type") filter.type = ToQString(value);
    if (property.Name == "DocumentService") filter.documentService = ToQString(value);
  }
  return filter;
}

}  // namespace

OfficeWorkbook::OfficeWorkbook(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Defined here because destroying the unique_ptr needs the complete Impl, which the public header
// does not have to show.
OfficeWorkbook::~OfficeWorkbook() = default;

QString OfficeWorkbook::FilterName() const {
  const Impl& d = *impl_;
  return d.session->Run(d.session->Limits().call, [&] { return ToQString(LoadedFilterName(d.Document())); });
}

OfficeFilter OfficeWorkbook::Filter() const {
  const Impl& d = *impl_;
  return d.session->Run(d.session->Limits().call,
                        [&] { return DescribeFilter(d.session->Context(), LoadedFilterName(d.Document())); });
}

void OfficeWorkbook::PrintOut(const QString& printerName, const QString& psPath, const QString& pages) {
  Impl& d = *impl_;
  // Lives outside the lambdas so that the second run prints through the very object whose printer
  // was set and checked in the first.
  uno::Reference<css::view::XPrintable> printable;
  const QString chosen = d.session->Run(d.session->Limits().call, [&] {
    printable.set(d.Document(), uno::UNO_QUERY_THROW);
    const PropertyValue printer[] = {Property("Name", uno::Any(ToOUString(printerName)))};
    // The printer is read back after it is set, because the answer of getPrinter is the only sign
    // of which one was really taken.
    printable->setPrinter(uno::Sequence<PropertyValue>(printer, std::size(printer)));
    return ToQString(PrinterName(printable->getPrinter()));
  });
  // An unknown printer does not fail: the office quietly prints to its default printer.
  if (chosen.compare(printerName, Qt::CaseInsensitive) != 0)
    throw OfficeError(
        QStringLiteral("printer"),
        QStringLiteral("The office does not know the printer %1 (it chose %2)").arg(printerName, chosen));
  // Wait makes print() return only when the job is done. Without it the call could end early, and
  // the watch on the file with it.
  std::vector<PropertyValue> options = {
      Property("FileName", uno::Any(ToFileUrl(psPath))),
      Property("CopyCount", uno::Any(sal_Int16(1))),
      Property("Collate", uno::Any(false)),
      Property("Wait", uno::Any(true)),
  };
  // Without Pages the whole workbook is printed. A sheet that starts at page 4 and has 3 pages is
  // "4-6".
  if (!pages.isEmpty()) options.push_back(Property("Pages", uno::Any(ToOUString(pages))));
  const uno::Sequence<PropertyValue> arguments(options.data(), static_cast<sal_Int32>(options.size()));
  // A big workbook prints for a long time: only a job file that stops growing for the
  // whole print limit counts as a hang.
  d.session->WatchProgress(psPath);
  // The watch is kept in the session, not in this call, so it is ended on both ways out. Left on,
  // it would go on counting that file's growth as progress for later calls.
  try {
    d.session->Run(d.session->Limits().print, [&] { printable->print(arguments); });
  } catch (...) {
    d.session->WatchProgress(QString());
    throw;
  }
  d.session->WatchProgress(QString());
}

int OfficeWorkbook::PageCount() const {
  const Impl& d = *impl_;
  // Uses the print limit, not the shorter-lived call limit, as PrintedSheets does for the same
  // count.
  return d.session->Run(d.session->Limits().print, [&] {
    uno::Reference<css::view::XRenderable> renderable(d.Document(), uno::UNO_QUERY_THROW);
    const PropertyValue options[] = {Property("IsPrinter", uno::Any(true))};
    return static_cast<int>(renderable->getRendererCount(
        uno::Any(d.Document()), uno::Sequence<PropertyValue>(options, std::size(options))));
  });
}

// Clears only the office's modified flag; nothing is written to a file.
void OfficeWorkbook::SetSaved() {
  Impl& d = *impl_;
  d.session->Run(d.session->Limits().call, [&] {
    uno::Reference<css::util::XModifiable> modifiable(d.Document(), uno::UNO_QUERY_THROW);
    modifiable->setModified(false);
  });
}

void OfficeWorkbook::Close() {
  Impl& d = *impl_;
  // A second Close does nothing, so callers may close without asking whether it was done before.
  if (d.closed) return;
  d.session->Run(d.session->Limits().call, [&] {
    uno::Reference<css::util::XCloseable> closeable(d.document, uno::UNO_QUERY_THROW);
    // With true, whoever objects to the closing takes over the duty to close the document later;
    // the objection still arrives here as an exception.
    closeable->close(true);
  });
  // Set only after the office has closed the document. When Run throws, the workbook still counts
  // as open and Close can be tried again.
  d.closed = true;
  d.document.clear();
}

}  // namespace office
