#include "engine/pdf_parts.h"

#include <QFile>

// Only the current smart-pointer interface of the PDF library is used.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cctype>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace {

std::unique_ptr<QPDF> OpenPdf(const QString& path) {
  auto pdf = std::make_unique<QPDF>();
  pdf->setSuppressWarnings(true);
  pdf->processFile(QFile::encodeName(path).constData());
  return pdf;
}

}  // namespace

namespace {

// A ToUnicode map gives the characters of a glyph as a hex string of UTF-16 code units;
// more than one unit (over four hex digits) is what the faster reader gets wrong. Codes of
// glyphs are at most two bytes in the maps the office writes, so any longer hex string counts.
bool HasLongHexString(const std::string& map) {
  int digits = -1;  // -1: outside a hex string
  for (const char c : map) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '<') {
      digits = 0;
    } else if (digits < 0 || std::isspace(byte)) {
      continue;
    } else if (std::isxdigit(byte)) {
      ++digits;
    } else {
      if (c == '>' && digits > 4) return true;
      digits = -1;  // the end of the string, or no hex string at all ("<< /Registry")
    }
  }
  return false;
}

}  // namespace

bool MapsGlyphsToSeveralCharacters(const QString& path) {
  try {
    const std::unique_ptr<QPDF> pdf = OpenPdf(path);
    for (QPDFObjectHandle& object : pdf->getAllObjects()) {
      if (!object.isDictionary() || !object.getKey("/Type").isNameAndEquals("/Font")) continue;
      QPDFObjectHandle map = object.getKey("/ToUnicode");
      if (!map.isStream()) continue;
      const std::shared_ptr<Buffer> data = map.getStreamData(qpdf_dl_generalized);
      const std::string text(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
      if (HasLongHexString(text)) return true;
    }
    return false;
  } catch (const std::exception&) {
    return true;
  }
}

bool JoinPdfParts(const QStringList& parts, const QString& outputPath, QString& reason) {
  if (parts.isEmpty()) {
    reason = QStringLiteral("no parts to join");
    return false;
  }
  try {
    // The parts stay open until the joined file is written: their pages are copied from them.
    std::vector<std::unique_ptr<QPDF>> sources;
    QPDF joined;
    joined.emptyPDF();
    QPDFPageDocumentHelper pages(joined);
    for (const QString& part : parts) {
      sources.push_back(OpenPdf(part));
      for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*sources.back()).getAllPages())
        pages.addPage(page, false);
    }
    QPDF& first = *sources.front();
    QPDFObjectHandle info = first.getTrailer().getKey("/Info");
    if (info.isDictionary()) joined.getTrailer().replaceKey("/Info", joined.copyForeignObject(info));
    QPDFWriter writer(joined, QFile::encodeName(outputPath).constData());
    writer.setMinimumPDFVersion(first.getPDFVersion());
    writer.write();
    return true;
  } catch (const std::exception& error) {
    reason = QString::fromLocal8Bit(error.what());
    QFile::remove(outputPath);
    return false;
  }
}
