#pragma once
#include <QString>

class ConversionFeedback;
struct ConversionSettings;

// Decides a workbook's PDF path and clears it for writing. An empty pdfPath is derived
// from the workbook's path and the output folder options; a path the caller supplied is
// used unchanged. An existing PDF is deleted with -r, after a question in window mode,
// and left alone (false) in command-line mode without -r. A PDF that cannot be written
// to, a path that is a folder and a missing folder also give false. Questions and
// messages go to feedback. True only when the path is free.
bool PrepareOutputPath(QString& pdfPath, const QString& workbookPath, const ConversionSettings& settings,
                       ConversionFeedback& feedback);

// folder (or, when folder is empty, the workbook's own folder) + the workbook's file
// name without its last extension + extension. A bare workbook name gives a bare name.
QString MakeOutputPath(const QString& workbookPath, const QString& folder,
                       const QString& extension);
