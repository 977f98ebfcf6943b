#pragma once
#include <QString>

struct OptionParams;

// Reads a PDF the engine has just written as a reader would and gives "" when it is whole:
// it ends in its end-of-file mark, parses without repair, has exactly the printed pages, and
// is encrypted when the options ask for security. Otherwise it gives what is wrong.
QString FinishedPdfProblem(const QString& pdfPath, int printedPages, const OptionParams& options);
