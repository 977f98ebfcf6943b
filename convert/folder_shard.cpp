/*
 * Decides which workbooks of a folder run fall to one share. Each path is made relative to the
 * input folder, hashed, and the hash modulo the share count is compared with the share's index.
 * Folders are resolved to canonical form before that, because two spellings of one path would
 * otherwise hash differently and land in different shares.
 */
#include "convert/folder_shard.h"

#include "platform/byte_file_names.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

namespace {

// The folder with every link and "." resolved, or (when it cannot be resolved) cleaned.
QString CanonicalFolder(const QString& folder) {
  const QString canonical = QFileInfo(folder).canonicalFilePath();
  return canonical.isEmpty() ? QDir::cleanPath(QDir(folder).absolutePath()) : canonical;
}

// Resolves each folder once: a tree holds far fewer folders than workbooks.
class FolderResolver {
 public:
  QString Canonical(const QString& folder) {
    auto known = m_known.constFind(folder);
    if (known != m_known.cend()) return *known;
    return *m_known.insert(folder, CanonicalFolder(folder));
  }

 private:
  QHash<QString, QString> m_known;
};

QString RelativePath(const QString& workbookPath, const QString& canonicalInput, FolderResolver& folders) {
  const qsizetype slash = workbookPath.lastIndexOf(u'/');
  const QString parent = slash < 0    ? QStringLiteral(".")
                         : slash == 0 ? QStringLiteral("/")
                                      : workbookPath.left(slash);
  // Only the parent folder is resolved and the file name is kept as given, so a workbook that is
  // itself a link is hashed under the link's name, not its target's.
  const QString workbook = folders.Canonical(parent) + u'/' + workbookPath.mid(slash + 1);
  return QDir(canonicalInput).relativeFilePath(workbook);
}

}  // namespace

std::optional<FolderShard> ParseFolderShard(const QString& text) {
  static const QRegularExpression pattern(QStringLiteral("^([0-9]{1,9})/([0-9]{1,9})$"));
  const QRegularExpressionMatch match = pattern.match(text);
  if (!match.hasMatch()) return std::nullopt;
  // At most nine digits were matched, so toInt cannot overflow an int. "2/3" is the last share of
  // three; "3/3" and "0/0" match the pattern but are refused by the next check.
  const FolderShard shard{match.captured(1).toInt(), match.captured(2).toInt()};
  if (shard.count < 1 || shard.index >= shard.count) return std::nullopt;
  return shard;
}

uint64_t Fnv1a64(const QByteArray& bytes) {
  constexpr uint64_t kOffsetBasis = 14695981039346656037ULL;
  constexpr uint64_t kPrime = 1099511628211ULL;
  uint64_t hash = kOffsetBasis;
  for (const char byte : bytes) {
    // Where char is signed, a byte of 0x80 or more would be sign-extended without the cast and
    // would flip the upper bits of the hash too.
    hash ^= static_cast<unsigned char>(byte);
    hash *= kPrime;
  }
  return hash;
}

QString ShardPath(const QString& workbookPath, const QString& inputFolder) {
  FolderResolver folders;
  return RelativePath(workbookPath, CanonicalFolder(inputFolder), folders);
}

bool IsInShard(const QString& relativePath, const FolderShard& shard) {
  // This also keeps a count of 0 away from the modulo below.
  if (shard.count <= 1) return true;
  // A name that is not UTF-8 is hashed as the bytes it is.
  return Fnv1a64(platform::EncodeFileName(relativePath)) % static_cast<uint64_t>(shard.count) ==
         static_cast<uint64_t>(shard.index);
}

QStringList WorkbooksOfShard(const QStringList& workbooks, const QString& inputFolder,
                             const FolderShard& shard) {
  if (shard.count <= 1) return workbooks;
  const QString input = CanonicalFolder(inputFolder);
  FolderResolver folders;
  QStringList share;
  for (const QString& workbook : workbooks) {
    if (IsInShard(RelativePath(workbook, input, folders), shard)) share << workbook;
  }
  return share;
}
