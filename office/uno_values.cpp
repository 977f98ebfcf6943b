/*
 * Converts texts, paths and named values between Qt and UNO; ToFileUrl builds on ToOUString.
 */
#include "office/uno_values.h"

#include <QFileInfo>
#include <QUrl>

namespace office {

// Both sides hold UTF-16, so the units are copied with an explicit length and no recoding.
rtl::OUString ToOUString(const QString& text) {
  return rtl::OUString(reinterpret_cast<const sal_Unicode*>(text.utf16()),
                       static_cast<sal_Int32>(text.size()));
}

QString ToQString(const rtl::OUString& text) {
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(text.getStr()), text.getLength());
}

rtl::OUString ToFileUrl(const QString& path) {
  const QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
  return ToOUString(url.toString(QUrl::FullyEncoded));
}

css::beans::PropertyValue Property(const char* name, const css::uno::Any& value) {
  css::beans::PropertyValue property;
  // The name must be plain ASCII.
  property.Name = rtl::OUString::createFromAscii(name);
  property.Value = value;
  return property;
}

}  // namespace office
