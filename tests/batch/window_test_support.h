#pragma once
#include "platform/message_request.h"
#include "tests/settings/qstring_printer.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <ostream>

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
// loop, while the caller goes on into something that blocks (a dialog's exec()).
void WhenModalShows(std::function<void(QWidget*)> step);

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
