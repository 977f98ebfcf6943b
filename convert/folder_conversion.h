#pragma once
#include <QString>

class LogFile;
class ConversionFeedback;
struct ConversionSettings;
class OfficeWorker;

// Converts every workbook of a folder tree (as FindWorkbooks finds them) that belongs to
// settings.shard. As many offices as the process may use cores (and as there are workbooks
// and free office slots) convert side by side, each in a slot of its own; while one office's
// job is distilled, the others print. worker is the first of them, the others are made and
// ended here. Each workbook is bounded by settings.workbookTimeout. Each PDF goes into
// outputFolder, mirroring the subfolders, or, without one, where the output naming puts it.
// An existing PDF is kept without -r (one line says so) and does not count as a failure;
// each failure is reported with its reason. A stop request ends the run: every office is
// ended.
struct FolderRun {
  int converted = 0;
  int failed = 0;
  int kept = 0;
};
FolderRun ConvertFolderFromCommandLine(const QString& inputFolder, const QString& outputFolder,
                                       OfficeWorker& worker, const ConversionSettings& settings,
                                       ConversionFeedback& feedback, LogFile& log);
