#pragma once
#include <QString>

class ConversionFeedback;
struct ConversionSettings;
struct OptionParams;

// Decides a workbook's PDF path and whether it may be written. An empty pdfPath is derived
// from the workbook's path and the output folder options; a path the caller supplied is
// used unchanged. An existing PDF may be replaced with -r, after a question in window mode,
// and is kept (false) in command-line mode without -r (a No in window mode: false without a
// reason). A PDF that cannot be written to (the in-use message in window mode), the workbook
// itself, a folder, and a folder that is missing or takes no new file also give false, with
// the reason. Nothing is deleted here:
// the new PDF replaces the old one only once it is complete. True when the path may be used.
bool PrepareOutputPath(QString& pdfPath, const QString& workbookPath, const ConversionSettings& settings,
                       ConversionFeedback& feedback, QString* reason = nullptr);

// PrepareOutputPath, telling a PDF that is kept (it exists, and -r or the user's yes was
// missing) from a path that cannot be used, and a new PDF (Use: nothing may be replaced
// when it is written) from one that may replace an existing file (-r or the user's yes).
enum class OutputDecision { Use, Replace, Kept, Refused };
OutputDecision DecideOutputPath(QString& pdfPath, const QString& workbookPath,
                                const ConversionSettings& settings, ConversionFeedback& feedback,
                                QString& reason);

// The PDF a workbook gets when no path is given: beside it, or in the options' output folder.
QString DerivedPdfPath(const QString& workbookPath, const OptionParams& options);

// folder (or, when folder is empty, the workbook's own folder) + the workbook's file
// name without its last extension + extension. A bare workbook name gives a bare name.
QString MakeOutputPath(const QString& workbookPath, const QString& folder, const QString& extension);
