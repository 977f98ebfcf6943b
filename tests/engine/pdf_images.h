#pragma once
// Small PDFs of pictures for the tests of the engine's image passes, built with the PDF library.

#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <QString>

#include <string>
#include <vector>

namespace pdf_images {

// An image XObject of the given samples (8 bits per component), with more dictionary entries.
QPDFObjectHandle Image(QPDF& pdf, const std::string& samples, int width, const char* colourSpace,
                       const std::string& moreEntries = {});

// Adds a page that draws the image.
void AddPage(QPDF& pdf, const QPDFObjectHandle& image);

// The image each page draws, in page order.
std::vector<QPDFObjectHandle> PageImages(QPDF& pdf);

// Writes the PDF as it is (streams as they are) to the file.
void Write(QPDF& pdf, const QString& path);

}  // namespace pdf_images
