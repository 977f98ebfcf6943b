/*
 * Loads a workbook hidden and read-only and rejects it when there are signs that part of it was
 * not read. The load call passes a QuietInteraction, which answers the office's questions and
 * remembers password questions and warnings. After the load those notes decide which error is
 * thrown: password, load or partial. The two checks for partial reading come last and close the
 * workbook before they throw.
 */
#include "office/office_application.h"

#include "office/office_package.h"
#include "office/office_session.h"
#include "office/office_workbook_impl.h"
#include "office/quiet_interaction.h"
#include "office/uno_values.h"

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/document/MacroExecMode.hpp>
#include <com/sun/star/document/UpdateDocMode.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <rtl/ref.hxx>

#include <vector>

namespace office {

namespace uno = css::uno;
using css::beans::PropertyValue;

namespace {

// Shared by PasswordError and IsPasswordError, so that the type thrown and the type tested cannot
// drift apart.
const QString kPasswordType = QStringLiteral("password");

}  // namespace

// An empty password means none was given, so the text asks for one instead of calling it wrong.
OfficeError PasswordError(const QString& givenPassword) {
  return OfficeError(kPasswordType, givenPassword.isEmpty()
                                        ? QStringLiteral("the workbook is protected by a password")
                                        : QStringLiteral("wrong password"));
}

bool IsPasswordError(const OfficeError& error) {
  return error.typeName() == kPasswordType;
}

// The session is shared with each opened workbook, so it stays alive while a workbook still uses
// it, even after this object is gone.
OfficeWorkbooks::OfficeWorkbooks(std::shared_ptr<OfficeSession> session) : session_(std::move(session)) {}

OfficeWorkbooks::~OfficeWorkbooks() = default;

// Untrusted files: no macro runs, no external link is fetched, and nobody is asked
// anything: a password question ends the load, and the failure says so.
std::unique_ptr<OfficeWorkbook> OfficeWorkbooks::Open(const QString& path, const QString& password) {
  // This reference keeps the handler alive after the office lets go of it; its notes are read once
  // the load is over.
  const rtl::Reference<QuietInteraction> interaction(new QuietInteraction);
  std::vector<PropertyValue> properties = {
      Property("Hidden", uno::Any(true)),
      Property("ReadOnly", uno::Any(true)),
      Property("MacroExecutionMode", uno::Any(css::document::MacroExecMode::NEVER_EXECUTE)),
      Property("UpdateDocMode", uno::Any(css::document::UpdateDocMode::NO_UPDATE)),
      Property("InteractionHandler",
               uno::Any(uno::Reference<css::task::XInteractionHandler>(interaction.get()))),
  };
  // Left out when empty, so a protected workbook leads to a password question, which the handler
  // notes and refuses.
  if (!password.isEmpty()) properties.push_back(Property("Password", uno::Any(ToOUString(password))));
  const uno::Sequence<PropertyValue> arguments(properties.data(), static_cast<sal_Int32>(properties.size()));
  const rtl::OUString url = ToFileUrl(path);
  uno::Reference<css::lang::XComponent> document;
  try {
    document = session_->Run(session_->Limits().call, [&] {
      uno::Reference<css::frame::XComponentLoader> loader(session_->Desktop(), uno::UNO_QUERY_THROW);
      // "_blank" loads into a new frame, so a document that is already open is not replaced. The
      // result can be null without any exception, which is checked below.
      return loader->loadComponentFromURL(url, "_blank", 0, arguments);
    });
  } catch (const OfficeError& error) {
    // The office's own refusal, not a time-out or a stop of this layer.
    if (interaction->PasswordAsked() && error.typeName().startsWith(QStringLiteral("com.sun.star.")))
      throw PasswordError(password);
    // Other failures keep their type: if the office asks for a password and then hangs, the caller
    // still gets "timeout".
    throw;
  }
  // A refused question can also end the load with a null document and no exception. The password
  // is tested before the general failure, which would hide the reason.
  if (!document.is() && interaction->PasswordAsked()) throw PasswordError(password);
  if (!document.is())
    throw OfficeError(QStringLiteral("load"), QStringLiteral("The office could not load %1").arg(path));
  // From here on the workbook holds the document, so the checks below can close it in the office
  // before they throw.
  auto impl = std::make_unique<OfficeWorkbook::Impl>();
  impl->session = session_;
  impl->document = document;
  auto workbook = std::unique_ptr<OfficeWorkbook>(new OfficeWorkbook(std::move(impl)));
  // A part the office could not read (a sheet's XML, a stream) would be missing from the PDF.
  const QString declaring =
      session_->Run(session_->Limits().call, [&] { return PartWithDocumentType(session_->Context(), url); });
  if (!declaring.isEmpty()) {
    workbook->Close();
    throw OfficeError(
        QStringLiteral("partial"),
        QStringLiteral("the office could not read all of the workbook, so its PDF would lack part "
                       "of it (its part %1 declares a document type)")
            .arg(declaring));
  }
  // Warnings were approved during the load, so it succeeded in spite of them and they are noticed
  // only here. The code is shown as eight hex digits, such as 0x80000a01.
  if (const sal_uInt32 warning = interaction->FirstWarning(); warning != 0) {
    workbook->Close();
    throw OfficeError(QStringLiteral("partial"),
                      QStringLiteral("the office could not read all of the workbook, so its PDF would lack "
                                     "part of it (the office's warning %1)")
                          .arg(QStringLiteral("0x%1").arg(warning, 8, 16, QLatin1Char('0'))));
  }
  return workbook;
}

}  // namespace office
