#include "batch/window_feedback.h"

#include "platform/desktop_open.h"
#include "platform/message_box.h"
#include "support/web_links.h"

#include <QMetaObject>
#include <QThread>
#include <QUrl>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

namespace {

// An answer handed from the GUI thread to a waiting worker. Shared, so that a question
// still queued after the worker gave up answers into nothing. The stop flag is read only
// while the worker still waits: it belongs to the run, which ends after the worker.
class PendingAnswer {
 public:
  explicit PendingAnswer(const std::atomic<bool>* stop) : m_stop(stop) {}

  // Whether the question is still worth showing: the worker waits and no stop was asked.
  bool Wanted() {
    std::lock_guard<std::mutex> guard(m_lock);
    return !m_over && !(m_stop && m_stop->load());
  }

  void Give(platform::MessageAnswer answer) {
    {
      std::lock_guard<std::mutex> guard(m_lock);
      m_answer = answer;
    }
    m_ready.notify_all();
  }

  // Waits for the answer; gives up with nothing once stop is set.
  std::optional<platform::MessageAnswer> Wait() {
    std::unique_lock<std::mutex> guard(m_lock);
    while (!m_answer && !(m_stop && m_stop->load())) m_ready.wait_for(guard, std::chrono::milliseconds(50));
    m_over = true;
    return m_answer;
  }

 private:
  std::mutex m_lock;
  std::condition_variable m_ready;
  const std::atomic<bool>* m_stop;
  bool m_over = false;
  std::optional<platform::MessageAnswer> m_answer;
};

}  // namespace

CWindowFeedback::CWindowFeedback(QWidget* owner) : QObject(owner), m_owner(owner) {}

platform::MessageAnswer CWindowFeedback::AskOnGuiThread(const platform::MessageRequest& request) {
  return platform::ShowMessage(m_owner.data(), request.caption, request.text, request.buttons, request.icon);
}

platform::MessageAnswer CWindowFeedback::Ask(const platform::MessageRequest& request) {
  if (QThread::currentThread() == thread()) return AskOnGuiThread(request);
  const std::atomic<bool>* stop = m_stop.load();
  if (stop && stop->load()) return platform::SafeAnswer(request.buttons);
  auto pending = std::make_shared<PendingAnswer>(stop);
  QMetaObject::invokeMethod(
      this,
      [this, request, pending] {
        if (pending->Wanted()) pending->Give(AskOnGuiThread(request));
      },
      Qt::QueuedConnection);
  return pending->Wait().value_or(platform::SafeAnswer(request.buttons));
}

void CWindowFeedback::ReportFailure(const QString& workbookPath, const QString& reason) {
  emit failureReported(workbookPath, reason);
}

void CWindowFeedback::SetPhase(const QString& workbookPath, const QString& phase) {
  emit phaseChanged(workbookPath, phase);
}

void CWindowFeedback::SetProgress(int percent) {
  emit progressChanged(percent);
}

void CWindowFeedback::SetStatus(const QString& text) {
  emit statusChanged(text);
}

void CWindowFeedback::OpenInDesktop(const QString& pathOrUrl) {
  // The desktop services belong to the GUI thread. A web page gets the browser fallbacks
  // and the message when nothing can open it; a folder goes to the file manager.
  const bool webPage = QUrl(pathOrUrl).scheme().startsWith(QStringLiteral("http"));
  QMetaObject::invokeMethod(
      this,
      [pathOrUrl, webPage] {
        if (webPage)
          OpenUrl(pathOrUrl);
        else
          platform::OpenWithDesktop(pathOrUrl);
      },
      Qt::QueuedConnection);
}
