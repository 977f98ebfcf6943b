#pragma once
// Conversions between Qt's and UNO's texts; part of the UNO side of the office layer.
#include <QString>

#include <rtl/ustring.hxx>

namespace platform {

rtl::OUString ToOUString(const QString& text);
QString ToQString(const rtl::OUString& text);
// The file URL of a local path, made absolute and percent-encoded as UTF-8.
rtl::OUString ToFileUrl(const QString& path);

}  // namespace platform
