#pragma once
// A look into a zip package (an Office Open XML workbook) through the office; part of the UNO
// side of the office layer.
#include <com/sun/star/uno/XComponentContext.hpp>
#include <rtl/ustring.hxx>

#include <QString>

namespace office {

// The first XML part of the package at url that declares a document type: such packages may
// not, and the office reads no part that uses one, leaving its sheet blank without a word.
// "" when there is none, or the file is no zip package.
QString PartWithDocumentType(const css::uno::Reference<css::uno::XComponentContext>& context,
                             const rtl::OUString& url);

}  // namespace office
