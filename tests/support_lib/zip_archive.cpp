/*
 * Builds zip archives in memory. Both public functions turn their input into a list of Packed
 * entries, stored ones as they are and repeated ones through a Deflater, and Archive lays that
 * list out in one pass. Each local header and its data go straight to the output while the
 * matching central records collect in a second buffer, appended at the end with the closing
 * record. CRC and sizes are known before a header is written, so none has to be patched.
 */
#include "zip_archive.h"

#include <zlib.h>

#include <algorithm>

namespace {

// Low byte first, as zip wants it on any host; Append32 keeps that order by halves, so 0x04034b50
// comes out as 50 4b 03 04.
void Append16(QByteArray& out, quint16 value) {
  out.append(static_cast<char>(value & 0xFF)).append(static_cast<char>(value >> 8));
}

void Append32(QByteArray& out, quint32 value) {
  Append16(out, static_cast<quint16>(value & 0xFFFF));
  Append16(out, static_cast<quint16>(value >> 16));
}

constexpr quint16 kTime = 0;
// The year counts from 1980, so 44 is 2024; the month starts at bit 5 and the day fills the low
// five bits.
constexpr quint16 kDate = (44 << 9) | (1 << 5) | 1;  // 2024-01-01
constexpr quint16 kStored = 0;
constexpr quint16 kDeflated = 8;

// One entry as the archive holds it.
struct Packed {
  QByteArray name;
  QByteArray data;
  quint16 method = kStored;
  quint32 crc = 0;
  quint32 size = 0;  // uncompressed
};

// Passing the previous result as crc continues the sum over the next piece; 0 starts a new one.
quint32 Crc(const QByteArray& data, quint32 crc = 0) {
  return static_cast<quint32>(
      crc32(crc, reinterpret_cast<const Bytef*>(data.constData()), static_cast<uInt>(data.size())));
}

// The fields a local header and a central entry share: flags, method, date, CRC and sizes.
void AppendCommon(QByteArray& out, const Packed& entry) {
  // The flags stay 0: the sizes stand in the header itself and no data descriptor follows the
  // data.
  for (quint16 v : {quint16(0), entry.method, kTime, kDate}) Append16(out, v);
  for (quint32 v : {entry.crc, quint32(entry.data.size()), entry.size}) Append32(out, v);
}

QByteArray Archive(const QList<Packed>& entries) {
  QByteArray zip;
  QByteArray central;
  for (const Packed& entry : entries) {
    // Taken before the local header is appended, because the central record must point at that
    // header's first byte.
    const auto offset = static_cast<quint32>(zip.size());
    const quint16 version = entry.method == kStored ? 10 : 20;
    Append32(zip, 0x04034b50);
    Append16(zip, version);
    AppendCommon(zip, entry);
    Append16(zip, static_cast<quint16>(entry.name.size()));
    Append16(zip, 0);
    zip.append(entry.name).append(entry.data);
    Append32(central, 0x02014b50);
    Append16(central, 20);
    Append16(central, version);
    AppendCommon(central, entry);
    // Name length, then none of extra field, comment, disk number or internal attributes.
    for (quint16 v : {quint16(entry.name.size()), quint16(0), quint16(0), quint16(0), quint16(0)})
      Append16(central, v);
    Append32(central, 0);
    Append32(central, offset);
    central.append(entry.name);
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

Packed Stored(const QByteArray& name, const QByteArray& content) {
  return {name, content, kStored, Crc(content), static_cast<quint32>(content.size())};
}

// Deflates the pieces as they come (raw deflate, as zip holds it).
class Deflater {
 public:
  // Negative window bits select raw deflate, without the zlib header and checksum; the zip headers
  // carry the CRC instead.
  Deflater() { deflateInit2(&stream_, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY); }
  ~Deflater() { deflateEnd(&stream_); }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  void Add(const QByteArray& piece, bool last = false) {
    crc_ = Crc(piece, crc_);
    size_ += static_cast<quint32>(piece.size());
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.constData()));
    stream_.avail_in = static_cast<uInt>(piece.size());
    char buffer[1 << 16];
    // A completely filled buffer may mean that more output is waiting, so deflate is called again
    // until it leaves some room. The last piece must be passed with last set, or the stream stays
    // unfinished when Take reads it.
    do {
      stream_.next_out = reinterpret_cast<Bytef*>(buffer);
      stream_.avail_out = sizeof buffer;
      deflate(&stream_, last ? Z_FINISH : Z_NO_FLUSH);
      out_.append(buffer, static_cast<qsizetype>(sizeof buffer - stream_.avail_out));
    } while (stream_.avail_out == 0);
  }
  Packed Take(const QByteArray& name) { return {name, out_, kDeflated, crc_, size_}; }

 private:
  z_stream stream_{};
  QByteArray out_;
  quint32 crc_ = 0;
  quint32 size_ = 0;
};

Packed Repeated(const RepeatedEntry& entry) {
  Deflater deflater;
  deflater.Add(entry.head);
  // Many copies at once, so that the compressor is not called once per copy.
  constexpr qint64 kPerPiece = 4096;
  const QByteArray piece = entry.body.repeated(static_cast<qsizetype>(std::min(entry.count, kPerPiece)));
  // A count of 10000 gives two full pieces of 4096 copies and then one of 1808; a count of 0
  // leaves just head and tail.
  qint64 left = entry.count;
  for (; left >= kPerPiece; left -= kPerPiece) deflater.Add(piece);
  deflater.Add(entry.body.repeated(static_cast<qsizetype>(left)));
  deflater.Add(entry.tail, true);
  return deflater.Take(entry.name);
}

}  // namespace

QByteArray StoredZip(const QList<QPair<QByteArray, QByteArray>>& entries) {
  return ZipWithRepeats(entries, {});
}

QByteArray ZipWithRepeats(const QList<QPair<QByteArray, QByteArray>>& stored,
                          const QList<RepeatedEntry>& repeated) {
  QList<Packed> packed;
  for (const auto& [name, content] : stored) packed << Stored(name, content);
  for (const RepeatedEntry& entry : repeated) packed << Repeated(entry);
  return Archive(packed);
}
