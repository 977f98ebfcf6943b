#pragma once
#include "platform/message_box.h"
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

// Answers every message box with OK and keeps what was asked, while it lives.
class MessageRecorder {
 public:
  MessageRecorder() {
    platform::SetMessageScript([this](const platform::MessageRequest& request) {
      messages.push_back(request);
      return platform::MessageAnswer::Ok;
    });
  }
  ~MessageRecorder() { platform::SetMessageScript({}); }
  MessageRecorder(const MessageRecorder&) = delete;
  MessageRecorder& operator=(const MessageRecorder&) = delete;

  std::vector<platform::MessageRequest> messages;
};
