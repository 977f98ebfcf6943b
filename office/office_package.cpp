/*
 * Searches a zip package for an XML part that declares a document type. PartWithDocumentType opens
 * the package and walks its names, and Head fetches just the opening bytes of each candidate, so
 * large sheets are not read whole.
 */
#include "office/office_package.h"

#include "office/uno_values.h"

#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/io/XInputStream.hpp>
#include <com/sun/star/packages/zip/ZipFileAccess.hpp>

#include <QByteArray>

namespace office {

namespace uno = css::uno;

namespace {

// A declaration stands before the root element, so the beginning of a part holds it.
constexpr sal_Int32 kHeadBytes = 4096;

QByteArray Head(const uno::Reference<css::container::XNameAccess>& package, const rtl::OUString& name) {
  uno::Reference<css::io::XInputStream> stream;
  // A name that gives no stream counts as an empty head, so the search passes over it.
  if (!(package->getByName(name) >>= stream) || !stream.is()) return {};
  uno::Sequence<sal_Int8> head;
  stream->readBytes(head, kHeadBytes);
  stream->closeInput();
  return QByteArray(reinterpret_cast<const char*>(head.getConstArray()), head.getLength());
}

}  // namespace

QString PartWithDocumentType(const uno::Reference<uno::XComponentContext>& context,
                             const rtl::OUString& url) {
  uno::Reference<css::container::XNameAccess> package;
  try {
    package.set(css::packages::zip::ZipFileAccess::createWithURL(context, url), uno::UNO_QUERY_THROW);
  } catch (const uno::Exception&) {
    return {};  // no zip package: a binary workbook
  }
  // Only a failure to open means "no package"; an exception from here on, while listing or reading
  // parts, reaches the caller.
  const uno::Sequence<rtl::OUString> names = package->getElementNames();
  for (const rtl::OUString& name : names) {
    if (!name.endsWithIgnoreAsciiCase(".xml") && !name.endsWithIgnoreAsciiCase(".rels")) continue;
    if (Head(package, name).contains("<!DOCTYPE")) return ToQString(name);
  }
  return {};
}

}  // namespace office
