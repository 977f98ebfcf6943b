#pragma once
#include <QString>
#include <QStringList>

namespace platform {

// Runs program in place of this process with the arguments (element 0 included), each
// encoded back to its bytes. Returns only when that failed, with the reason.
QString ReplaceProcess(const QString& program, const QStringList& arguments);

}  // namespace platform
