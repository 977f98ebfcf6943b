/*
 * Lets a test act on windows that block it. Polling timers fire inside the blocked call's event
 * loop, find the window on top and hand it to a callback or type into it. The rest prepares a
 * batch run, waits for its end and replaces message boxes with a scripted answer.
 */
#include "window_test_support.h"

#include "batch/main_window.h"
#include "batch/toolbar_commands.h"
#include "process_env.h"
#include "settings/option_params.h"
#include "settings/options_store.h"
#include "ui/message_box.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWidget>

void SaveScreenshot(QWidget* widget, const QString& name) {
  const QString folder = QStringLiteral(TEST_BINARY_DIR "/screenshots");
  QDir().mkpath(folder);
  widget->grab().save(folder + u'/' + name + QStringLiteral(".png"));
}

QPointer<QTimer> WhenModalShows(std::function<void(QWidget*)> step) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, step] {
    // A popup is looked for first, so a menu opened over a dialog is the one handed on.
    QWidget* shown = QApplication::activePopupWidget();
    if (!shown) shown = QApplication::activeModalWidget();
    // The progress window is not modal: its owner can still be asked to close.
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (!shown && window->objectName() == QStringLiteral("progressWindow") && window->isVisible())
        shown = window;
    }
    if (!shown || !shown->isVisible()) return;
    // Stopped before the step runs: a step that processes events would otherwise be entered again
    // 10 ms later. Deletion is deferred because this lambda belongs to the timer.
    timer->stop();
    timer->deleteLater();
    step(shown);
  });
  timer->start();
  return timer;
}

QString UseBatchEnvironment(const QString& root, const QString& jobcatch) {
  const QString out = UseConversionEnvironment(root, jobcatch);
  ResetOptions();
  g_optionParams.outputFolderChoice = 1;
  g_optionParams.outputFolder = out + u'/';
  return out;
}

bool ConvertAndWait(MainWindow& window, int timeoutMs) {
  QSignalSpy ended(&window, &MainWindow::runEnded);
  window.OnCommand(kCmdConvert);
  // The spy may already hold the signal if the run ended inside OnCommand; wait() counts only new
  // emissions and would then sit out the whole timeout.
  return !window.IsRunning() || !ended.isEmpty() || ended.wait(timeoutMs);
}

MessageRecorder::MessageRecorder(platform::MessageAnswer answer) {
  ui::SetMessageScript([this, answer](const platform::MessageRequest& request) {
    texts << request.text;
    requests << request;
    return answer;
  });
}

MessageRecorder::~MessageRecorder() {
  // The script captures this recorder, so it must not outlive it.
  ui::SetMessageScript({});
}

void WriteFile(const QString& path, qint64 size) {
  QFile file(path);
  file.open(QIODevice::WriteOnly | QIODevice::Truncate);
  file.write(QByteArray(size, 'x'));
}

PasswordReplies::PasswordReplies(QList<PasswordReply> replies, std::function<void(QWidget*)> onShow)
    : m_replies(std::move(replies)), m_onShow(std::move(onShow)), m_timer(new QTimer) {
  m_timer->setInterval(10);
  QObject::connect(m_timer, &QTimer::timeout, [this] { AnswerShown(); });
  m_timer->start();
}

PasswordReplies::~PasswordReplies() {
  delete m_timer;
}

void PasswordReplies::AnswerShown() {
  QWidget* dialog = QApplication::activeModalWidget();
  if (!dialog || dialog->objectName() != QStringLiteral("passwordDialog") || !dialog->isVisible() ||
      dialog->property("answered").toBool())
    return;
  // The timer keeps ticking while this dialog is being answered; the mark stops one dialog from
  // using up two replies.
  dialog->setProperty("answered", true);
  questions << dialog->findChild<QLabel*>(QStringLiteral("question"))->text();
  const PasswordReply reply = m_replies.isEmpty() ? PasswordReply{{}, false, false} : m_replies.takeFirst();
  auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("password"));
  QTest::keyClicks(field, reply.password);
  if (reply.useForRemaining)
    QTest::keyClick(dialog->findChild<QCheckBox*>(QStringLiteral("useForRemaining")), Qt::Key_Space);
  if (m_onShow) m_onShow(dialog);
  // Comes last, since this key ends the dialog whose widgets are used above.
  QTest::keyClick(field, reply.ok ? Qt::Key_Return : Qt::Key_Escape);
}
