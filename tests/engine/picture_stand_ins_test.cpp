#include "engine/picture_stand_ins.h"

#include "pdf_images.h"
#include "settings/option_params.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

namespace {

using namespace pdf_images;

// A job whose pages share one resource dictionary, as the office prints them.
QPDFObjectHandle SharedResources(QPDF& job, const std::map<std::string, QPDFObjectHandle>& images) {
  QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
  for (const auto& [name, image] : images) xobjects.replaceKey(name, image);
  QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
  resources.replaceKey("/XObject", xobjects);
  return job.makeIndirectObject(resources);
}

void AddJobPage(QPDF& job, QPDFObjectHandle resources, const std::string& content) {
  QPDFObjectHandle page =
      job.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 200 200] >>"));
  page.replaceKey("/Resources", resources);
  page.replaceKey("/Contents", QPDFObjectHandle::newStream(&job, content));
  QPDFPageDocumentHelper(job).addPage(QPDFPageObjectHelper(page), false);
}

// What each page's name draws after the stand-ins went in: the width of the image.
long long WidthDrawn(QPDF& job, size_t page, const char* name) {
  QPDFObjectHandle object = QPDFPageDocumentHelper(job).getAllPages()[page].getAttribute("/Resources", false);
  return object.getKey("/XObject").getKey(name).getDict().getKey("/Width").getIntValue();
}

// A logo drawn on every page stays on the first page that draws nothing else and is stood in
// for on the others that draw it at the same size (the engine may downsample it by its size);
// a picture drawn once keeps its own. Afterwards the stand-ins are pointed
// back to the logo the keeping page shows, unless that page shows more than one image.
TEST(PictureStandIns, StandsInForAPictureOnSeveralPages) {
  QPDF job;
  job.emptyPDF();
  QPDFObjectHandle logo = Image(job, std::string(100 * 100, '\x40'), 100, "/DeviceGray");
  QPDFObjectHandle photo = Image(job, std::string(100 * 100 * 3, '\x20'), 100, "/DeviceRGB");
  QPDFObjectHandle resources = SharedResources(job, {{"/Logo", logo}, {"/Photo", photo}});
  AddJobPage(job, resources, "q 10 0 0 10 0 0 cm /Logo Do /Photo Do Q");  // two pictures
  AddJobPage(job, resources, "q 10 0 0 10 0 0 cm /Logo Do Q");            // keeps the logo
  AddJobPage(job, resources, "q 10 0 0 10 0 0 cm /Logo Do Q BT ET");
  AddJobPage(job, resources, "q 20 0 0 20 0 0 cm /Logo Do Q");                    // another size
  AddJobPage(job, resources, "q 2 0 0 2 9 9 cm q 0 5 -5 0 0 0 cm /Logo Do Q Q");  // the kept size
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("job.pdf"));
  Write(job, path);

  PictureStandIns standIns;
  ASSERT_TRUE(standIns.PutInto(path));
  QPDF changed;
  changed.processFile(QFile::encodeName(path).constData());
  const long long standIn = PictureStandIns::StandInWidth(0);
  EXPECT_EQ(WidthDrawn(changed, 0, "/Logo"), standIn);
  EXPECT_EQ(WidthDrawn(changed, 0, "/Photo"), 100);
  EXPECT_EQ(WidthDrawn(changed, 1, "/Logo"), 100);
  EXPECT_EQ(WidthDrawn(changed, 2, "/Logo"), standIn);
  EXPECT_EQ(WidthDrawn(changed, 3, "/Logo"), 100);
  EXPECT_EQ(WidthDrawn(changed, 4, "/Logo"), standIn);

  // The engine's PDF gives each page the images it draws, a picture's soft mask among them.
  const QString pdfPath = dir.filePath(QStringLiteral("distilled.pdf"));
  enum class KeepingPage { Logo, LogoAndPhoto, Flattened };
  const auto distil = [&pdfPath](KeepingPage keeping) {
    QPDF pdf;
    pdf.emptyPDF();
    const int width = PictureStandIns::StandInWidth(0);
    QPDFObjectHandle standIn =
        Image(pdf, std::string(static_cast<size_t>(width), '\x80'), width, "/DeviceGray");
    QPDFObjectHandle logo = Image(pdf, std::string(100 * 100, '\x40'), 100, "/DeviceGray");
    QPDFObjectHandle mask = Image(pdf, std::string(100 * 100, '\xff'), 100, "/DeviceGray");
    logo.getDict().replaceKey("/SMask", mask);
    QPDFObjectHandle photo = Image(pdf, std::string(100 * 100 * 3, '\x20'), 100, "/DeviceRGB");
    AddJobPage(pdf, SharedResources(pdf, {{"/R1", standIn}, {"/R2", photo}}), "/R1 Do /R2 Do");
    if (keeping == KeepingPage::LogoAndPhoto) {
      AddJobPage(pdf, SharedResources(pdf, {{"/R3", logo}, {"/R2", photo}}), "/R3 Do /R2 Do");
    } else if (keeping == KeepingPage::Flattened) {  // the whole page as one picture
      AddJobPage(
          pdf,
          SharedResources(pdf, {{"/R5", Image(pdf, std::string(200 * 200, '\x40'), 200, "/DeviceGray")}}),
          "/R5 Do");
    } else {
      AddJobPage(pdf, SharedResources(pdf, {{"/R3", logo}, {"/R4", mask}}), "/R3 Do");  // the mask named too
    }
    AddJobPage(pdf, SharedResources(pdf, {{"/R1", standIn}}), "/R1 Do");
    AddJobPage(pdf, SharedResources(pdf, {{"/R3", logo}, {"/R4", mask}}), "/R3 Do");
    AddJobPage(pdf, SharedResources(pdf, {{"/R1", standIn}}), "/R1 Do");
    QFile::remove(pdfPath);
    Write(pdf, pdfPath);
  };
  distil(KeepingPage::Logo);
  QString reason;
  ASSERT_TRUE(standIns.PutPicturesBack(pdfPath, OptionParams(), reason)) << reason.toStdString();
  QPDF back;
  back.processFile(QFile::encodeName(pdfPath).constData());
  EXPECT_EQ(WidthDrawn(back, 0, "/R1"), 100);
  EXPECT_EQ(WidthDrawn(back, 2, "/R1"), 100);
  EXPECT_EQ(WidthDrawn(back, 4, "/R1"), 100);
  for (QPDFObjectHandle& object : back.getAllObjects())
    EXPECT_FALSE(object.isStream() && object.getDict().getKey("/Width").isInteger() &&
                 object.getDict().getKey("/Width").getIntValue() == PictureStandIns::StandInWidth(0))
        << "no stand-in is left";

  // When the page that kept the logo shows another image too, or a picture that is not the
  // logo, the stand-in cannot be told apart.
  for (KeepingPage keeping : {KeepingPage::LogoAndPhoto, KeepingPage::Flattened}) {
    distil(keeping);
    EXPECT_FALSE(standIns.PutPicturesBack(pdfPath, OptionParams(), reason)) << static_cast<int>(keeping);
  }

  ASSERT_TRUE(standIns.RestoreJob());
  QPDF restored;
  restored.processFile(QFile::encodeName(path).constData());
  for (size_t page : {0U, 1U, 2U, 3U, 4U}) EXPECT_EQ(WidthDrawn(restored, page, "/Logo"), 100) << page;
}

}  // namespace
