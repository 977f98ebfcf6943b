#include "zip_archive.h"

namespace {

quint32 Crc32(const QByteArray& data) {
  quint32 crc = 0xFFFFFFFFu;
  for (char c : data) {
    crc ^= static_cast<quint8>(c);
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void Append16(QByteArray& out, quint16 value) {
  out.append(static_cast<char>(value & 0xFF)).append(static_cast<char>(value >> 8));
}

void Append32(QByteArray& out, quint32 value) {
  Append16(out, static_cast<quint16>(value & 0xFFFF));
  Append16(out, static_cast<quint16>(value >> 16));
}

constexpr quint16 kTime = 0;
constexpr quint16 kDate = (44 << 9) | (1 << 5) | 1;  // 2024-01-01

// The fields a local header and a central entry share: version, flags, method, date,
// CRC and sizes.
void AppendCommon(QByteArray& out, const QByteArray& content) {
  for (quint16 v : {quint16(0), quint16(0), kTime, kDate}) Append16(out, v);
  for (quint32 v : {Crc32(content), quint32(content.size()), quint32(content.size())}) Append32(out, v);
}

}  // namespace

QByteArray StoredZip(const QList<QPair<QByteArray, QByteArray>>& entries) {
  QByteArray zip;
  QByteArray central;
  for (const auto& [name, content] : entries) {
    const auto offset = static_cast<quint32>(zip.size());
    Append32(zip, 0x04034b50);
    Append16(zip, 10);
    AppendCommon(zip, content);
    Append16(zip, static_cast<quint16>(name.size()));
    Append16(zip, 0);
    zip.append(name).append(content);
    Append32(central, 0x02014b50);
    Append16(central, 20);
    Append16(central, 10);
    AppendCommon(central, content);
    for (quint16 v : {quint16(name.size()), quint16(0), quint16(0), quint16(0), quint16(0)})
      Append16(central, v);
    Append32(central, 0);
    Append32(central, offset);
    central.append(name);
  }
  const auto centralOffset = static_cast<quint32>(zip.size());
  zip.append(central);
  Append32(zip, 0x06054b50);
  const auto count = static_cast<quint16>(entries.size());
  for (quint16 v : {quint16(0), quint16(0), count, count}) Append16(zip, v);
  Append32(zip, static_cast<quint32>(central.size()));
  Append32(zip, centralOffset);
  Append16(zip, 0);
  return zip;
}
