#pragma once
#include <QString>

namespace platform {

// The Exec value of the desktop entry that the desktop opens the MIME type with
// ("x-scheme-handler/http" for web addresses, "text/html" for web pages), as
// `xdg-mime query default` names it. String escapes are resolved; quoting and field
// codes are left for the caller. "" when nothing is registered, the entry cannot be
// read, or it runs in a terminal (a detached start has none).
QString DefaultHandlerExec(const QString& mimeType);

}  // namespace platform
