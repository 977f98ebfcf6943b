#include "engine/pdf_finishing.h"

#include "engine/repeated_images.h"
#include "engine/security_args.h"
#include "platform/secure_memory.h"
#include "settings/option_params.h"

#include <QFile>
#include <QRegularExpression>

// Only the current smart-pointer interface of the PDF library is used.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <memory>
#include <string>

namespace {

// A password as the PDF library takes it, wiped when it goes.
class PasswordText {
 public:
  explicit PasswordText(const QString& text) : m_text(text.toStdString()) {}
  ~PasswordText() { platform::WipeMemory(m_text.data(), m_text.size()); }
  PasswordText(const PasswordText&) = delete;
  PasswordText& operator=(const PasswordText&) = delete;
  const char* c_str() const { return m_text.c_str(); }

 private:
  std::string m_text;
};

// The engine's RC4 encryption is read with the owner password and written again as it was.
std::unique_ptr<QPDF> OpenPdf(const QString& path, const QString& password = QString()) {
  auto pdf = std::make_unique<QPDF>();
  pdf->setSuppressWarnings(true);
  const PasswordText text(password);
  pdf->processFile(QFile::encodeName(path).constData(), password.isEmpty() ? nullptr : text.c_str());
  return pdf;
}

bool Allowed(int32_t permissions, int bit) {
  return (permissions & (1 << (bit - 1))) != 0;
}

// The permissions of the 128-bit level, bit by bit as the standard security handler numbers
// them: 3 print, 4 modify, 5 extract, 6 annotate, 9 fill in forms, 10 accessibility,
// 11 assemble, 12 print in high quality. Revision 6 has no accessibility bit of its own (the
// library always sets bit 10, as PDF 2.0 requires): readers keep screen readers out only
// when extraction as a whole is forbidden, so "allow screen readers" off forbids extracting.
void EncryptWithAes(QPDFWriter& writer, const OptionParams& options) {
  OptionParams as128 = options;
  as128.encryptionLevel = 1;
  const int32_t p = ComputePermissions(as128);
  const qpdf_r3_print_e print = !Allowed(p, 3)   ? qpdf_r3p_none
                                : Allowed(p, 12) ? qpdf_r3p_full
                                                 : qpdf_r3p_low;
  const PasswordText user(options.userPassword);
  const PasswordText owner(options.ownerPassword);
  const bool extract = Allowed(p, 5) && Allowed(p, 10);
  writer.setR6EncryptionParameters(user.c_str(), owner.c_str(), Allowed(p, 10), extract, Allowed(p, 11),
                                   Allowed(p, 6), Allowed(p, 9), Allowed(p, 4), print, true);
}

// The bookmarks as one level of outline items under the document's outline, each showing the
// top left of its page.
bool AddOutline(QPDF& pdf, const std::vector<PdfBookmark>& bookmarks, QString& reason) {
  if (bookmarks.empty()) return true;
  const std::vector<QPDFObjectHandle>& pages = pdf.getAllPages();
  QPDFObjectHandle outlines = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Outlines >>"));
  QPDFObjectHandle previous;
  for (const PdfBookmark& bookmark : bookmarks) {
    if (bookmark.page < 1 || static_cast<size_t>(bookmark.page) > pages.size()) {
      reason = QStringLiteral("the PDF has no page %1 for the bookmark of %2")
                   .arg(bookmark.page)
                   .arg(bookmark.title);
      return false;
    }
    QPDFObjectHandle item = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    item.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(bookmark.title.toStdString()));
    item.replaceKey("/Parent", outlines);
    QPDFObjectHandle destination = QPDFObjectHandle::parse("[null /XYZ null null null]");
    destination.setArrayItem(0, pages[static_cast<size_t>(bookmark.page - 1)]);
    item.replaceKey("/Dest", destination);
    if (previous.isInitialized()) {
      item.replaceKey("/Prev", previous);
      previous.replaceKey("/Next", item);
    } else {
      outlines.replaceKey("/First", item);
    }
    previous = item;
  }
  outlines.replaceKey("/Last", previous);
  outlines.replaceKey("/Count", QPDFObjectHandle::newInteger(static_cast<long long>(bookmarks.size())));
  pdf.getRoot().replaceKey("/Outlines", outlines);
  return true;
}

