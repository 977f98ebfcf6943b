#include "support/escaped_text.h"

#include "platform/byte_file_names.h"

QString EscapedText(const QString& text) {
  QString escaped;
  escaped.reserve(text.size());
  for (const QChar c : text) {
    if (c == u'\\') {
      escaped += QStringLiteral("\\\\");
    } else if (c == u'\n') {
      escaped += QStringLiteral("\\n");
    } else if (c == u'\r') {
      escaped += QStringLiteral("\\r");
    } else if (c == u'\t') {
      escaped += QStringLiteral("\\t");
    } else if (c.category() == QChar::Other_Control) {
      escaped += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
    } else {
      escaped += c;
    }
  }
  // After the backslashes were doubled, so that a kept byte reads \xNN like a control.
  return platform::ShownFileName(escaped);
}
