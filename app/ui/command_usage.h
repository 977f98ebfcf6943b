#pragma once
#include <QDialog>
#include <QString>

#include "app/usage_text.h"

class QPlainTextEdit;

// The "Command line usage" dialog: a read-only text and an OK button.
class CCommandUsage : public QDialog {
  Q_OBJECT

 public:
  explicit CCommandUsage(QWidget* parent = nullptr);

  // Shows m_strText; call after setting it and before exec().
  void OnInitDialog();

  QString m_strText;

 private:
  QPlainTextEdit* m_text = nullptr;
};

// Runs the usage dialog with the text. Without a display the text goes to standard
// output (a help request) or standard error (a mistake) instead.
void ShowCommandUsage(const QString& text, UsageChannel channel);

// Every "\n" becomes "\r\n", also one that already follows a "\r".
QString ExpandLineFeeds(const QString& text);
