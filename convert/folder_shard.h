#pragma once
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// One share of a folder run split over several runs (machines, array tasks): run index of
// count. A workbook belongs to the share FNV-1a-64(UTF-8 path relative to the input folder,
// '/' between its names) mod count, so every run finds the same partition on its own,
// wherever the shared folder is mounted, and each workbook is converted by exactly one run.
struct FolderShard {
  int index = 0;
  int count = 1;  // 1: the whole folder
};

// "I/N" with 0 <= I < N, both decimal; nothing for any other text.
std::optional<FolderShard> ParseFolderShard(const QString& text);

// The 64-bit FNV-1a hash of the bytes.
uint64_t Fnv1a64(const QByteArray& bytes);

// The workbook's path relative to the input folder, the same however either is spelled
// (relative, with "./", absolute, with a trailing slash, through a linked folder): both
// folders are resolved to their canonical paths first.
QString ShardPath(const QString& workbookPath, const QString& inputFolder);

// True when the workbook (its ShardPath) belongs to the share.
bool IsInShard(const QString& relativePath, const FolderShard& shard);

// The workbooks of the tree under inputFolder that belong to the share, in their order.
QStringList WorkbooksOfShard(const QStringList& workbooks, const QString& inputFolder,
                             const FolderShard& shard);
