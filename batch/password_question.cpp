/*
 * Asks for one workbook's password in a modal dialog. The constructor creates the widgets, lays
 * them out and connects them; after that each edit of the field decides whether OK is enabled. OK
 * and Cancel just end the dialog with their result, and the two getters read the widgets directly,
 * so the dialog must still exist when they are called.
 */
#include "batch/password_question.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

PasswordQuestion::PasswordQuestion(const QString& workbookPath, const QString& problem, QWidget* parent)
    : QDialog(parent) {
  // The order matters: the layout and the connections use the widgets made first. UpdateOkButton
  // is called once by hand because no textChanged has come yet, and OK would otherwise start
  // enabled over an empty field.
  CreateWidgets(workbookPath, problem);
  CreateLayout();
  CreateConnections();
  UpdateOkButton();

  setObjectName(QStringLiteral("passwordDialog"));
  setWindowTitle(QStringLiteral("Workbook Password"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setModal(true);
}

QString PasswordQuestion::Question(const QString& workbookPath, const QString& problem) {
  const QString name = QFileInfo(workbookPath).fileName();
  // The match is exact; any other problem text, an empty one included, gets the wording for a
  // protected workbook.
  if (problem == QStringLiteral("wrong password"))
    return QStringLiteral("The password given for \"%1\" is wrong. Type the password that opens it.")
        .arg(name);
  return QStringLiteral("The workbook \"%1\" is protected by a password. Type the password that opens it.")
      .arg(name);
}

// The text is returned as typed, untrimmed, since blanks can belong to a password.
QString PasswordQuestion::Password() const {
  return m_password->text();
}

bool PasswordQuestion::UseForRemaining() const {
  return m_useForRemaining->isChecked();
}

void PasswordQuestion::keyPressEvent(QKeyEvent* event) {
  // Only a fresh Escape cancels: one held a little too long would otherwise also cancel the
  // questions of the next workbooks as they come up.
  if (event->key() == Qt::Key_Escape && event->isAutoRepeat()) return event->accept();
  QDialog::keyPressEvent(event);
}

void PasswordQuestion::CreateWidgets(const QString& workbookPath, const QString& problem) {
  // The widgets are made without a parent; adding them to the dialog's layout in CreateLayout
  // gives them their owner.
  m_question = new QLabel(Question(workbookPath, problem));
  m_question->setObjectName(QStringLiteral("question"));
  m_question->setTextFormat(Qt::PlainText);  // a file name is never markup
  m_question->setWordWrap(true);

  m_password = new QLineEdit;
  m_password->setObjectName(QStringLiteral("password"));
  // Masked, and kept out of input methods' memory and the clipboard.
  m_password->setEchoMode(QLineEdit::Password);
  m_password->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
  m_password->setMinimumWidth(m_password->fontMetrics().averageCharWidth() * 32);
  m_passwordLabel = new QLabel(QStringLiteral("&Password:"));
  // The label's mnemonic, Alt+P, moves the focus to its buddy, the field.
  m_passwordLabel->setBuddy(m_password);

  m_useForRemaining = new QCheckBox(QStringLiteral("&Use this password for the remaining workbooks"));
  m_useForRemaining->setObjectName(QStringLiteral("useForRemaining"));

  m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  m_buttons->button(QDialogButtonBox::Ok)->setDefault(true);  // Enter in the field answers
}

void PasswordQuestion::CreateLayout() {
  auto* field = new QFormLayout;
  field->addRow(m_passwordLabel, m_password);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_question);
  layout->addLayout(field);
  layout->addWidget(m_useForRemaining);
  layout->addWidget(m_buttons);
  // The dialog keeps to its layout's size hint, so the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void PasswordQuestion::CreateConnections() {
  connect(m_password, &QLineEdit::textChanged, this, &PasswordQuestion::UpdateOkButton);
  connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void PasswordQuestion::UpdateOkButton() {
  // An empty answer opens nothing: the office takes it as no password at all.
  m_buttons->button(QDialogButtonBox::Ok)->setEnabled(!m_password->text().isEmpty());
}
