/*
 * Converts file names between raw bytes and QString without losing bytes that are not UTF-8, and
 * makes links and publishes finished files under such names. SequenceLength decides which bytes
 * decode as text, and IsKeptByteAt finds the others again when a name is encoded, shown or tested.
 * PublishFile tries a rename first and goes through CopyBeside only across file systems, ending
 * with a second rename. System failures travel in errno, which SystemReason turns into text, so it
 * has to be read before another call changes it.
 */
#include "platform/byte_file_names.h"

#include "platform/no_replace_rename.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr char16_t kKeptByteBase = 0xDC80;

QString SystemReason() {
  return QString::fromLocal8Bit(std::strerror(errno));
}

// The length of the valid UTF-8 sequence at bytes[i], or 0.
int SequenceLength(const QByteArray& bytes, qsizetype i) {
  const auto byte = [&](qsizetype k) { return static_cast<unsigned char>(bytes[k]); };
  const unsigned char lead = byte(i);
  int length = 0;
  char32_t value = 0;
  if (lead < 0x80) return 1;
  // 0xC0 and 0xC1 are left out because they could only begin an overlong form of an ASCII
  // character.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
  } else {
    return 0;
  }
  if (i + length > bytes.size()) return 0;
  for (int k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
    value = (value << 6) | (byte(i + k) & 0x3F);
  }
  const bool overlong = (length == 3 && value < 0x800) || (length == 4 && value < 0x10000);
  // ED B2 80 would come out as U+DC80, the very mark of a kept byte 0x80, and encode back as one
  // byte instead of three. Refusing it keeps its three bytes one by one.
  const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
  return overlong || surrogate || value > 0x10FFFF ? 0 : length;
}

// A kept byte is a lone surrogate U+DC80..U+DCFF. The second half of a surrogate pair (a
// character past U+FFFF, such as most emoji) may fall in that range too, but it always
// follows its first half, which no kept byte does.
bool IsKeptByteAt(const QString& name, qsizetype i) {
  const char16_t c = name[i].unicode();
  if (c < kKeptByteBase || c > kKeptByteBase + 0x7F) return false;
  return i == 0 || !name[i - 1].isHighSurrogate();
}

QString CopyBeside(int from, const QByteArray& target, QByteArray& partName) {
  const qsizetype slash = target.lastIndexOf('/');
  // The part file shares the target's folder so that the later rename stays within one file
  // system.
  partName = (slash < 0 ? QByteArray() : target.left(slash + 1)) + ".gridscribe-XXXXXX.part";
  // The 5 is the length of ".part", which must follow the six X's; mkostemps writes the name it
  // chose into partName.
  const int to = mkostemps(partName.data(), 5, O_CLOEXEC);
  if (to < 0) return QStringLiteral("cannot write beside %1: %2").arg(DecodeFileName(target), SystemReason());
  char buffer[65536];
  ssize_t got = 0;
  bool written = true;
  while (written && (got = read(from, buffer, sizeof buffer)) > 0) written = write(to, buffer, got) == got;
  const bool synced = written && got == 0 && fsync(to) == 0;
  // Taken before close and unlink, which may set errno themselves.
  const QString reason = SystemReason();
  const bool closed = close(to) == 0;
  if (synced && closed) return {};
  unlink(partName.constData());
  return QStringLiteral("cannot write %1: %2").arg(DecodeFileName(target), reason);
}

}  // namespace

QString DecodeFileName(const QByteArray& bytes) {
  QString name;
  qsizetype i = 0;
  while (i < bytes.size()) {
    const int length = SequenceLength(bytes, i);
    if (length == 0) {
      // Only bytes from 0x80 up get here, since ASCII has length 1, so the result lies in
      // U+DC80..U+DCFF: 0xE9 becomes U+DCE9.
      name += QChar(char16_t(kKeptByteBase + (static_cast<unsigned char>(bytes[i]) - 0x80)));
      ++i;
      continue;
    }
    name += QString::fromUtf8(bytes.constData() + i, length);
    i += length;
  }
  return name;
}

