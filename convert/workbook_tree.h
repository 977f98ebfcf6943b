#pragma once
#include <QString>
#include <QStringList>

#include <functional>

// Which files count as workbooks, and finding them in a folder tree: the batch window's
// "+ Folder" and a folder given on the command line find the same ones.

// True when the path's extension is xls, xlt, xla, xlsx, xlsb or xltx, in any letter case.
bool IsConvertibleFile(const QString& path);

// False for a path that exists but is no regular file (a folder, a pipe, a device): such
// a thing is never a workbook, and opening a pipe could block the office for good.
bool CanBeWorkbook(const QString& path);

// Calls visit for every entry of the folder that is no folder, in name order, then (when
// recursive) descends into the subfolders depth first. Links are followed, but each folder
// is scanned once, so a link back up the tree ends nowhere.
void ForEachFileInTree(const QString& folder, bool recursive,
                       const std::function<void(const QString&)>& visit);

// Every workbook of the tree (IsConvertibleFile and CanBeWorkbook), in scan order.
QStringList FindWorkbooks(const QString& folder);
