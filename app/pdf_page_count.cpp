/*
 * Counts pages through qpdf and turns its exceptions into 0, so a caller cannot tell a damaged
 * file from a wrong password.
 */
#include "app/pdf_page_count.h"

#include <QFile>

// Only the current smart-pointer interface of the PDF library is used.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <exception>

int PdfPageCount(const QString& path, const QString& userPassword) {
  try {
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    const QByteArray password = userPassword.toUtf8();
    // The password bytes sit in a named array because the pointer must stay valid during this
    // call.
    pdf.processFile(QFile::encodeName(path).constData(), password.isEmpty() ? nullptr : password.constData());
    return static_cast<int>(QPDFPageDocumentHelper(pdf).getAllPages().size());
  } catch (const std::exception&) {
    return 0;
  }
}
