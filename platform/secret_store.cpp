/*
 * Seals and opens short texts with libsodium under a key loaded afresh from its file for each
 * call. Both public functions go through LoadKey, which accepts a key only from ReadKeyFile;
 * sealing may create a missing key file, opening may not, since a new key could not open old data.
 * The key lives in a KeyHolder, so each return path wipes it.
 */
#include "platform/secret_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sodium.h>

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

// Wipes the key from memory however the function using it ends.
struct KeyHolder {
  KeyHolder() = default;
  KeyHolder(const KeyHolder&) = delete;  // one copy of the key in memory
  KeyHolder& operator=(const KeyHolder&) = delete;
  ~KeyHolder() { sodium_memzero(key.data(), key.size()); }

  Key key{};
};

// sodium_init gives 1 when the library was already initialised, so only a negative result is a
// failure. The static runs it once, even with several threads calling.
bool SodiumReady() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

// write may take fewer bytes than asked, so the loop moves on by what was taken and repeats a call
// that a signal interrupted.
bool WriteAll(int fd, const unsigned char* data, size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

// Only a regular file of this user, closed to everyone else, holding exactly one
// key, is trusted; a link in its place is refused (O_NOFOLLOW).
bool ReadKeyFile(const QByteArray& path, Key& key) {
  const int fd = open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  // The checks use the open descriptor, not the path, so the file examined is the very file read,
  // even if the name is changed meanwhile.
  bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() &&
            (info.st_mode & 077) == 0 && info.st_size == static_cast<off_t>(key.size());
  ok = ok && read(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size());
  close(fd);
  return ok;
}

// A fresh key is written to a private temporary file and published by link(),
// which fails when another process got there first: then that key is used.
bool CreateKeyFile(const QByteArray& path) {
  QDir().mkpath(QFileInfo(QFile::decodeName(path)).absolutePath());
  // The process id keeps the staging files of two processes apart. A leftover with the same name
  // is removed first, because O_EXCL would fail on it.
  const QByteArray staging = path + ".new" + QByteArray::number(getpid());
  unlink(staging.constData());
  const int fd = open(staging.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  KeyHolder fresh;
  crypto_secretbox_keygen(fresh.key.data());
  // The key must be complete and flushed before link gives it its final name, so that no other
  // process finds a partial key there.
  const bool written = WriteAll(fd, fresh.key.data(), fresh.key.size()) && fsync(fd) == 0;
  close(fd);
  const bool published = written && (link(staging.constData(), path.constData()) == 0 || errno == EEXIST);
  unlink(staging.constData());
  return published;
}

bool LoadKey(const QString& keyFilePath, bool createMissing, Key& key) {
  if (!SodiumReady() || keyFilePath.isEmpty()) return false;
  const QByteArray path = QFile::encodeName(keyFilePath);
  if (ReadKeyFile(path, key)) return true;
  struct stat info {};
  // A key file that exists but was refused also ends here: a new key in its place would make
  // everything sealed under the old one unreadable.
  if (!createMissing || lstat(path.constData(), &info) == 0) return false;  // never replace a file
  // The key is read back from the file because another process may have published its own first.
  return CreateKeyFile(path) && ReadKeyFile(path, key);
}

}  // namespace

std::optional<QByteArray> ProtectText(const QString& keyFilePath, const QString& text) {
  KeyHolder holder;
  if (!LoadKey(keyFilePath, true, holder.key)) return std::nullopt;
  QByteArray plain = text.toUtf8();
  // Nonce, authentication tag and ciphertext lie in one buffer: 24 + 16 + 8 = 48 bytes for an
  // 8-byte text.
  QByteArray sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
  auto* nonce = reinterpret_cast<unsigned char*>(sealed.data());
  // A nonce must not repeat under one key. A random one for each call also makes equal texts give
  // different results.
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                        reinterpret_cast<const unsigned char*>(plain.constData()),
                        static_cast<unsigned long long>(plain.size()), nonce, holder.key.data());
  sodium_memzero(plain.data(), static_cast<size_t>(plain.size()));
  return sealed;
}

std::optional<QString> UnprotectText(const QString& keyFilePath, const QByteArray& data) {
  constexpr qsizetype kOverhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
  // Shorter data cannot hold a nonce and a tag, and would make the size of plain negative. Exactly
  // 40 bytes open to an empty text.
  if (data.size() < kOverhead) return std::nullopt;
  KeyHolder holder;
  if (!LoadKey(keyFilePath, false, holder.key)) return std::nullopt;
  const auto* nonce = reinterpret_cast<const unsigned char*>(data.constData());
  QByteArray plain(data.size() - kOverhead, '\0');
  const int opened = crypto_secretbox_open_easy(
      reinterpret_cast<unsigned char*>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
      static_cast<unsigned long long>(data.size() - crypto_secretbox_NONCEBYTES), nonce, holder.key.data());
  if (opened != 0) return std::nullopt;
  const QString text = QString::fromUtf8(plain);
  sodium_memzero(plain.data(), static_cast<size_t>(plain.size()));
  return text;
}

}  // namespace platform