// The whole new PDF goes back into the file it was read from; a short write is a failure.
bool WriteBack(const QString& pdfPath, const Buffer& bytes, QString& reason) {
  QFile file(pdfPath);
  const auto size = static_cast<qint64>(bytes.getSize());
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      file.write(reinterpret_cast<const char*>(bytes.getBuffer()), size) != size || !file.flush()) {
    reason = QStringLiteral("cannot write %1: %2").arg(pdfPath, file.errorString());
    return false;
  }
  file.close();
  if (file.error() != QFileDevice::NoError) {
    reason = QStringLiteral("cannot write %1: %2").arg(pdfPath, file.errorString());
    return false;
  }
  return true;
}

}  // namespace

bool StorePicturesOnceAndAddBookmarks(QPDF& pdf, const std::vector<PdfBookmark>& bookmarks, QString& reason) {
  StoreRepeatedImagesOnce(pdf);
  return AddOutline(pdf, bookmarks, reason);
}

bool UsesAes(const OptionParams& options) {
  return options.useSecurity && options.encryptionLevel == 2 && !options.ownerPassword.isEmpty();
}

bool FinishPdf(const QString& pdfPath, const std::vector<PdfBookmark>& bookmarks, const OptionParams& options,
               QString& reason) {
  try {
    const std::unique_ptr<QPDF> pdf =
        OpenPdf(pdfPath, options.useSecurity ? options.ownerPassword : QString());
    const int copies = StoreRepeatedImagesOnce(*pdf);
    if (bookmarks.empty() && !UsesAes(options) && copies == 0) return true;
    if (!AddOutline(*pdf, bookmarks, reason)) return false;
    return WritePdfBack(*pdf, pdfPath, options, reason);
  } catch (const std::exception& error) {
    reason = QStringLiteral("the PDF could not be finished: ") + QString::fromLocal8Bit(error.what());
    return false;
  }
}

bool WritePdfBack(QPDF& pdf, const QString& pdfPath, const OptionParams& options, QString& reason) {
  std::shared_ptr<Buffer> bytes;
  try {
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    // Every stream stays as the engine wrote it, compressed or not as the options asked.
    writer.setDecodeLevel(qpdf_dl_none);
    writer.setCompressStreams(false);
    if (UsesAes(options)) EncryptWithAes(writer, options);
    writer.write();
    bytes = writer.getBufferSharedPointer();
  } catch (const std::exception& error) {
    reason = QStringLiteral("the PDF could not be finished: ") + QString::fromLocal8Bit(error.what());
    return false;
  }
  return WriteBack(pdfPath, *bytes, reason);
}

bool IsPdfA(const QString& pdfPath) {
  try {
    const std::unique_ptr<QPDF> pdf = OpenPdf(pdfPath);
    QPDFObjectHandle root = pdf->getRoot();
    QPDFObjectHandle metadata = root.getKey("/Metadata");
    if (!metadata.isStream()) return false;
    const std::shared_ptr<Buffer> xmp = metadata.getStreamData(qpdf_dl_generalized);
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(xmp->getBuffer()),
                                           static_cast<qsizetype>(xmp->getSize()));
    static const QRegularExpression part(QStringLiteral("pdfaid:part\\s*(=\\s*['\"]|>)\\s*2"));
    static const QRegularExpression conformance(QStringLiteral("pdfaid:conformance\\s*(=\\s*['\"]|>)\\s*B"));
    if (!part.match(text).hasMatch() || !conformance.match(text).hasMatch()) return false;
    QPDFObjectHandle intents = root.getKey("/OutputIntents");
    if (!intents.isArray() || intents.getArrayNItems() < 1) return false;
    return intents.getArrayItem(0).getKey("/DestOutputProfile").isStream();
  } catch (const std::exception&) {
    return false;
  }
}
