#include "engine/picture_stand_ins.h"

#include "engine/page_draws.h"
#include "engine/pdf_finishing.h"
#include "engine/print_job_file.h"
#include "engine/repeated_images.h"
#include "settings/option_params.h"

#include <QFile>

// Only the current smart-pointer interface of the PDF library is used.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Below this many samples a picture costs the engine little, and it may write it into the
// page's content rather than as an image object of its own.
constexpr long long kLeastSamples = 8000;
// Stand-ins are one row wider than this, so the engine writes them as image objects.
constexpr int kStandInWidthBase = 4093;
constexpr int kMostStandIns = 64;

long long IntegerEntry(QPDFObjectHandle dict, const char* key) {
  QPDFObjectHandle value = dict.getKey(key);
  return value.isInteger() ? value.getIntValue() : 0;
}

// A picture of 8 or 16 bits per component and of some size (not a stencil mask).
bool IsPicture(QPDFObjectHandle image) {
  QPDFObjectHandle dict = image.getDict();
  if (dict.getKey("/ImageMask").isBool() && dict.getKey("/ImageMask").getBoolValue()) return false;
  const long long bits = IntegerEntry(dict, "/BitsPerComponent");
  return (bits == 8 || bits == 16) &&
         IntegerEntry(dict, "/Width") * IntegerEntry(dict, "/Height") >= kLeastSamples;
}

bool IsStandInShape(QPDFObjectHandle image, int count) {
  QPDFObjectHandle dict = image.getDict();
  const long long width = IntegerEntry(dict, "/Width");
  return IntegerEntry(dict, "/Height") == 1 && width >= kStandInWidthBase &&
         width < kStandInWidthBase + count;
}

using DrawnSize = std::pair<long long, long long>;

// What one page of the job draws: each picture with the sizes it is drawn at, and whether
// anything else (a form, an inline image, a small image) is drawn too.
struct PageDraws {
  std::map<QPDFObjGen, std::set<DrawnSize>> pictures;
  bool other = false;
};

PageDraws DrawsOf(QPDFPageObjectHelper& page) {
  const PageContentDraws drawn = ReadPageDraws(page);
  PageDraws draws;
  draws.other = drawn.inlineImages;
  QPDFObjectHandle xobjects = page.getAttribute("/Resources", false).getKey("/XObject");
  for (const NameDrawn& name : drawn.names) {
    QPDFObjectHandle object =
        xobjects.isDictionary() ? xobjects.getKey(name.name) : QPDFObjectHandle::newNull();
    if (IsImage(object) && IsPicture(object)) {
      draws.pictures[object.getObjGen()].insert({name.width, name.height});
    } else {
      draws.other = true;
    }
  }
  return draws;
}

// Where a picture stays and the size it is drawn at there: every page that draws it at that
// size alone shows the picture the engine wrote for the keeping page.
struct Keeping {
  size_t page = 0;
  DrawnSize size;
};

// Whether the page draws the picture, and only at that size.
bool DrawsOnlyAt(const PageDraws& page, const QPDFObjGen& picture, const DrawnSize& size) {
  const auto drawn = page.pictures.find(picture);
  return drawn != page.pictures.end() && drawn->second == std::set<DrawnSize>{size};
}

// The pictures drawn at one size on more than one page, each kept by the first of them that
// draws nothing else.
std::map<QPDFObjGen, Keeping> RepeatedPictures(const std::vector<PageDraws>& pages) {
  std::map<QPDFObjGen, Keeping> keeping;
  for (size_t index = 0; index < pages.size(); ++index) {
    const PageDraws& page = pages[index];
    if (page.other || page.pictures.size() != 1 || page.pictures.begin()->second.size() != 1) continue;
    keeping.emplace(page.pictures.begin()->first, Keeping{index, *page.pictures.begin()->second.begin()});
  }
  std::map<QPDFObjGen, Keeping> repeated;
  for (const auto& [picture, kept] : keeping) {
    const auto sameSize = [&picture, &kept](const PageDraws& page) {
      return DrawsOnlyAt(page, picture, kept.size);
    };
    if (std::count_if(pages.begin(), pages.end(), sameSize) > 1 && repeated.size() < kMostStandIns)
      repeated.emplace(picture, kept);
  }
  return repeated;
}

