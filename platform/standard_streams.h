#pragma once
#include <QString>

// A workbook piped in and a PDF piped out: the office and the engine need named files,
// so the streams are kept in private files of the caller's choice.
namespace platform {

// Copies standard input, to its end, into a new file at path (readable by its owner
// only). Gives "" or why not (an empty input counts as none).
QString SaveStandardInput(const QString& path);

// Copies the whole file to standard output. Gives "" or why not (a reader that went away).
QString SendToStandardOutput(const QString& path);

}  // namespace platform
