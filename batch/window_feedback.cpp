#include "batch/window_feedback.h"

#include "batch/password_question.h"
#include "support/ui/web_links.h"
#include "ui/message_box.h"
#include "ui/window_modal.h"

#include <QMetaObject>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace {

// The core names some messages after the program file; a window shows the product's name.
platform::MessageRequest ShownRequest(platform::MessageRequest request) {
  if (request.caption == QStringLiteral("gridscribe")) request.caption = QStringLiteral("Gridscribe Pro");
  return request;
}

// An answer handed from the GUI thread to a waiting worker. Shared, so that a question
// still queued after the worker gave up answers into nothing. The stop flag is read only
// while the worker still waits: it belongs to the run, which ends after the worker.
template <typename Answer>
class PendingAnswer {
 public:
  explicit PendingAnswer(const std::atomic<bool>* stop) : m_stop(stop) {}

  // Whether the question is still worth showing: the worker waits and no stop was asked.
  bool Wanted() {
    std::lock_guard<std::mutex> guard(m_lock);
    return !m_over && !(m_stop && m_stop->load());
  }

  void Give(Answer answer) {
    {
      std::lock_guard<std::mutex> guard(m_lock);
      m_answer = answer;
    }
    m_ready.notify_all();
  }

  // Waits for the answer; gives up with nothing once stop is set.
  std::optional<Answer> Wait() {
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
  std::optional<Answer> m_answer;
};

// Closes a question's window when the worker no longer waits for it (a stop was asked).
void CloseWhenUnwanted(QDialog& dialog, const std::function<bool()>& wanted) {
  auto* watch = new QTimer(&dialog);
  QObject::connect(watch, &QTimer::timeout, &dialog, [&dialog, wanted] {
    if (!wanted()) dialog.reject();
  });
  watch->start(100);
}

// Opens a question on the GUI thread and hands its answer to `give` when it is answered;
// `wanted` tells whether the answer is still wanted, so that its window can close when not.
template <typename Answer>
using OpenQuestion =
    std::function<void(const std::function<bool()>& wanted, std::function<void(Answer)> give)>;

// Has `open` ask on the GUI thread of `gui` and waits for its answer; `none` when a stop was
// asked before or meanwhile. The question's window is opened, not run: the GUI thread goes on
// with its own event loop while it is up.
template <typename Answer>
Answer AnswerFromGuiThread(QObject& gui, const std::atomic<bool>* stop, const OpenQuestion<Answer>& open,
                           Answer none) {
  if (stop && stop->load()) return none;
  auto pending = std::make_shared<PendingAnswer<Answer>>(stop);
  QMetaObject::invokeMethod(
      &gui,
      [open, pending] {
        if (!pending->Wanted()) return;
        open([pending] { return pending->Wanted(); }, [pending](Answer answer) { pending->Give(answer); });
      },
      Qt::QueuedConnection);
  return pending->Wait().value_or(none);
}

}  // namespace

WindowFeedback::WindowFeedback(QWidget* owner) : QObject(owner), m_owner(owner) {}

platform::MessageAnswer WindowFeedback::AskOnGuiThread(const platform::MessageRequest& request) {
  const platform::MessageRequest shown = ShownRequest(request);
  return ui::ShowMessage(m_owner.data(), shown.caption, shown.text, shown.buttons, shown.icon);
}

platform::MessageAnswer WindowFeedback::Ask(const platform::MessageRequest& request) {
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

void WindowFeedback::SetStopFlag(const std::atomic<bool>* stop) {
  m_stop = stop;
  std::lock_guard<std::mutex> guard(m_lock);
  m_answersForAll.clear();  // a new run (or its end) asks afresh
  m_rememberedPassword.clear();
  m_rememberedTriedOn.clear();
}

std::optional<QString> WindowFeedback::AskPassword(const QString& workbookPath, const QString& problem) {
  {
    // A password kept for the remaining workbooks is tried once on each before anyone is
    // asked; when it is wrong for this one, the user is.
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_rememberedPassword.isEmpty() && m_rememberedTriedOn != workbookPath) {
      m_rememberedTriedOn = workbookPath;
      return m_rememberedPassword;
    }
  }
  const std::optional<PasswordAnswer> answer = AskPasswordOfUser(workbookPath, problem);
  if (!answer) return std::nullopt;
  if (answer->useForRemaining) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_rememberedPassword = answer->password;
    m_rememberedTriedOn = workbookPath;
  }
  return answer->password;
}

std::optional<WindowFeedback::PasswordAnswer> WindowFeedback::AskPasswordOfUser(const QString& workbookPath,
                                                                                const QString& problem) {
  using Answer = std::optional<PasswordAnswer>;
  if (QThread::currentThread() == thread()) {
    PasswordQuestion dialog(workbookPath, problem, m_owner.data());
    return dialog.exec() == QDialog::Accepted ? AnswerOf(dialog) : std::nullopt;
  }
  return AnswerFromGuiThread<Answer>(
      *this, m_stop.load(),
      [this, workbookPath, problem](const std::function<bool()>& wanted, std::function<void(Answer)> give) {
        auto* dialog = new PasswordQuestion(workbookPath, problem, m_owner.data());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        CloseWhenUnwanted(*dialog, wanted);
        connect(dialog, &QDialog::finished, dialog, [dialog, give = std::move(give)](int result) {
          give(result == QDialog::Accepted ? AnswerOf(*dialog) : std::nullopt);
        });
        ui::OpenInFront(*dialog);
      },
      std::nullopt);
}

std::optional<WindowFeedback::PasswordAnswer> WindowFeedback::AnswerOf(const PasswordQuestion& dialog) {
  if (dialog.Password().isEmpty()) return std::nullopt;
  return PasswordAnswer{dialog.Password(), dialog.UseForRemaining()};
}

platform::MessageAnswer WindowFeedback::AskUser(const platform::MessageRequest& request) {
  using Answer = platform::MessageAnswer;
  if (QThread::currentThread() == thread()) return AskOnGuiThread(request);
  return AnswerFromGuiThread<Answer>(
      *this, m_stop.load(),
      [this, request](const std::function<bool()>&, std::function<void(Answer)> give) {
        ui::OpenMessage(m_owner.data(), ShownRequest(request), std::move(give));
      },
      platform::SafeAnswer(request.buttons));
}

void WindowFeedback::ReportFailure(const QString& workbookPath, const QString& reason) {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_lastFailure = reason;
  }
  emit failureReported(workbookPath, reason);
}

QString WindowFeedback::TakeFailureReason() {
  std::lock_guard<std::mutex> guard(m_lock);
  return std::exchange(m_lastFailure, QString());
}

void WindowFeedback::SetBatchPosition(int index, int count) {
  m_batchIndex = index;
  m_batchCount = count;
}

void WindowFeedback::ReportPagesDone(const QString& workbookPath, int done, int total) {
  ConversionFeedback::ReportPagesDone(workbookPath, done, total);
  const int count = m_batchCount;
  if (count <= 0 || total <= 0) return;
  const qint64 finished = qint64(m_batchIndex) * total + std::min(done, total);
  emit progressChanged(static_cast<int>(finished * 100 / (qint64(count) * total)));
}

void WindowFeedback::SetPhase(const QString& workbookPath, const QString& phase) {
  emit phaseChanged(workbookPath, phase);
}

void WindowFeedback::SetProgress(int percent) {
  emit progressChanged(percent);
}

void WindowFeedback::SetStatus(const QString& text) {
  emit statusChanged(text);
}

void WindowFeedback::OpenInDesktop(const QString& pathOrUrl) {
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
