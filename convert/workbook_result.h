#pragma once
#include "convert/conversion_error.h"

#include <QString>

// What became of one workbook.
enum class WorkbookOutcome {
  Converted,  // the PDF is complete, checked and in its place
  Failed,     // reported with its reason and logged
  Kept,       // an existing PDF stays (no -r, or the user said no); nothing was converted
  Stopped,    // a stop request ended it; nothing is logged
};

struct WorkbookResult {
  WorkbookOutcome outcome = WorkbookOutcome::Failed;
  QString workbookPath;
  QString pdfPath;
  ConversionError error;  // why it failed or was kept: its kind and sentence
  int pages = 0;          // the pages the office printed
  double seconds = 0;
};
