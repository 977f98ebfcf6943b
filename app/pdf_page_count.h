#pragma once
#include <QString>

// The number of pages of a finished PDF (opened with its user password when it has one),
// or 0 when it cannot be read.
int PdfPageCount(const QString& path, const QString& userPassword);
