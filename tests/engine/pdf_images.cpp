/*
 * Builds small PDFs in memory, hands back the image of each page and writes the result to a file.
 * AddPage enters the image as /Im0 in the page's own resources, and PageImages looks up that same
 * name, so the two belong together.
 */
#include "pdf_images.h"

#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QFile>

namespace pdf_images {

QPDFObjectHandle Image(QPDF& pdf, const std::string& samples, int width, const char* colourSpace,
                       const std::string& moreEntries) {
  const int components = std::string(colourSpace) == "/DeviceRGB" ? 3 : 1;
  // The height follows from the samples: 30000 bytes of /DeviceRGB at width 100 give 30000 / (100
  // * 3) = 100 rows. Bytes that do not fill a last row are not counted.
  const int height = static_cast<int>(samples.size()) / (width * components);
  QPDFObjectHandle image = QPDFObjectHandle::newStream(&pdf, samples);
  const std::string dict = "<< /Type /XObject /Subtype /Image /Width " + std::to_string(width) + " /Height " +
                           std::to_string(height) + " /ColorSpace " + colourSpace + " /BitsPerComponent 8 " +
                           moreEntries + " >>";
  QPDFObjectHandle entries = QPDFObjectHandle::parse(dict);
  for (const std::string& key : entries.getKeys()) image.getDict().replaceKey(key, entries.getKey(key));
  return image;
}

void AddPage(QPDF& pdf, const QPDFObjectHandle& image) {
  QPDFObjectHandle page = pdf.makeIndirectObject(
      QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 200 200] /Resources << /XObject << >> >> >>"));
  page.getKey("/Resources").getKey("/XObject").replaceKey("/Im0", image);
  // The matrix scales the image's unit square to 100 by 100 points in the lower left corner.
  page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, "q 100 0 0 100 0 0 cm /Im0 Do Q"));
  QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(page), false);
}

std::vector<QPDFObjectHandle> PageImages(QPDF& pdf) {
  std::vector<QPDFObjectHandle> images;
  for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages())
    images.push_back(page.getObjectHandle().getKey("/Resources").getKey("/XObject").getKey("/Im0"));
  return images;
}

void Write(QPDF& pdf, const QString& path) {
  // Kept in a variable because constData() points into it.
  const QByteArray name = QFile::encodeName(path);
  QPDFWriter writer(pdf, name.constData());
  writer.setDecodeLevel(qpdf_dl_none);
  writer.write();
}

}  // namespace pdf_images
