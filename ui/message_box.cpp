/*
 * Puts a message to the user and turns the outcome into a MessageAnswer. ShowMessage and
 * OpenMessage both try AnswerWithoutBox first: an installed script answers, else a missing display
 * sends the text to standard error and yields the safe answer. When neither applies a QMessageBox
 * is made, blocking in ShowMessage, window-modal with a callback in OpenMessage. The script is the
 * state they share, guarded by g_scriptLock.
 */
#include "ui/message_box.h"

#include "ui/window_modal.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QMutex>
#include <QThread>

#include <cstdio>
#include <optional>

namespace ui {
namespace {

QMutex g_scriptLock;
// Take g_scriptLock before calling this and hold it while using the reference. The function starts
// empty, which means no script.
MessageScript& Script() {
  static MessageScript script;
  return script;
}

MessageAnswer WriteToStandardError(const MessageRequest& request) {
  const QByteArray text = request.text.toUtf8();
  // The text is passed as an argument and not as the format, so percent signs in it print
  // literally.
  std::fprintf(stderr, "%s\n", text.constData());
  std::fflush(stderr);
  return SafeAnswer(request.buttons);
}

QMessageBox::Icon BoxIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Information:
      return QMessageBox::Information;
    case MessageIcon::Exclamation:
      return QMessageBox::Warning;
    case MessageIcon::Question:
      return QMessageBox::Question;
    case MessageIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons BoxButtons(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::YesNo:
      return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::YesNoAll:
      return QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No | QMessageBox::NoToAll;
    case MessageButtons::Ok:
      break;
  }
  return QMessageBox::Ok;
}

// Takes the button value that both exec() and finished() deliver. Ok has no case of its own and
// ends at the safe answer too.
MessageAnswer AnswerOf(int button, MessageButtons buttons) {
  switch (button) {
    case QMessageBox::Yes:
      return MessageAnswer::Yes;
    case QMessageBox::YesToAll:
      return MessageAnswer::YesToAll;
    case QMessageBox::No:
      return MessageAnswer::No;
    case QMessageBox::NoToAll:
      return MessageAnswer::NoToAll;
    default:
      break;
  }
  // Closed without a button (Escape): the safe answer.
  return SafeAnswer(buttons);
}

MessageAnswer RunBox(QWidget* owner, const MessageRequest& request) {
  QMessageBox box(BoxIcon(request.icon), request.caption, request.text, BoxButtons(request.buttons), owner);
  return AnswerOf(box.exec(), request.buttons);
}

// The answer a script or the missing display gives, if one does.
std::optional<MessageAnswer> AnswerWithoutBox(const MessageRequest& request) {
  {
    QMutexLocker locker(&g_scriptLock);
    // The lock is held while the script runs and is not recursive, so a script must not show a
    // message or replace itself: that would deadlock. The script is asked before the display is
    // checked, so it also answers on the offscreen platform.
    if (Script()) return Script()(request);
  }
  if (!HasDisplay()) return WriteToStandardError(request);
  return std::nullopt;
}

// Boxes belong to the window thread. Another thread never blocks on it (the window
// thread may be waiting for that thread): it gets the safe answer, and the text goes to
// standard error. Worker threads ask through the windows' feedback instead.
MessageAnswer RunBoxOnWindowThread(QWidget* owner, const MessageRequest& request) {
  auto* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() == app->thread()) return RunBox(owner, request);
  return WriteToStandardError(request);
}

}  // namespace

bool HasDisplay() {
  if (!QGuiApplication::instance()) return false;
  const QString name = QGuiApplication::platformName();
  return name != QStringLiteral("offscreen") && name != QStringLiteral("minimal");
}

MessageAnswer ShowMessage(QWidget* owner, const QString& caption, const QString& text, MessageButtons buttons,
                          MessageIcon icon) {
  const MessageRequest request{caption, text, buttons, icon};
  if (const std::optional<MessageAnswer> answer = AnswerWithoutBox(request)) return *answer;
  return RunBoxOnWindowThread(owner, request);
}

void OpenMessage(QWidget* owner, const MessageRequest& request, std::function<void(MessageAnswer)> answered) {
  if (const std::optional<MessageAnswer> answer = AnswerWithoutBox(request)) {
    // Here the callback runs before OpenMessage returns, whereas a box calls it later from the
    // event loop; callers must be ready for both.
    answered(*answer);
    return;
  }
  // Call this on the window thread when a box may open, because only ShowMessage diverts other
  // threads. The box lives on the heap since it outlasts this function, and it deletes itself on
  // closing.
  auto* box = new QMessageBox(BoxIcon(request.icon), request.caption, request.text,
                              BoxButtons(request.buttons), owner);
  box->setAttribute(Qt::WA_DeleteOnClose);
  // Only the button set is copied from the request, whose reference may no longer be valid when
  // the box closes.
  QObject::connect(box, &QDialog::finished, box,
                   [answered = std::move(answered), buttons = request.buttons](int button) {
                     answered(AnswerOf(button, buttons));
                   });
  OpenInFront(*box);
}

void SetMessageScript(MessageScript script) {
  // Waits for a script that is answering on another thread, so it is not replaced in the middle of
  // a call.
  QMutexLocker locker(&g_scriptLock);
  Script() = std::move(script);
}

}  // namespace ui
