#include "engine/pdf_parts.h"

#include <QFile>

// Only the current smart-pointer interface of the PDF library is used.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <memory>
#include <vector>

namespace {

std::unique_ptr<QPDF> OpenPdf(const QString& path) {
  auto pdf = std::make_unique<QPDF>();
  pdf->setSuppressWarnings(true);
  pdf->processFile(QFile::encodeName(path).constData());
  return pdf;
}

}  // namespace

int PdfPageCount(const QString& path, QString* reason) {
  try {
    const std::unique_ptr<QPDF> pdf = OpenPdf(path);
    return static_cast<int>(QPDFPageDocumentHelper(*pdf).getAllPages().size());
  } catch (const std::exception& error) {
    if (reason) *reason = QString::fromLocal8Bit(error.what());
    return -1;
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
