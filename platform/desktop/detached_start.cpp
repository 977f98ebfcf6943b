#include "platform/desktop/detached_start.h"

#include <QProcess>

namespace platform {

bool StartDetached(const QStringList& arguments) {
  if (arguments.isEmpty() || arguments.first().isEmpty()) return false;
  QProcess process;
  process.setProgram(arguments.first());
  process.setArguments(arguments.mid(1));
  // A detached program must not write into a terminal or wait on the caller's input.
  process.setStandardInputFile(QProcess::nullDevice());
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  return process.startDetached();
}

}  // namespace platform
