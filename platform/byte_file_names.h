#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// File names are bytes on Linux, and not every byte string is UTF-8. Qt's own file names
// are UTF-8 only (a stray byte becomes U+FFFD and the file is lost), so a name from the
// command line is decoded here with each byte that is not part of valid UTF-8 kept as a
// lone surrogate (U+DC80 + the byte), and encoded back to the very same bytes.
namespace platform {

QString DecodeFileName(const QByteArray& bytes);
QByteArray EncodeFileName(const QString& name);

// The program's arguments (element 0 included), each decoded as a file name.
QStringList DecodeArguments(int argc, char** argv);

// True when Qt's own file functions reach the file of that name (no kept bytes in it).
bool QtCanName(const QString& name);

// The name to show in messages and logs: each kept byte as \xNN.
QString ShownFileName(const QString& name);

// True when a file (or a link, even a dangling one) of that name exists.
bool NameExists(const QString& name);

// The reasons below hold names as they are (kept bytes and all): whoever shows them escapes
// them (ShownFileName, or the log's escaping).

// Makes alias (a name Qt can use) a symbolic link to target (any name); gives "" or why not.
QString LinkUnder(const QString& alias, const QString& target);

// Moves the finished file source (a name Qt can use) to target (any name): renamed when
// both are on one file system, else copied beside target first, synced and renamed over
// it, so target is whole or untouched. An existing target is replaced only with replace;
// without it, one that appears meanwhile is never replaced either.
// Gives "" or why not; source is removed either way.
QString PublishFile(const QString& source, const QString& target, bool replace);

}  // namespace platform
