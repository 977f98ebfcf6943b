#pragma once
#include <QStringList>

// What "View the converted PDF." opens after a run: each PDF when there are a few, else
// each folder they went to (in the order the PDFs came), not a viewer per PDF.
QStringList PdfViewTargets(const QStringList& pdfs);
