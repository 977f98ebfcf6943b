/*
 * Shows the usage text in a fixed-size dialog, or writes it to a standard stream when there is no
 * display. ShowCommandUsage sets the text, calls OnInitDialog to fill the edit, and then blocks in
 * exec() until the dialog closes.
 */
#include "app/ui/command_usage.h"

#include "app/usage_text.h"

#include "ui/dialog_units.h"
#include "ui/message_box.h"

#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QPushButton>

CCommandUsage::CCommandUsage(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Command line usage"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  // Dialog units are converted with this font's metrics, so the frame and its controls scale
  // together.
  const QFontMetrics font(this->font());
  const QRect frame = ui::DialogUnitsToPixels(font, 0, 0, 311, 188);
  setFixedSize(frame.size());

  m_text = new QPlainTextEdit(this);
  m_text->setObjectName(QStringLiteral("1004"));
  m_text->setReadOnly(true);
  m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
  m_text->setGeometry(ui::DialogUnitsToPixels(font, 7, 7, 297, 153));

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("1"));
  ok->setDefault(true);
  ok->setGeometry(ui::DialogUnitsToPixels(font, 136, 168, 39, 13));
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void CCommandUsage::OnInitDialog() {
  // The expanded text replaces the member, so this belongs to one call per text: "a\n" becomes
  // "a\r\n", and a second pass would make it "a\r\r\n".
  m_strText = ExpandLineFeeds(m_strText);
  // The edit shows line breaks, not carriage returns.
  QString shown = m_strText;
  shown.remove(u'\r');
  m_text->setPlainText(shown);
}

QString ExpandLineFeeds(const QString& text) {
  QString expanded = text;
  expanded.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  return expanded;
}

void ShowCommandUsage(const QString& text, UsageChannel channel) {
  if (!ui::HasDisplay()) {
    // The text goes out with its line breaks as given, since only OnInitDialog expands them.
    WriteToChannel(text, channel);
    return;
  }
  CCommandUsage dialog;
  dialog.m_strText = text;
  dialog.OnInitDialog();
  dialog.exec();
}
