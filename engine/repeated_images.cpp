#include "engine/repeated_images.h"

#include <QCryptographicHash>

// Only the current smart-pointer interface of the PDF library is used.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <map>
#include <string>
#include <vector>

namespace {

using Replacements = std::map<QPDFObjGen, QPDFObjectHandle>;

bool HasMask(QPDFObjectHandle& image) {
  QPDFObjectHandle dict = image.getDict();
  return dict.getKey("/SMask").isStream() || dict.getKey("/Mask").isStream();
}

// What makes two images the same: every entry of the dictionary but the length (which may be
// an object of its own), masks by the one object that now stands for them, and a digest of the
// stored bytes.
std::string IdentityOf(QPDFObjectHandle& image, const Replacements& replacements) {
  std::string identity;
  QPDFObjectHandle dict = image.getDict();
  for (const std::string& key : dict.getKeys()) {
    if (key == "/Length") continue;
    QPDFObjectHandle value = dict.getKey(key);
    identity += key + ' ';
    if (value.isIndirect()) {
      const auto replaced = replacements.find(value.getObjGen());
      identity += (replaced != replacements.end() ? replaced->second : value).getObjGen().unparse(' ');
    } else {
      identity += value.unparse();
    }
    identity += '\n';
  }
  const std::shared_ptr<Buffer> data = image.getRawStreamData();
  const QByteArray digest = QCryptographicHash::hash(
      QByteArrayView(data->getBuffer(), static_cast<qsizetype>(data->getSize())), QCryptographicHash::Sha256);
  return identity + digest.toHex().toStdString();
}

// Finds the copies among the images with or without masks; masks go first, so that two images
// whose masks are copies of each other are found to be the same.
void FindCopies(std::vector<QPDFObjectHandle>& images, bool withMasks, Replacements& replacements) {
  std::map<std::string, QPDFObjectHandle> first;
  for (QPDFObjectHandle& image : images) {
    if (HasMask(image) != withMasks) continue;
    const auto [kept, isNew] = first.emplace(IdentityOf(image, replacements), image);
    if (!isNew) replacements.emplace(image.getObjGen(), kept->second);
  }
}

// Points every reference to a copy, in this object and the direct objects inside it, to the
// image kept.
void PointToKept(QPDFObjectHandle object, const Replacements& replacements) {
  if (object.isStream()) object = object.getDict();
  const auto replacementFor = [&replacements](QPDFObjectHandle& value) -> const QPDFObjectHandle* {
    if (!value.isIndirect()) return nullptr;
    const auto found = replacements.find(value.getObjGen());
    return found == replacements.end() ? nullptr : &found->second;
  };
  if (object.isDictionary()) {
    for (const std::string& key : object.getKeys()) {
      QPDFObjectHandle value = object.getKey(key);
      if (const QPDFObjectHandle* kept = replacementFor(value)) {
        object.replaceKey(key, *kept);
      } else if (!value.isIndirect()) {
        PointToKept(value, replacements);
      }
    }
  } else if (object.isArray()) {
    for (int index = 0; index < object.getArrayNItems(); ++index) {
      QPDFObjectHandle value = object.getArrayItem(index);
      if (const QPDFObjectHandle* kept = replacementFor(value)) {
        object.setArrayItem(index, *kept);
      } else if (!value.isIndirect()) {
        PointToKept(value, replacements);
      }
    }
  }
}

}  // namespace

int StoreRepeatedImagesOnce(QPDF& pdf) {
  std::vector<QPDFObjectHandle> objects = pdf.getAllObjects();
  std::vector<QPDFObjectHandle> images;
  for (QPDFObjectHandle& object : objects)
    if (IsImage(object)) images.push_back(object);
  Replacements replacements;
  FindCopies(images, false, replacements);
  FindCopies(images, true, replacements);
  if (replacements.empty()) return 0;
  for (QPDFObjectHandle& object : objects) PointToKept(object, replacements);
  return static_cast<int>(replacements.size());
}

bool IsImage(QPDFObjectHandle object) {
  return object.isStream() && object.getDict().getKey("/Subtype").isNameAndEquals("/Image");
}

void PointReferences(QPDF& pdf, const std::map<QPDFObjGen, QPDFObjectHandle>& replacements) {
  if (replacements.empty()) return;
  for (QPDFObjectHandle& object : pdf.getAllObjects()) PointToKept(object, replacements);
}
