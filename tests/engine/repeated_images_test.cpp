#include "engine/repeated_images.h"

#include "pdf_images.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

using namespace pdf_images;

// Copies of a picture with its mask, drawn on several pages, become one image; a picture
// that differs in its samples or in one dictionary entry stays an image of its own. What is
// written holds only the images still drawn.
TEST(RepeatedImages, CopiesOfAPictureBecomeOne) {
  QPDF pdf;
  pdf.emptyPDF();
  const std::string grey(64, '\x80');
  const auto masked = [&pdf, &grey](const std::string& samples, const std::string& more = {}) {
    QPDFObjectHandle image = Image(pdf, samples, 8, "/DeviceGray", more);
    image.getDict().replaceKey("/SMask", Image(pdf, std::string(64, '\xcc'), 8, "/DeviceGray"));
    return image;
  };
  AddPage(pdf, masked(grey));
  AddPage(pdf, masked(grey));
  AddPage(pdf, masked(std::string(64, '\x40')));     // other samples
  AddPage(pdf, masked(grey, "/Interpolate true"));   // another entry
  AddPage(pdf, Image(pdf, grey, 8, "/DeviceGray"));  // no mask

  // Copies: the image on page 2 and three of the four masks.
  EXPECT_EQ(StoreRepeatedImagesOnce(pdf), 4);
  std::vector<QPDFObjectHandle> images = PageImages(pdf);
  ASSERT_EQ(images.size(), 5U);
  EXPECT_EQ(images[1].getObjGen(), images[0].getObjGen());
  for (size_t page : {2U, 3U, 4U}) EXPECT_NE(images[page].getObjGen(), images[0].getObjGen()) << page;
  for (size_t page : {2U, 3U})
    EXPECT_EQ(images[page].getDict().getKey("/SMask").getObjGen(),
              images[0].getDict().getKey("/SMask").getObjGen());

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("once.pdf"));
  Write(pdf, path);
  QPDF written;
  written.processFile(QFile::encodeName(path).constData());
  int stored = 0;
  for (QPDFObjectHandle& object : written.getAllObjects())
    if (object.isStream() && object.getDict().getKey("/Subtype").isNameAndEquals("/Image")) ++stored;
  EXPECT_EQ(stored, 5);  // three masked pictures, one unmasked, one mask
}

// A PDF without copies is left as it is.
TEST(RepeatedImages, NoCopiesNoChange) {
  QPDF pdf;
  pdf.emptyPDF();
  AddPage(pdf, Image(pdf, std::string(64, '\x10'), 8, "/DeviceGray"));
  AddPage(pdf, Image(pdf, std::string(64, '\x20'), 8, "/DeviceGray"));
  EXPECT_EQ(StoreRepeatedImagesOnce(pdf), 0);
}

}  // namespace
