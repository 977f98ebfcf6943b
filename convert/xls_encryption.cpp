#include "convert/xls_encryption.h"

#include <QFile>

#include <cstdint>
#include <optional>
#include <vector>

namespace {

constexpr char kCompoundFileSignature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr int kHeaderFatEntries = 109;
constexpr int kDirectoryEntrySize = 128;
constexpr uint16_t kBofRecord = 0x0809;
constexpr uint16_t kFilePassRecord = 0x002F;
constexpr int kRecordsBeforeFilePass = 8;  // it follows the first record, a protection record or two at most

uint32_t Little(const QByteArray& bytes, qsizetype at, int size) {
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

// The compound file as far as the start of a stream: its sectors, allocation table and
// directory. Only the sectors the header lists are read (files up to several megabytes of
// table), which covers the directory of any workbook written by the usual programs.
class CompoundFile {
 public:
  explicit CompoundFile(QFile& file) : m_file(file) {}

  bool Open() {
    m_header = m_file.read(512);
    if (m_header.size() < 512 || !m_header.startsWith(QByteArray(kCompoundFileSignature, 8))) return false;
    m_sectorSize = 1 << Little(m_header, 0x1E, 2);
    if (m_sectorSize != 512 && m_sectorSize != 4096) return false;
    const uint32_t fatSectors = Little(m_header, 0x2C, 4);
    for (uint32_t i = 0; i < fatSectors && i < kHeaderFatEntries; ++i) {
      const QByteArray sector = Sector(Little(m_header, 0x4C + 4 * static_cast<qsizetype>(i), 4));
      for (qsizetype at = 0; at + 4 <= sector.size(); at += 4) m_fat.push_back(Little(sector, at, 4));
    }
    return !m_fat.empty();
  }

  // The first sector of the named stream (not one kept in the small-stream area).
  std::optional<QByteArray> StreamStart(const QString& name) {
    const uint32_t cutoff = Little(m_header, 0x38, 4);
    uint32_t sector = Little(m_header, 0x30, 4);
    for (int hops = 0; sector < m_fat.size() && hops < 4096; ++hops, sector = m_fat[sector]) {
      const QByteArray entries = Sector(sector);
      for (qsizetype at = 0; at + kDirectoryEntrySize <= entries.size(); at += kDirectoryEntrySize) {
        const int nameBytes = static_cast<int>(Little(entries, at + 0x40, 2));
        if (nameBytes < 2 || nameBytes > 64 || Little(entries, at + 0x42, 1) != 2) continue;
        const QString entryName = QString::fromUtf16(
            reinterpret_cast<const char16_t*>(entries.constData() + at), nameBytes / 2 - 1);
        if (entryName.compare(name, Qt::CaseInsensitive) != 0) continue;
        if (Little(entries, at + 0x78, 4) < cutoff) return std::nullopt;
        return Sector(Little(entries, at + 0x74, 4));
      }
      if (m_fat[sector] == kEndOfChain) break;
    }
    return std::nullopt;
  }

 private:
  QByteArray Sector(uint32_t index) {
    if (!m_file.seek((static_cast<qint64>(index) + 1) * m_sectorSize)) return {};
    return m_file.read(m_sectorSize);
  }

  QFile& m_file;
  QByteArray m_header;
  int m_sectorSize = 512;
  std::vector<uint32_t> m_fat;
};

// The encryption the file-password record names: XOR, or RC4 in the version its header gives.
XlsEncryption FromFilePass(const QByteArray& stream, qsizetype body, uint16_t length) {
  if (length < 2 || body + length > stream.size()) return XlsEncryption::kUnknown;
  const uint32_t type = Little(stream, body, 2);
  if (type == 0) return XlsEncryption::kXor;
  if (type != 1 || length < 6) return XlsEncryption::kUnknown;
  const uint32_t major = Little(stream, body + 2, 2);
  if (major == 1) return XlsEncryption::kRc4;
  if (major >= 2 && major <= 4) return XlsEncryption::kRc4CryptoApi;
  return XlsEncryption::kUnknown;
}

}  // namespace

XlsEncryption XlsEncryptionOf(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return XlsEncryption::kNone;
  CompoundFile compound(file);
  if (!compound.Open()) return XlsEncryption::kNone;
  const std::optional<QByteArray> stream = compound.StreamStart(QStringLiteral("Workbook"));
  if (!stream || stream->size() < 4 || Little(*stream, 0, 2) != kBofRecord) return XlsEncryption::kNone;
  qsizetype at = 0;
  for (int record = 0; record < kRecordsBeforeFilePass && at + 4 <= stream->size(); ++record) {
    const auto type = static_cast<uint16_t>(Little(*stream, at, 2));
    const auto length = static_cast<uint16_t>(Little(*stream, at + 2, 2));
    if (type == kFilePassRecord) return FromFilePass(*stream, at + 4, length);
    at += 4 + length;
  }
  return XlsEncryption::kNone;
}
