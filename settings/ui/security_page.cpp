/*
 * Lays out the security controls and enables them in two layers: "Use security" governs them all,
 * and the encryption level then decides about four of the permissions. The layers must be applied
 * in that order, because the four belong to both groups. Clicks apply them live, ApplyEnableRules
 * from the current state. Turning security on is also announced by a signal, and ClearSecurity
 * turns it off from outside.
 */
#include "settings/ui/security_page.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

SecurityPage::SecurityPage(QWidget* parent) : OptionPage(QStringLiteral("134"), parent) {
  m_useSecurity = AddCheckBox(1019, QStringLiteral("Use security"), QRect(9, 4, 137, 10));
  Bind(m_useSecurity, "bUseSecurity");
  AddGroupBox(QStringLiteral("Encryption Level"), QRect(6, 18, 225, 25));
  m_low = AddRadioButton(1002, QStringLiteral("Low (40Bit)"), QRect(18, 29, 64, 10));
  m_high = AddRadioButton(1003, QStringLiteral("High (128 Bit)"), QRect(86, 29, 68, 10));
  m_aes = AddRadioButton(1004, QStringLiteral("AES (256 Bit)"), QRect(158, 29, 68, 10));
  Bind({m_low, m_high, m_aes}, "nLevel");
  AddGroupBox(QStringLiteral("Passwords"), QRect(6, 45, 225, 43));
  QLineEdit* userPassword = AddPasswordEdit(1013, QStringLiteral("User Password:"), 54);
  Bind(userPassword, "strUserPassword");
  QLineEdit* ownerPassword = AddPasswordEdit(1014, QStringLiteral("Owner Password:"), 71);
  Bind(ownerPassword, "strOwnerPassword");
  AddGroupBox(QStringLiteral("Permissions"), QRect(6, 90, 225, 107));
  // Must come before the AddPermission calls, which append to this list; assigning it afterwards
  // would drop their boxes from it.
  m_governed = {userPassword, ownerPassword, m_low, m_high, m_aes};
  AddPermission(1015, QStringLiteral("Disallow print the document"), 101, "bDisallowPrint");
  AddPermission(1017, QStringLiteral("Disallow copy text and images"), 114, "bDisallowCopy");
  AddPermission(1016, QStringLiteral("Disallow modify the document"), 126, "bDisallowModifyDoc");
  AddPermission(1018, QStringLiteral("Disallow modify comments"), 138, "bDisallowModifyComment");
  // These four are in m_governed as well, through AddPermission.
  m_highLevelPermissions = {
      AddPermission(1020, QStringLiteral("Allow print in low resolution"), 150, "bAllowPrintLow"),
      AddPermission(1022, QStringLiteral("Allow fill in form fields"), 161, "bAllowFillForm"),
      AddPermission(1021, QStringLiteral("Allow screen readers"), 172, "bAllowScreen"),
      AddPermission(1023, QStringLiteral("Allow change to the assembly"), 183, "bAllowAssembly")};

  connect(m_useSecurity, &QCheckBox::clicked, this, &SecurityPage::OnUseSecurity);
  connect(m_high, &QRadioButton::clicked, this, [this] { EnableHighLevelPermissions(m_high->isChecked()); });
  // AES carries the same permissions as 128-bit encryption.
  connect(m_aes, &QRadioButton::clicked, this, [this] { EnableHighLevelPermissions(m_aes->isChecked()); });
  // Connected after OnUseSecurity, and slots run in the order of connection, so this page's
  // controls are up to date before others hear of the choice.
  connect(m_useSecurity, &QCheckBox::clicked, this, [this](bool checked) {
    if (checked) emit securityChosen();
  });
  connect(m_low, &QRadioButton::clicked, this, [this] { EnableHighLevelPermissions(!m_low->isChecked()); });
}

QLineEdit* SecurityPage::AddPasswordEdit(int id, const QString& label, int y) {
  QLineEdit* edit = AddEdit(id, QRect(88, y, 115, 14));
  edit->setEchoMode(QLineEdit::Password);
  QLabel* text = AddLabel(label, QRect(18, y, 66, 8));
  // A QLabel centres its text vertically by default, so giving it the top and height of the edit
  // puts the text level with the field.
  text->setGeometry(text->x(), edit->y(), text->width(), edit->height());
  return edit;
}

// A permission's check box, governed by "Use security".
QCheckBox* SecurityPage::AddPermission(int id, const QString& text, int y, const char* field) {
  QCheckBox* box = AddCheckBox(id, text, QRect(18, y, 137, 10));
  Bind(box, field);
  m_governed.push_back(box);
  return box;
}

// With no level chosen the four high-level permissions keep their state.
void SecurityPage::ApplyEnableRules() {
  const bool use = m_useSecurity->isChecked();
  EnableSecurityControls(use);
  const bool levelChosen = m_low->isChecked() || m_high->isChecked() || m_aes->isChecked();
  // With security on and Low chosen, the line above enables the four permissions and this one
  // disables them again. With security off it is skipped, or High would re-enable them on a
  // disabled page.
  if (use && levelChosen) EnableHighLevelPermissions(!m_low->isChecked());
}

void SecurityPage::OnUseSecurity() {
  const bool use = m_useSecurity->isChecked();
  EnableSecurityControls(use);
  // Unlike ApplyEnableRules, a click with no level chosen disables the four permissions, since
  // neither High nor AES is checked.
  if (use) EnableHighLevelPermissions(m_high->isChecked() || m_aes->isChecked());
}

// setChecked emits no clicked, so OnUseSecurity does not run and the controls have to be disabled
// here. Level, passwords and permissions keep their values, ready for security to be turned on
// again.
void SecurityPage::ClearSecurity() {
  m_useSecurity->setChecked(false);
  EnableSecurityControls(false);
}

void SecurityPage::EnableSecurityControls(bool enable) {
  for (QWidget* control : m_governed) control->setEnabled(enable);
}

void SecurityPage::EnableHighLevelPermissions(bool enable) {
  for (QWidget* control : m_highLevelPermissions) control->setEnabled(enable);
}