QStringList DecodeArguments(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << DecodeFileName(QByteArray(argv[i]));
  return arguments;
}

QByteArray EncodeFileName(const QString& name) {
  QByteArray bytes;
  qsizetype start = 0;
  // Runs one step past the end so that the text after the last kept byte is flushed too. For "a",
  // U+DCFF, "b" it adds "a" and 0xFF at i = 1, then "b" at i = 3.
  for (qsizetype i = 0; i <= name.size(); ++i) {
    if (i < name.size() && !IsKeptByteAt(name, i)) continue;
    bytes += QStringView(name).mid(start, i - start).toUtf8();
    if (i < name.size()) bytes += static_cast<char>(name[i].unicode() - kKeptByteBase + 0x80);
    start = i + 1;
  }
  return bytes;
}

bool QtCanName(const QString& name) {
  for (qsizetype i = 0; i < name.size(); ++i) {
    if (IsKeptByteAt(name, i)) return false;
  }
  return true;
}

QString ShownFileName(const QString& name) {
  QString shown;
  for (qsizetype i = 0; i < name.size(); ++i) {
    if (IsKeptByteAt(name, i))
      shown += QStringLiteral("\\x%1").arg(name[i].unicode() - kKeptByteBase + 0x80, 2, 16, QLatin1Char('0'));
    else
      shown += name[i];
  }
  return shown;
}

QString LinkUnder(const QString& alias, const QString& target) {
  // A relative target is stored as given, so the system resolves it from alias's folder, not from
  // the working directory.
  if (symlink(EncodeFileName(target).constData(), QFile::encodeName(alias).constData()) == 0) return {};
  return QStringLiteral("cannot make a link to %1: %2").arg(target, SystemReason());
}

bool NameExists(const QString& name) {
  struct stat info {};
  return lstat(EncodeFileName(name).constData(), &info) == 0;
}

namespace {

QString ExistsReason(const QString& target) {
  return QStringLiteral("%1 exists; use -r to replace it").arg(target);
}

// Puts from in to's place: replacing only with replace, else never (a file that appeared
// meanwhile stays). 0 or the errno.
int MoveInPlace(const QByteArray& from, const QByteArray& to, bool replace) {
  if (!replace) return RenameWithoutReplacing(from, to);
  return rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

}  // namespace

QString PublishFile(const QString& source, const QString& target, bool replace) {
  const QByteArray from = QFile::encodeName(source);
  const QByteArray to = EncodeFileName(target);
  // An early answer only: a file can still appear after this check, and MoveInPlace is what
  // refuses it then.
  if (!replace && NameExists(target)) {
    unlink(from.constData());
    return ExistsReason(target);
  }
  int error = MoveInPlace(from, to, replace);
  if (error == 0) return {};
  // EXDEV means the two names are on different file systems, the one failure that copying can get
  // round.
  if (error != EXDEV) {
    unlink(from.constData());
    if (error == EEXIST) return ExistsReason(target);
    // Put back because unlink may have changed errno, and SystemReason reads it from there.
    errno = error;
    return QStringLiteral("cannot write %1: %2").arg(target, SystemReason());
  }
  const int in = open(from.constData(), O_RDONLY | O_CLOEXEC);
  QByteArray part;
  QString reason = in < 0 ? SystemReason() : CopyBeside(in, to, part);
  if (in >= 0) close(in);
  unlink(from.constData());
  if (!reason.isEmpty()) return reason;
  error = MoveInPlace(part, to, replace);
  if (error == 0) return {};
  unlink(part.constData());
  if (error == EEXIST) return ExistsReason(target);
  errno = error;
  return QStringLiteral("cannot write %1: %2").arg(target, SystemReason());
}

}  // namespace platform
