#include "app/command_line_feedback.h"

#include "platform/desktop_open.h"
#include "platform/message_box.h"
#include "platform/stop_signals.h"

#include <QFileInfo>

#include <cstdio>
#include <unistd.h>

CommandLineFeedback::CommandLineFeedback() : m_terminal(isatty(STDERR_FILENO) == 1) {
  m_started.start();
}

CommandLineFeedback::~CommandLineFeedback() {
  EndProgressLine();
}

void CommandLineFeedback::EndProgressLine() {
  if (!m_progressShown) return;
  std::fputs("\n", stderr);
  m_progressShown = false;
}

void CommandLineFeedback::SetPhase(const QString& workbookPath, const QString& phase) {
  if (!m_terminal) return;
  const QByteArray name = QFileInfo(workbookPath).fileName().toUtf8();
  const QByteArray position = m_position.isEmpty() ? QByteArray() : m_position.toUtf8() + ' ';
  std::fprintf(stderr, "\r\033[K%s%s %s ... %llds", position.constData(), phase.toUtf8().constData(),
               name.constData(), static_cast<long long>(m_started.elapsed() / 1000));
  std::fflush(stderr);
  m_progressShown = true;
}

const std::atomic<bool>* CommandLineFeedback::StopFlag() const {
  return platform::StopSignalFlag();
}

platform::MessageAnswer CommandLineFeedback::Ask(const platform::MessageRequest& request) {
  EndProgressLine();
  return platform::ShowMessage(nullptr, request.caption, request.text, request.buttons, request.icon);
}

void CommandLineFeedback::ReportFailure(const QString& workbookPath, const QString& reason) {
  EndProgressLine();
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
