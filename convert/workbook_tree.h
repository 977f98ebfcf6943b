#pragma once
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// Which files count as workbooks, and finding them in a folder tree: the batch window's
// "+ Folder" and a folder given on the command line find the same ones.

// True when the path's extension is xls, xlt, xla, xlsx, xlsb or xltx, in any letter case.
bool IsConvertibleFile(const QString& path);

// False for a path that exists but is no regular file (a folder, a pipe, a device): such
// a thing is never a workbook, and opening a pipe could block the office for good.
bool CanBeWorkbook(const QString& path);

// What a scan could not reach: a folder it cannot read, or an entry whose name is not
// UTF-8 (its path keeps its bytes; FindWorkbooks lists such workbooks, only such folders
// stay out of reach), and why.
struct TreeProblem {
  QString path;
  QString reason;
};
using TreeProblemSink = std::function<void(const TreeProblem&)>;

// Calls visit for every entry of the folder that is no folder, in name order, then (when
// recursive) descends into the subfolders depth first. Links are followed, but each folder
// is scanned once, so a link back up the tree ends nowhere. What cannot be reached goes to
// problems, when given.
void ForEachFileInTree(const QString& folder, bool recursive,
                       const std::function<void(const QString&)>& visit,
                       const TreeProblemSink& problems = {});

// Every workbook of the tree (IsConvertibleFile and CanBeWorkbook), in scan order; one
// whose name is not UTF-8 keeps its bytes (platform/byte_file_names). The folders that
// cannot be read, or whose names are not UTF-8, go to problems.
QStringList FindWorkbooks(const QString& folder, std::vector<TreeProblem>* problems = nullptr);
