#include "app/command_line_feedback.h"

#include "platform/desktop_open.h"
#include "platform/message_box.h"

#include <cstdio>

platform::MessageAnswer CommandLineFeedback::Ask(const platform::MessageRequest& request) {
  return platform::ShowMessage(nullptr, request.caption, request.text, request.buttons, request.icon);
}

void CommandLineFeedback::ReportFailure(const QString& workbookPath, const QString& reason) {
  const QByteArray text = reason.toUtf8();
  if (workbookPath.isEmpty()) {
    std::fprintf(stderr, "gridscribe: %s\n", text.constData());
  } else {
    std::fprintf(stderr, "gridscribe: %s: %s\n", workbookPath.toUtf8().constData(), text.constData());
  }
  std::fflush(stderr);
}

void CommandLineFeedback::OpenInDesktop(const QString& pathOrUrl) {
  if (platform::HasDisplay()) platform::OpenWithDesktop(pathOrUrl);
}
