/*
 * Judges a finished PDF from the cheapest test to the dearest: the end mark in its last bytes,
 * then a parse with qpdf for repairs, encryption and page count. The first problem found is
 * returned as a sentence, and an exception from qpdf becomes one too.
 */
#include "convert/finished_pdf_check.h"

#include "settings/option_params.h"

// Only the library's current smart pointers are used here.
#define POINTERHOLDER_TRANSITION 4

#include <QFile>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <exception>
#include <string>

namespace {

bool EndsWithEndOfFileMark(const QString& path) {
  constexpr qint64 kTail = 32;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  // Only the last 32 bytes are read; a file no longer than that is read whole from its start.
  if (file.size() > kTail && !file.seek(file.size() - kTail)) return false;
  return file.readAll().trimmed().endsWith("%%EOF");
}

// Either password opens a protected PDF; the owner's is always there when it is protected.
std::string OpeningPassword(const OptionParams& options) {
  if (!options.useSecurity) return {};
  return options.ownerPassword.toStdString();
}

}  // namespace

QString FinishedPdfProblem(const QString& pdfPath, int printedPages, const OptionParams& options) {
  const QString incomplete = QStringLiteral("the PDF was not written completely");
  if (!EndsWithEndOfFileMark(pdfPath)) return incomplete;
  try {
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    const std::string password = OpeningPassword(options);
    pdf.processFile(QFile::encodeName(pdfPath).constData(), password.empty() ? nullptr : password.c_str());
    const auto pages = static_cast<int>(QPDFPageDocumentHelper(pdf).getAllPages().size());
    // Asked after the pages are walked, since qpdf reads objects as they are needed and may find
    // damage only then.
    if (pdf.anyWarnings()) return incomplete + QStringLiteral(" (it needed repair)");
    if (options.useSecurity && !pdf.isEncrypted())
      return QStringLiteral("the PDF was written without protection");
    // With 0 printed pages the count is not compared; 12 printed and 11 found gives "the PDF has
    // 11 of the 12 printed pages".
    if (printedPages > 0 && pages != printedPages)
      return QStringLiteral("the PDF has %1 of the %2 printed pages").arg(pages).arg(printedPages);
  } catch (const std::exception& error) {
    return incomplete + QStringLiteral(" (") + QString::fromStdString(error.what()) + u')';
  }
  return {};
}
