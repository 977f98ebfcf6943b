#pragma once
// Values handed to and from UNO: texts, file URLs, properties. Part of the UNO side of the
// office layer.
#include <QString>

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/uno/Any.hxx>
#include <rtl/ustring.hxx>

namespace office {

rtl::OUString ToOUString(const QString& text);
QString ToQString(const rtl::OUString& text);
// The file URL of a local path, made absolute and percent-encoded as UTF-8.
rtl::OUString ToFileUrl(const QString& path);
css::beans::PropertyValue Property(const char* name, const css::uno::Any& value);

}  // namespace office
