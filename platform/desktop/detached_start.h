#pragma once
#include <QStringList>

namespace platform {

// Starts arguments[0] with the other elements as its arguments, detached, with its
// standard channels on the null device. No shell sees the arguments. Returns whether
// the program was started; an empty list or program starts nothing.
bool StartDetached(const QStringList& arguments);

}  // namespace platform
