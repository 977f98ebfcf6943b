#pragma once
#include "platform/message_request.h"
#include "tests/settings/qstring_printer.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <ostream>

class MainWindow;
class QWidget;

// Lets GoogleTest show a list of texts in failure messages.
inline void PrintTo(const QStringList& texts, std::ostream* out) {
  *out << '{';
  for (const QString& text : texts) PrintTo(text, out), *out << ' ';
  *out << '}';
}

// Saves a picture of the widget as <build>/screenshots/<name>.png.
void SaveScreenshot(QWidget* widget, const QString& name);

// Runs `step` on the first modal window, popup menu or progress window that comes up, from the event
// loop, while the caller goes on into something that blocks (a dialog's exec()). The watch
// ends when the step has run; deleting what it returns ends it before (a step left watching
// would run in a later test, on that test's windows and with this one's dead locals).
QPointer<QTimer> WhenModalShows(std::function<void(QWidget*)> step);

// The environment of a batch run with the real office and engine under `root` (as
// UseConversionEnvironment makes it), with default options that put every PDF into the
// returned output folder.
QString UseBatchEnvironment(const QString& root, const QString& jobcatch);

// Runs the window's Convert command and waits until the run it started has ended and told
// how; false when it did not end in time. A command that starts no run returns at once.
bool ConvertAndWait(MainWindow& window, int timeoutMs = 600000);

// Answers every message with `answer` and records what was shown.
class MessageRecorder {
 public:
  explicit MessageRecorder(platform::MessageAnswer answer = platform::MessageAnswer::Ok);
  ~MessageRecorder();
  QStringList texts;
  QList<platform::MessageRequest> requests;
};

// Writes `size` bytes into a new file.
void WriteFile(const QString& path, qint64 size = 10);

// One answer to a password dialog: typed into the field, the box ticked or not, then Enter
// (OK) or Escape (Cancel), all with the keyboard.
struct PasswordReply {
  QString password;
  bool useForRemaining = false;
  bool ok = true;
};

// Answers the password dialogs in turn as they come up and records their questions. `onShow`
// sees each dialog, typed into, before it is answered. Extra dialogs are cancelled.
class PasswordReplies {
 public:
  explicit PasswordReplies(QList<PasswordReply> replies, std::function<void(QWidget*)> onShow = {});
  ~PasswordReplies();
  QStringList questions;

 private:
  void AnswerShown();

  QList<PasswordReply> m_replies;
  std::function<void(QWidget*)> m_onShow;
  QTimer* m_timer;
};
