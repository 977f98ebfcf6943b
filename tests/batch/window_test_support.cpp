#include "window_test_support.h"

#include "ui/message_box.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <QWidget>

void SaveScreenshot(QWidget* widget, const QString& name) {
  const QString folder = QStringLiteral(TEST_BINARY_DIR "/screenshots");
  QDir().mkpath(folder);
  widget->grab().save(folder + u'/' + name + QStringLiteral(".png"));
}

void WhenModalShows(std::function<void(QWidget*)> step) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, step] {
    QWidget* shown = QApplication::activePopupWidget();
    if (!shown) shown = QApplication::activeModalWidget();
    // The progress window is not modal: its owner can still be asked to close.
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (!shown && window->objectName() == QStringLiteral("progressWindow") && window->isVisible())
        shown = window;
    }
    if (!shown || !shown->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    step(shown);
  });
  timer->start();
}

MessageRecorder::MessageRecorder(platform::MessageAnswer answer) {
  ui::SetMessageScript([this, answer](const platform::MessageRequest& request) {
    texts << request.text;
    requests << request;
    return answer;
  });
}

MessageRecorder::~MessageRecorder() {
  ui::SetMessageScript({});
}

void WriteFile(const QString& path, qint64 size) {
  QFile file(path);
  file.open(QIODevice::WriteOnly | QIODevice::Truncate);
  file.write(QByteArray(size, 'x'));
}
