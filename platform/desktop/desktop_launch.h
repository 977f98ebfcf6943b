#pragma once
#include <QString>

#include <functional>

namespace platform {

// Opens a local file or folder with the desktop's opener (xdg-open, found on PATH), as a
// child that this process reaps when it ends, however long the viewer it runs stays open.
// Its standard error stays ours. When it ends saying it could not open the path, `failed`
// is called on the GUI thread. False, calling nothing, when no opener could be started at
// all. GUI thread only.
bool OpenLocalWithDesktop(const QString& path, std::function<void()> failed);

}  // namespace platform
