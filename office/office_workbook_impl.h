#pragma once
// What an OfficeWorkbook holds; part of the UNO side of the office layer.
#include "office/office_application.h"
#include "office/office_session.h"

#include <com/sun/star/lang/XComponent.hpp>

namespace office {

struct OfficeWorkbook::Impl {
  std::shared_ptr<OfficeSession> session;
  css::uno::Reference<css::lang::XComponent> document;
  bool closed = false;

  const css::uno::Reference<css::lang::XComponent>& Document() const {
    if (closed) throw OfficeError(QStringLiteral("closed"), QStringLiteral("The workbook is closed"));
    return document;
  }
};

}  // namespace office
