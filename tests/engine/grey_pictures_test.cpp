#include "engine/grey_pictures.h"

#include "pdf_images.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace pdf_images;

// RGB samples of the given grey levels, each level repeated in all three channels.
std::string GreyRgb(const std::string& levels) {
  std::string rgb;
  for (char level : levels) rgb += std::string(3, level);
  return rgb;
}

QByteArray Content(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class GreyPictures : public ::testing::Test {
 protected:
  QString Job(const std::vector<std::string>& rgbPictures) {
    QPDF job;
    job.emptyPDF();
    for (const std::string& samples : rgbPictures) AddPage(job, Image(job, samples, 4, "/DeviceRGB"));
    const QString path = m_dir.filePath(QStringLiteral("job%1.pdf").arg(++m_count));
    Write(job, path);
    return path;
  }
  QTemporaryDir m_dir;
  int m_count = 0;
};

// A picture of three equal channels becomes grey with the same levels; a coloured one, even
// by one level in one pixel, stays as it is, and so does the job's file when nothing is turned.
TEST_F(GreyPictures, GreyPicturesPrintedInColourTurnGrey) {
  const std::string levels("\x00\x40\x80\xff\x10\x20\x30\x40", 8);
  std::string tinted = GreyRgb(levels);
  tinted[4] = '\x41';
  const QString job = Job({GreyRgb(levels), tinted});
  EXPECT_EQ(MakeGreyPicturesGrey(job), 1);

  QPDF turned;
  turned.processFile(QFile::encodeName(job).constData());
  std::vector<QPDFObjectHandle> images = PageImages(turned);
  ASSERT_EQ(images.size(), 2U);
  EXPECT_TRUE(images[0].getDict().getKey("/ColorSpace").isNameAndEquals("/DeviceGray"));
  EXPECT_EQ(images[0].getStreamData(qpdf_dl_generalized)->getSize(), 8U);
  const auto grey = images[0].getStreamData(qpdf_dl_generalized);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(grey->getBuffer()), grey->getSize()), levels);
  EXPECT_TRUE(images[1].getDict().getKey("/ColorSpace").isNameAndEquals("/DeviceRGB"));

  const QString coloured = Job({tinted});
  const QByteArray before = Content(coloured);
  EXPECT_EQ(MakeGreyPicturesGrey(coloured), 0);
  EXPECT_EQ(Content(coloured), before);
  EXPECT_EQ(MakeGreyPicturesGrey(m_dir.filePath(QStringLiteral("missing.pdf"))), 0);
}

}  // namespace