QPDFObjectHandle MakeStandIn(QPDF& job, int width) {
  QPDFObjectHandle standIn =
      QPDFObjectHandle::newStream(&job, std::string(static_cast<size_t>(width), '\x80'));
  QPDFObjectHandle dict = standIn.getDict();
  dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
  dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
  dict.replaceKey("/Width", QPDFObjectHandle::newInteger(width));
  dict.replaceKey("/Height", QPDFObjectHandle::newInteger(1));
  dict.replaceKey("/ColorSpace", QPDFObjectHandle::newName("/DeviceGray"));
  dict.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
  return standIn;
}

// The page's own copy of its XObject resources (pages of a job share one dictionary), in
// which names may then be pointed elsewhere for this page alone.
QPDFObjectHandle OwnXObjects(QPDFPageObjectHelper& page) {
  QPDFObjectHandle resources = page.getAttribute("/Resources", false).shallowCopy();
  QPDFObjectHandle xobjects = resources.getKey("/XObject").shallowCopy();
  resources.replaceKey("/XObject", xobjects);
  page.getObjectHandle().replaceKey("/Resources", resources);
  return xobjects;
}

// Every page but the keeping one that draws the picture at the kept size alone draws its
// stand-in instead.
void StandIn(std::vector<QPDFPageObjectHelper>& pages, const std::vector<PageDraws>& draws,
             std::map<size_t, QPDFObjectHandle>& ownXObjects, const QPDFObjGen& picture, const Keeping& kept,
             const QPDFObjectHandle& standIn) {
  for (size_t index = 0; index < pages.size(); ++index) {
    if (index == kept.page || !DrawsOnlyAt(draws[index], picture, kept.size)) continue;
    auto own = ownXObjects.find(index);
    if (own == ownXObjects.end()) own = ownXObjects.emplace(index, OwnXObjects(pages[index])).first;
    for (const std::string& name : own->second.getKeys()) {
      QPDFObjectHandle value = own->second.getKey(name);
      if (value.isIndirect() && value.getObjGen() == picture) own->second.replaceKey(name, standIn);
    }
  }
}

bool HasStandInShapes(QPDF& pdf) {
  for (QPDFObjectHandle& object : pdf.getAllObjects())
    if (IsImage(object) && IsStandInShape(object, kMostStandIns)) return true;
  return false;
}

// The images a page of the PDF draws through its resources, forms followed.
void CollectImages(QPDFObjectHandle resources, std::set<QPDFObjGen>& images, std::set<QPDFObjGen>& seen) {
  QPDFObjectHandle xobjects = resources.isDictionary() ? resources.getKey("/XObject") : QPDFObjectHandle();
  if (!xobjects.isDictionary()) return;
  for (const std::string& name : xobjects.getKeys()) {
    QPDFObjectHandle object = xobjects.getKey(name);
    if (!object.isStream() || !seen.insert(object.getObjGen()).second) continue;
    if (IsImage(object)) {
      images.insert(object.getObjGen());
    } else {
      CollectImages(object.getDict().getKey("/Resources"), images, seen);
    }
  }
}

// The engine names a picture's soft mask among the page's resources too: only the pictures
// stay.
void LeaveOutMasks(QPDF& pdf, std::set<QPDFObjGen>& images) {
  std::set<QPDFObjGen> masks;
  for (const QPDFObjGen& image : images) {
    QPDFObjectHandle dict = pdf.getObject(image).getDict();
    for (const char* key : {"/SMask", "/Mask"})
      if (dict.getKey(key).isStream()) masks.insert(dict.getKey(key).getObjGen());
  }
  std::erase_if(images, [&masks](const QPDFObjGen& image) { return masks.contains(image); });
}

// Whether the engine's image is the picture itself, downsampled at most: nothing larger (a
// page flattened into a picture) and of the same shape.
bool CameOutAsItself(QPDFObjectHandle image, const KeptPicture& picture) {
  QPDFObjectHandle dict = image.getDict();
  const long long width = IntegerEntry(dict, "/Width");
  const long long height = IntegerEntry(dict, "/Height");
  return width > 0 && height > 0 && width <= picture.width && height <= picture.height &&
         std::llabs(width * picture.height - height * picture.width) <=
             std::max(picture.width, picture.height);
}

