#include "engine/grey_pictures.h"

#include "engine/print_job_file.h"

#include <QByteArray>
#include <QFile>
#include <QString>

// Only the current smart-pointer interface of the PDF library is used.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <exception>
#include <memory>
#include <string>

namespace {

// An image of 8-bit RGB samples the PDF library can decode, and nothing that would change
// their meaning (a decode array, a colour key mask given as ranges of RGB values).
bool IsPlainRgbImage(QPDFObjectHandle& object) {
  if (!object.isStream()) return false;
  QPDFObjectHandle dict = object.getDict();
  return dict.getKey("/Subtype").isNameAndEquals("/Image") &&
         dict.getKey("/ColorSpace").isNameAndEquals("/DeviceRGB") &&
         dict.getKey("/BitsPerComponent").isInteger() &&
         dict.getKey("/BitsPerComponent").getIntValue() == 8 && !dict.hasKey("/Decode") &&
         !dict.getKey("/Mask").isArray();
}

// The grey samples of RGB samples whose three channels are equal everywhere; empty otherwise.
std::string GreySamples(const Buffer& rgb) {
  const auto* bytes = rgb.getBuffer();
  const size_t size = rgb.getSize();
  if (size == 0 || size % 3 != 0) return {};
  std::string grey;
  grey.reserve(size / 3);
  for (size_t i = 0; i < size; i += 3) {
    if (bytes[i] != bytes[i + 1] || bytes[i] != bytes[i + 2]) return {};
    grey.push_back(static_cast<char>(bytes[i]));
  }
  return grey;
}

// Turns the image grey when its samples are; false when they are not or cannot be read.
bool TurnGrey(QPDFObjectHandle& image) {
  std::shared_ptr<Buffer> samples;
  try {
    samples = image.getStreamData(qpdf_dl_generalized);
  } catch (const std::exception&) {
    return false;  // a filter the library cannot decode: the image stays as it is
  }
  const std::string grey = GreySamples(*samples);
  if (grey.empty()) return false;
  image.replaceStreamData(grey, QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
  image.getDict().replaceKey("/ColorSpace", QPDFObjectHandle::newName("/DeviceGray"));
  return true;
}

int TurnGreyPictures(QPDF& job) {
  int turned = 0;
  for (QPDFObjectHandle& object : job.getAllObjects())
    if (IsPlainRgbImage(object) && TurnGrey(object)) ++turned;
  return turned;
}

}  // namespace

int MakeGreyPicturesGrey(const QString& jobPath) {
  QFile file(jobPath);
  if (!file.open(QIODevice::ReadOnly)) return 0;
  const QByteArray content = file.readAll();
  file.close();
  // The office writes object dictionaries in the clear: a job without a colour image is left
  // alone without being parsed.
  if (!content.contains("/DeviceRGB") || !content.contains("/Image")) return 0;
  try {
    QPDF job;
    const QByteArray name = QFile::encodeName(jobPath);
    job.processMemoryFile(name.constData(), content.constData(), static_cast<size_t>(content.size()));
    const int turned = TurnGreyPictures(job);
    if (turned == 0 || !WritePrintJob(job, jobPath)) return 0;
    return turned;
  } catch (const std::exception&) {
    return 0;
  }
}
