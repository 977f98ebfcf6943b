#include "engine/distil_protocol.h"

#include <QDir>
#include <QList>
#include <QThread>

namespace distil {

QByteArray EncodeHello(const Hello& hello) {
  QByteArray payload = QByteArray::number(static_cast<int>(hello.state));
  payload.append('\0').append(hello.dllPath.toUtf8()).append('\0').append(hello.libPath.toUtf8());
  return payload;
}

bool DecodeHello(const QByteArray& payload, Hello& hello) {
  const QList<QByteArray> fields = payload.split('\0');
  if (fields.size() != 3) return false;
  bool number = false;
  const int state = fields[0].toInt(&number);
  if (!number || state < 0 || state > static_cast<int>(LibraryState::Bound)) return false;
  hello.state = static_cast<LibraryState>(state);
  hello.dllPath = QString::fromUtf8(fields[1]);
  hello.libPath = QString::fromUtf8(fields[2]);
  return true;
}

QByteArray EncodeArguments(const std::vector<std::string>& arguments) {
  QByteArray payload;
  for (const std::string& argument : arguments)
    payload.append(argument.data(), static_cast<qsizetype>(argument.size())).append('\0');
  return payload;
}

std::vector<std::string> DecodeArguments(const QByteArray& payload) {
  std::vector<std::string> arguments;
  qsizetype start = 0;
  for (qsizetype end = payload.indexOf('\0'); end >= 0; end = payload.indexOf('\0', start)) {
    arguments.emplace_back(payload.constData() + start, static_cast<std::size_t>(end - start));
    start = end + 1;
  }
  return arguments;
}

QByteArray EncodeCode(int code) {
  return QByteArray::number(code);
}

bool DecodeCode(const QByteArray& payload, int& code) {
  bool number = false;
  code = payload.toInt(&number);
  return number;
}

}  // namespace distil

namespace distil {

void ClearScratch(const QString& folder, bool removeFolder) {
  if (folder.isEmpty()) return;
  // The engine may still be making a file while the program ends: once the folder is gone it
  // can make none there, so the folder is emptied until it can be removed.
  constexpr int kAttempts = 50;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    QDir dir(folder);
    if (!dir.exists()) return;
    // Between jobs only the engine's own files go; a folder to be removed is emptied whole.
    const QStringList pattern = removeFolder ? QStringList() : QStringList{QStringLiteral("gs_*")};
    for (const QString& name : dir.entryList(pattern, QDir::Files | QDir::System | QDir::Hidden))
      dir.remove(name);
    if (!removeFolder || QDir().rmdir(folder)) return;
    QThread::msleep(10);
  }
}

}  // namespace distil
