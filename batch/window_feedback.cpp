#include "batch/window_feedback.h"

#include "support/ui/web_links.h"
#include "ui/message_box.h"

#include <QMetaObject>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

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
  // The core names some messages after the program file; a window shows the product's name.
  const QString caption =
      request.caption == QStringLiteral("gridscribe") ? QStringLiteral("Gridscribe Pro") : request.caption;
  return ui::ShowMessage(m_owner.data(), caption, request.text, request.buttons, request.icon);
}

platform::MessageAnswer CWindowFeedback::Ask(const platform::MessageRequest& request) {
  if (request.buttons != platform::MessageButtons::YesNoAll) return AskUser(request);
  // "Yes to all" and "No to all" answer the same question for the rest of the run.
  {
    std::lock_guard<std::mutex> guard(m_lock);
    if (const auto all = m_answersForAll.find(request.caption); all != m_answersForAll.end())
      return all->second;
  }
  const platform::MessageAnswer answer = AskUser(request);
  if (answer == platform::MessageAnswer::YesToAll || answer == platform::MessageAnswer::NoToAll) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_answersForAll[request.caption] = answer;
  }
  return answer;
}

void CWindowFeedback::SetStopFlag(const std::atomic<bool>* stop) {
  m_stop = stop;
  std::lock_guard<std::mutex> guard(m_lock);
  m_answersForAll.clear();  // a new run (or its end) asks afresh
}

platform::MessageAnswer CWindowFeedback::AskUser(const platform::MessageRequest& request) {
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
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_lastFailure = reason;
  }
  emit failureReported(workbookPath, reason);
}

QString CWindowFeedback::TakeFailureReason() {
  std::lock_guard<std::mutex> guard(m_lock);
  return std::exchange(m_lastFailure, QString());
}

void CWindowFeedback::SetBatchPosition(int index, int count) {
  m_batchIndex = index;
  m_batchCount = count;
}

void CWindowFeedback::ReportPagesDone(const QString& workbookPath, int done, int total) {
  ConversionFeedback::ReportPagesDone(workbookPath, done, total);
  const int count = m_batchCount;
  if (count <= 0 || total <= 0) return;
  const qint64 finished = qint64(m_batchIndex) * total + std::min(done, total);
  emit progressChanged(static_cast<int>(finished * 100 / (qint64(count) * total)));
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
  // and the message when nothing can open it; a PDF or a folder goes to the desktop's viewer
  // or file manager.
  const bool webPage = QUrl(pathOrUrl).scheme().startsWith(QStringLiteral("http"));
  QMetaObject::invokeMethod(
      this,
      [this, pathOrUrl, webPage] {
        if (webPage)
          OpenUrl(pathOrUrl);
        else
          OpenLocalPath(m_owner.data(), pathOrUrl);  // a message names it when nothing opens it
      },
      Qt::QueuedConnection);
}