// Each stand-in of the PDF with the picture it stands for: the one other picture its keeping
// page shows. Empty when the PDF's pages are not the job's, a stand-in is missing (it may have been drawn
// some other way) or its keeping page does not show exactly one other picture.
std::map<QPDFObjGen, QPDFObjectHandle> KeptPictures(QPDF& pdf, const std::vector<KeptPicture>& keptPictures,
                                                    int jobPages) {
  const std::vector<QPDFObjectHandle>& pages = pdf.getAllPages();
  if (static_cast<int>(pages.size()) != jobPages) return {};
  const int count = static_cast<int>(keptPictures.size());
  std::map<int, QPDFObjGen> standIns;
  std::set<QPDFObjGen> standInObjects;
  for (QPDFObjectHandle& object : pdf.getAllObjects()) {
    if (!IsImage(object) || !IsStandInShape(object, count)) continue;
    standIns.emplace(static_cast<int>(IntegerEntry(object.getDict(), "/Width")) - kStandInWidthBase,
                     object.getObjGen());
    standInObjects.insert(object.getObjGen());
  }
  if (static_cast<int>(standIns.size()) != count) return {};
  std::map<QPDFObjGen, QPDFObjectHandle> kept;
  for (const auto& [index, standIn] : standIns) {
    const KeptPicture& picture = keptPictures[static_cast<size_t>(index)];
    const auto page = static_cast<size_t>(picture.page);
    std::set<QPDFObjGen> images;
    std::set<QPDFObjGen> seen;
    CollectImages(QPDFPageObjectHelper(pages[page]).getAttribute("/Resources", false), images, seen);
    std::erase_if(images,
                  [&standInObjects](const QPDFObjGen& image) { return standInObjects.contains(image); });
    LeaveOutMasks(pdf, images);
    if (images.size() != 1 || !CameOutAsItself(pdf.getObject(*images.begin()), picture)) return {};
    kept.emplace(standIn, pdf.getObject(*images.begin()));
  }
  return kept;
}

}  // namespace

bool PictureStandIns::Allowed(const OptionParams& options) {
  constexpr int kPdf14 = 2;
  return options.compatibility >= kPdf14 && options.useSecurity == 0 && options.pdfA == 0;
}

int PictureStandIns::StandInWidth(int index) {
  return kStandInWidthBase + index;
}

bool PictureStandIns::PutInto(const QString& jobPath) {
  QFile file(jobPath);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray printed = file.readAll();
  file.close();
  // The office writes object dictionaries in the clear: a job without images is not parsed.
  if (!printed.contains("/Image")) return false;
  try {
    QPDF job;
    job.setSuppressWarnings(true);
    const QByteArray name = QFile::encodeName(jobPath);
    job.processMemoryFile(name.constData(), printed.constData(), static_cast<size_t>(printed.size()));
    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(job).getAllPages();
    std::vector<PageDraws> draws;
    for (QPDFPageObjectHelper& page : pages) draws.push_back(DrawsOf(page));
    const std::map<QPDFObjGen, Keeping> repeated = RepeatedPictures(draws);
    if (repeated.empty() || HasStandInShapes(job)) return false;
    std::map<size_t, QPDFObjectHandle> ownXObjects;
    std::vector<KeptPicture> keptPictures;
    for (const auto& [picture, kept] : repeated) {
      const int width = StandInWidth(static_cast<int>(keptPictures.size()));
      StandIn(pages, draws, ownXObjects, picture, kept, job.makeIndirectObject(MakeStandIn(job, width)));
      QPDFObjectHandle dict = job.getObject(picture).getDict();
      keptPictures.push_back(
          {static_cast<int>(kept.page), IntegerEntry(dict, "/Width"), IntegerEntry(dict, "/Height")});
    }
    if (!WritePrintJob(job, jobPath)) return false;  // written whole or not at all
    m_jobPath = jobPath;
    m_printed = printed;
    m_kept = std::move(keptPictures);
    m_jobPages = static_cast<int>(pages.size());
    return true;
  } catch (const std::exception&) {
    return false;  // a job the PDF library cannot read is distilled as printed
  }
}

bool PictureStandIns::PutPicturesBack(const QString& pdfPath, const OptionParams& options,
                                      QString& reason) const {
  try {
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processFile(QFile::encodeName(pdfPath).constData());
    const std::map<QPDFObjGen, QPDFObjectHandle> replacements = KeptPictures(pdf, m_kept, m_jobPages);
    if (replacements.empty()) {
      reason = QStringLiteral("a picture drawn on several pages could not be found in the PDF");
      return false;
    }
    PointReferences(pdf, replacements);
    return WritePdfBack(pdf, pdfPath, options, reason);
  } catch (const std::exception& error) {
    reason = QStringLiteral("the PDF could not be read: ") + QString::fromLocal8Bit(error.what());
    return false;
  }
}

bool PictureStandIns::RestoreJob() {
  if (m_printed.isEmpty()) return true;
  if (!WritePrintJobBytes(m_jobPath, m_printed)) return false;
  m_printed.clear();
  return true;
}
