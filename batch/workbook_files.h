#pragma once
#include "batch/list_entry.h"
#include "convert/workbook_tree.h"

#include <QString>

#include <cstdint>

// How a listed file looks (which files the list takes: convert/workbook_tree.h).

// The size column's text: "%.2fM" above 1048576 bytes, "%.0fK" above 1024, else "%.2fK",
// computed in single precision.
QString FormatFileSize(uint64_t size);

// The text after the path's last '/' (the whole path when it holds none).
QString FileNameOfPath(const QString& path);

// A new "Ready" entry for the path; the size stays empty when the file cannot be read.
ListEntry MakeListEntry(const QString& path);
