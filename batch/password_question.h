#pragma once
#include <QDialog>
#include <QString>

class QCheckBox;
class QDialogButtonBox;
class QKeyEvent;
class QLabel;
class QLineEdit;

// Asks for the password that opens one workbook of a batch: names the workbook, says
// whether no password or a wrong one was given, takes the password masked and offers to
// use it for the remaining workbooks of the run. OK stays off while the field is empty;
// Cancel (or Escape) gives the workbook up.
class PasswordQuestion : public QDialog {
  Q_OBJECT

 public:
  // `problem` is the office's reason: "the workbook is protected by a password" or
  // "wrong password".
  PasswordQuestion(const QString& workbookPath, const QString& problem, QWidget* parent = nullptr);

  QString Password() const;
  bool UseForRemaining() const;

  // The sentence above the field, for the workbook and the problem.
  static QString Question(const QString& workbookPath, const QString& problem);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void CreateWidgets(const QString& workbookPath, const QString& problem);
  void CreateLayout();
  void CreateConnections();
  void UpdateOkButton();

  QLabel* m_question = nullptr;
  QLabel* m_passwordLabel = nullptr;
  QLineEdit* m_password = nullptr;
  QCheckBox* m_useForRemaining = nullptr;
  QDialogButtonBox* m_buttons = nullptr;
};
