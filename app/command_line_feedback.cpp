#include "app/command_line_feedback.h"

#include "app/command_line_results.h"
#include "platform/stop_signals.h"
#include "support/escaped_text.h"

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
  const QString shown = m_shown.value(workbookPath, workbookPath);
  const QByteArray name = EscapedText(shown.mid(shown.lastIndexOf(u'/') + 1)).toUtf8();
  const QByteArray position = m_position.isEmpty() ? QByteArray() : m_position.toUtf8() + ' ';
  std::fprintf(stderr, "\r\033[K%s%s %s ... %llds", position.constData(), phase.toUtf8().constData(),
               name.constData(), static_cast<long long>(m_started.elapsed() / 1000));
  std::fflush(stderr);
  m_progressShown = true;
}

const std::atomic<bool>* CommandLineFeedback::StopFlag() const {
  return platform::StopSignalFlag();
}

// Nobody can click: the text goes to standard error and the safe answer is taken.
platform::MessageAnswer CommandLineFeedback::Ask(const platform::MessageRequest& request) {
  EndProgressLine();
  std::fprintf(stderr, "%s\n", request.text.toUtf8().constData());
  std::fflush(stderr);
  return platform::SafeAnswer(request.buttons);
}

void CommandLineFeedback::ReportStartFailure(const QString& source, const QString& message) {
  (void)source;
  ReportFailure(QString(), QStringLiteral("the spreadsheet application could not be started: ") + message);
}

bool CommandLineFeedback::ConfirmReplace(const QString& pdfPath, QString& keptReason) {
  keptReason = QStringLiteral("%1 exists; use -r to replace it").arg(pdfPath);
  return false;
}

void CommandLineFeedback::ReportResult(const WorkbookResult& result) {
  EndProgressLine();
  if (m_results) m_results->Add(result);
}

void CommandLineFeedback::ReportNote(const QString& workbookPath, const QString& note) {
  ReportFailure(workbookPath, note);  // the same line: the name, then what happened
}

// Names and reasons (which often hold names) are escaped: standard error is usually a
// terminal, and a name must not be able to act on it or split the line.
void CommandLineFeedback::ReportFailure(const QString& workbookPath, const QString& reason) {
  EndProgressLine();
  const QByteArray text = EscapedText(reason).toUtf8();
  if (workbookPath.isEmpty()) {
    std::fprintf(stderr, "gridscribe: %s\n", text.constData());
  } else {
    std::fprintf(stderr, "gridscribe: %s: %s\n",
                 EscapedText(m_shown.value(workbookPath, workbookPath)).toUtf8().constData(),
                 text.constData());
  }
  std::fflush(stderr);
}
