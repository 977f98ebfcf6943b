#include "convert/folder_shard.h"

#include <QDir>
#include <QRegularExpression>

std::optional<FolderShard> ParseFolderShard(const QString& text) {
  static const QRegularExpression pattern(QStringLiteral("^([0-9]{1,9})/([0-9]{1,9})$"));
  const QRegularExpressionMatch match = pattern.match(text);
  if (!match.hasMatch()) return std::nullopt;
  const FolderShard shard{match.captured(1).toInt(), match.captured(2).toInt()};
  if (shard.count < 1 || shard.index >= shard.count) return std::nullopt;
  return shard;
}

uint64_t Fnv1a64(const QByteArray& bytes) {
  constexpr uint64_t kOffsetBasis = 14695981039346656037ULL;
  constexpr uint64_t kPrime = 1099511628211ULL;
  uint64_t hash = kOffsetBasis;
  for (const char byte : bytes) {
    hash ^= static_cast<unsigned char>(byte);
    hash *= kPrime;
  }
  return hash;
}

bool IsInShard(const QString& relativePath, const FolderShard& shard) {
  if (shard.count <= 1) return true;
  return Fnv1a64(relativePath.toUtf8()) % static_cast<uint64_t>(shard.count) ==
         static_cast<uint64_t>(shard.index);
}

QStringList WorkbooksOfShard(const QStringList& workbooks, const QString& inputFolder,
                             const FolderShard& shard) {
  if (shard.count <= 1) return workbooks;
  const QDir input(inputFolder);
  QStringList share;
  for (const QString& workbook : workbooks) {
    if (IsInShard(input.relativeFilePath(workbook), shard)) share << workbook;
  }
  return share;
}
