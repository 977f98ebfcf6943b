#pragma once
#include <QString>

#include <cstdint>

enum FileStatus : int32_t { FS_READY = 0, FS_CONVERTING = 1, FS_COMPLETED = 2, FS_FAILED = 3 };

// One workbook of the batch list.
struct ListParams {
  QString strFileName;  // the file name shown in the list
  QString strFilePath;  // full path as added
  QString strFileSize;  // size text, empty when the size could not be read
  int32_t nStatus = FS_READY;
  QString strReason;  // why the last conversion failed; empty otherwise
};

// "Ready", "Converting…", "Completed", "Failed", or "" for any other value.
QString StatusText(int32_t status);
// The Status cell: the status text, and for a failure "Failed: <short reason>".
QString StatusCellText(const ListParams& entry);
// The reason's first line, cut to fit a list cell.
QString ShortReason(const QString& reason);
