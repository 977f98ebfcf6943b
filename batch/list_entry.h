#pragma once
#include <QString>

#include <cstdint>

enum FileStatus : int32_t { FS_READY = 0, FS_CONVERTING = 1, FS_COMPLETED = 2, FS_FAILED = 3 };

// One workbook of the batch list.
struct ListEntry {
  QString fileName;  // the file name shown in the list
  QString filePath;  // full path as added
  QString fileSize;  // size text, empty when the size could not be read
  int32_t status = FS_READY;
  QString reason;   // why the last conversion failed; empty otherwise
  QString pdfPath;  // the PDF the last conversion wrote; empty before
};

// "Ready", "Converting…", "Completed", "Failed", or "" for any other value.
QString StatusText(int32_t status);
// The Status cell: the status text, and for a failure "Failed: <short reason>".
QString StatusCellText(const ListEntry& entry);
// The status and the whole reason, as the details line under the list shows them.
QString StatusDetailsText(const ListEntry& entry);
// The reason's first line, cut to fit a list cell.
QString ShortReason(const QString& reason);
