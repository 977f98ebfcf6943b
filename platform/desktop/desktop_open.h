#pragma once
#include <QString>

namespace platform {

// Opens a folder, a file or a web address with the desktop's default handler, as the
// shell's "open" verb does. A text that starts with '/' or has no URL scheme is a
// local path (a relative one is taken from the current folder). Returns whether the
// desktop accepted the request; without a GUI application object nothing is opened.
bool OpenWithDesktop(const QString& pathOrUrl);

}  // namespace platform
