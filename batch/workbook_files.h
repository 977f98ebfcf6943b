#pragma once
#include "batch/list_params.h"

#include <QString>

#include <cstdint>

// The tests that decide which files the batch list takes, and how a listed file looks.

// True when the path's extension is xls, xlt, xla, xlsx, xlsb or xltx, in any letter case.
bool IsConvertibleFile(const QString& path);

// The size column's text: "%.2fM" above 1048576 bytes, "%.0fK" above 1024, else "%.2fK",
// computed in single precision.
QString FormatFileSize(uint64_t size);

// The text after the path's last '/' (the whole path when it holds none).
QString FileNameOfPath(const QString& path);

// False for a path that exists but is no regular file (a folder, a pipe, a device): such
// a thing is never a workbook, and opening a pipe could block the office for good.
bool CanBeWorkbook(const QString& path);

// A new "Ready" entry for the path; the size stays empty when the file cannot be read.
ListParams MakeListEntry(const QString& path);
