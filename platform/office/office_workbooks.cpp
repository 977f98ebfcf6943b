/*
 * Opens files in the office over UNO and wraps each loaded document in an OfficeWorkbook. Open
 * builds the load properties and the file URL first, makes the load call through the session with
 * its call limit, and then hands the document and a share of the session to the new workbook.
 */
#include "platform/office/office_application.h"

#include "platform/office/office_session.h"
#include "platform/office/office_workbook_impl.h"
#include "platform/office/uno_values.h"

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/document/MacroExecMode.hpp>
#include <com/sun/star/document/UpdateDocMode.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>

namespace platform {

namespace uno = css::uno;
using css::beans::PropertyValue;

OfficeWorkbooks::OfficeWorkbooks(std::shared_ptr<OfficeSession> session) : session_(std::move(session)) {}

OfficeWorkbooks::~OfficeWorkbooks() = default;

// Untrusted files: no macro runs, no external link is fetched, and without an interaction
// handler a password-protected file fails instead of asking.
std::unique_ptr<OfficeWorkbook> OfficeWorkbooks::Open(const QString& path) {
  const PropertyValue properties[] = {
      Property("Hidden", uno::Any(true)),
      Property("ReadOnly", uno::Any(true)),
      Property("MacroExecutionMode", uno::Any(css::document::MacroExecMode::NEVER_EXECUTE)),
      Property("UpdateDocMode", uno::Any(css::document::UpdateDocMode::NO_UPDATE)),
  };
  const uno::Sequence<PropertyValue> arguments(properties, std::size(properties));
  const rtl::OUString url = ToFileUrl(path);
  uno::Reference<css::lang::XComponent> document = session_->Run(session_->Limits().call, [&] {
    // Throws when the desktop object does not offer the loader interface, so loader is never null
    // below.
    uno::Reference<css::frame::XComponentLoader> loader(session_->Desktop(), uno::UNO_QUERY_THROW);
    return loader->loadComponentFromURL(url, "_blank", 0, arguments);
  });
  // loadComponentFromURL can return an empty reference without throwing, so this is checked before
  // a workbook is built on it.
  if (!document.is())
    throw OfficeError(QStringLiteral("load"), QStringLiteral("The office could not load %1").arg(path));
  auto impl = std::make_unique<OfficeWorkbook::Impl>();
  impl->session = session_;
  impl->document = document;
  return std::unique_ptr<OfficeWorkbook>(new OfficeWorkbook(std::move(impl)));
}

}  // namespace platform
