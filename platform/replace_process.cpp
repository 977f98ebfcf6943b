/*
 * Builds the null-terminated pointer array that execv needs and replaces the process image; code
 * after execv runs only when that call failed.
 */
#include "platform/replace_process.h"

#include "platform/byte_file_names.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace platform {

QString ReplaceProcess(const QString& program, const QStringList& arguments) {
  std::vector<QByteArray> encoded;
  encoded.reserve(static_cast<size_t>(arguments.size()));
  for (const QString& argument : arguments) encoded.push_back(EncodeFileName(argument));
  std::vector<char*> argv;
  argv.reserve(encoded.size() + 1);
  // These pointers lead into the buffers of encoded, so it must stay alive and unchanged until
  // execv.
  for (QByteArray& argument : encoded) argv.push_back(argument.data());
  argv.push_back(nullptr);
  execv(EncodeFileName(program).constData(), argv.data());
  return QString::fromLocal8Bit(std::strerror(errno));
}

}  // namespace platform
