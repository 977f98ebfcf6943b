#pragma once
#include "engine/engine_notify.h"
#include "tests/settings/temp_home.h"

#include <QByteArray>
#include <QString>

#include <vector>

// Points the driver package's configuration (prnconf.ini in the temporary system
// folder) at an engine library, with an empty search path: the system's engine
// library finds its own resources.
inline void InstallEngine(const TempHome& home, const QString& library) {
  home.WriteFile(QStringLiteral("system/prnconf.ini"),
                 "[PRNCONFDriver]\nDLL=" + library.toUtf8() + "\nLIB=\n");
}

// One page of text in two fonts.
inline QByteArray OnePagePostScript() {
  return "%!PS-Adobe-3.0\n%%Pages: 1\n%%EndComments\n%%Page: 1 1\n"
         "/Times-Roman findfont 18 scalefont setfont 72 720 moveto (Gridscribe engine test) show\n"
         "/Courier findfont 12 scalefont setfont 72 690 moveto (0123456789) show\nshowpage\n%%EOF\n";
}

// Keeps the engine's notices: the engine shows nothing itself, it hands them on.
class MessageRecorder {
 public:
  EngineNotify Notify() {
    return [this](const platform::MessageRequest& request) { messages.push_back(request); };
  }

  std::vector<platform::MessageRequest> messages;
};
