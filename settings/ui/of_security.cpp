/*
 * Lets the user switch encryption on and choose its level, two passwords and eight permissions.
 * FromOptions copies the record into plain members and UpdateData(false) shows these on the
 * controls; UpdateData(true) and then ToOptions bring edits back. ApplyEnableRules works from the
 * members, so these must be filled first, while the click handlers work from the controls as the
 * user changes them. Switching security on also emits securityChosen, and ClearSecurity switches
 * it off from outside.
 */
#include "settings/ui/of_security.h"

#include "settings/option_params.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

COFSecurity::COFSecurity(QWidget* parent) : COptionPage(QStringLiteral("134"), parent) {
  m_useSecurity = AddCheckBox(1019, QStringLiteral("Use security"), QRect(9, 4, 137, 10));
  AddGroupBox(QStringLiteral("Encryption Level"), QRect(6, 18, 225, 25));
  m_low = AddRadioButton(1002, QStringLiteral("Low (40Bit)"), QRect(18, 29, 64, 10));
  m_high = AddRadioButton(1003, QStringLiteral("High (128 Bit)"), QRect(86, 29, 68, 10));
  m_aes = AddRadioButton(1004, QStringLiteral("AES (256 Bit)"), QRect(158, 29, 68, 10));
  AddGroupBox(QStringLiteral("Passwords"), QRect(6, 45, 225, 43));
  m_userPassword = AddPasswordEdit(1013, QStringLiteral("User Password:"), 54);
  m_ownerPassword = AddPasswordEdit(1014, QStringLiteral("Owner Password:"), 71);
  AddGroupBox(QStringLiteral("Permissions"), QRect(6, 90, 225, 107));
  m_disallowPrint = AddCheckBox(1015, QStringLiteral("Disallow print the document"), QRect(18, 101, 137, 10));
  m_disallowCopy =
      AddCheckBox(1017, QStringLiteral("Disallow copy text and images"), QRect(18, 114, 137, 10));
  m_disallowModifyDoc =
      AddCheckBox(1016, QStringLiteral("Disallow modify the document"), QRect(18, 126, 137, 10));
  m_disallowModifyComment =
      AddCheckBox(1018, QStringLiteral("Disallow modify comments"), QRect(18, 138, 137, 10));
  m_allowPrintLow =
      AddCheckBox(1020, QStringLiteral("Allow print in low resolution"), QRect(18, 150, 137, 10));
  m_allowFillForm = AddCheckBox(1022, QStringLiteral("Allow fill in form fields"), QRect(18, 161, 137, 10));
  m_allowScreen = AddCheckBox(1021, QStringLiteral("Allow screen readers"), QRect(18, 172, 137, 10));
  m_allowAssembly =
      AddCheckBox(1023, QStringLiteral("Allow change to the assembly"), QRect(18, 183, 137, 10));
  // m_useSecurity is not in this list: disabled along with the rest, it could not be clicked to
  // bring them back. A new control that depends on it has to be added here.
  m_governed = {m_userPassword,
                m_ownerPassword,
                m_disallowPrint,
                m_disallowModifyDoc,
                m_disallowCopy,
                m_disallowModifyComment,
                m_allowPrintLow,
                m_allowScreen,
                m_allowFillForm,
                m_allowAssembly,
                m_low,
                m_high,
                m_aes};

  // clicked comes from a click, not from setChecked, so a box set by setChecked does not run these
  // handlers.
  connect(m_useSecurity, &QCheckBox::clicked, this, &COFSecurity::OnUseSecurity);
  connect(m_high, &QRadioButton::clicked, this, [this] { EnableHighLevelPermissions(m_high->isChecked()); });
  // AES carries the same permissions as 128-bit encryption.
  connect(m_aes, &QRadioButton::clicked, this, [this] { EnableHighLevelPermissions(m_aes->isChecked()); });
  // Connected after OnUseSecurity, so this page's controls are already enabled when securityChosen
  // goes out. Unchecking the box emits nothing.
  connect(m_useSecurity, &QCheckBox::clicked, this, [this](bool checked) {
    if (checked) emit securityChosen();
  });
  // A click on Low leaves it checked, so the negation passes false and the four stronger
  // permissions are disabled.
  connect(m_low, &QRadioButton::clicked, this, [this] { EnableHighLevelPermissions(!m_low->isChecked()); });
}

QLineEdit* COFSecurity::AddPasswordEdit(int id, const QString& label, int y) {
  QLineEdit* edit = AddEdit(id, QRect(88, y, 115, 14));
  edit->setEchoMode(QLineEdit::Password);
  QLabel* text = AddLabel(label, QRect(18, y, 66, 8));
  // The label was placed 8 units high against the edit's 14; taking over the edit's row and height
  // in pixels makes both span the same band.
  text->setGeometry(text->x(), edit->y(), text->width(), edit->height());
  return edit;
}

void COFSecurity::FromOptions(const OptionParams& options) {
  m_strUserPassword = options.strUserPassword;
  m_strOwnerPassword = options.strOwnerPassword;
  m_bDisallowPrint = options.bDisallowPrint;
  m_bDisallowCopy = options.bDisallowCopy;
  m_bDisallowModifyDoc = options.bDisallowModifyDoc;
  m_bDisallowModifyComment = options.bDisallowModifyComment;
  m_bAllowPrintLow = options.bAllowPrintLow;
  m_bAllowFillForm = options.bAllowFillForm;
  m_bAllowScreen = options.bAllowScreen;
  m_bAllowAssembly = options.bAllowAssembly;
  m_bUseSecurity = options.bUseSecurity;
  m_nLevel = options.nLevel;
}

// Reads the members, not the controls, so edits get into the record only after UpdateData(true)
// has collected them.
void COFSecurity::ToOptions(OptionParams& options) const {
  options.strUserPassword = m_strUserPassword;
  options.strOwnerPassword = m_strOwnerPassword;
  options.bDisallowPrint = m_bDisallowPrint;
  options.bDisallowCopy = m_bDisallowCopy;
  options.bDisallowModifyDoc = m_bDisallowModifyDoc;
  options.bDisallowModifyComment = m_bDisallowModifyComment;
  options.bAllowPrintLow = m_bAllowPrintLow;
  options.bAllowFillForm = m_bAllowFillForm;
  options.bAllowScreen = m_bAllowScreen;
  options.bAllowAssembly = m_bAllowAssembly;
  options.bUseSecurity = m_bUseSecurity;
  options.nLevel = m_nLevel;
}

bool COFSecurity::UpdateData(bool save) {
  if (save) {
    m_strUserPassword = m_userPassword->text();
    m_strOwnerPassword = m_ownerPassword->text();
    m_bDisallowPrint = GetCheck(m_disallowPrint);
    m_bDisallowCopy = GetCheck(m_disallowCopy);
    m_bDisallowModifyDoc = GetCheck(m_disallowModifyDoc);
    m_bDisallowModifyComment = GetCheck(m_disallowModifyComment);
    m_bAllowPrintLow = GetCheck(m_allowPrintLow);
    m_bAllowFillForm = GetCheck(m_allowFillForm);
    m_bAllowScreen = GetCheck(m_allowScreen);
    m_bAllowAssembly = GetCheck(m_allowAssembly);
    m_bUseSecurity = GetCheck(m_useSecurity);
    // The order of the list follows the stored number: Low is 0, High 1, AES 2. SetRadio below and
    // ApplyEnableRules count on the same order.
    m_nLevel = GetRadio({m_low, m_high, m_aes}, m_nLevel);
    return true;
  }
  m_userPassword->setText(m_strUserPassword);
  m_ownerPassword->setText(m_strOwnerPassword);
  SetCheck(m_disallowPrint, m_bDisallowPrint);
  SetCheck(m_disallowCopy, m_bDisallowCopy);
  SetCheck(m_disallowModifyDoc, m_bDisallowModifyDoc);
  SetCheck(m_disallowModifyComment, m_bDisallowModifyComment);
  SetCheck(m_allowPrintLow, m_bAllowPrintLow);
  SetCheck(m_allowFillForm, m_bAllowFillForm);
  SetCheck(m_allowScreen, m_bAllowScreen);
  SetCheck(m_allowAssembly, m_bAllowAssembly);
  SetCheck(m_useSecurity, m_bUseSecurity);
  SetRadio({m_low, m_high, m_aes}, m_nLevel);
  return true;
}

void COFSecurity::ApplyEnableRules() {
  EnableSecurityControls(m_bUseSecurity != 0);
  // Has to follow the line above, which sets all governed controls alike. Level 0 disables the
  // four stronger permissions again, 1 and 2 keep them enabled, and a level outside 0 to 2 leaves
  // them as they are.
  if (m_bUseSecurity && m_nLevel >= 0 && m_nLevel <= 2) EnableHighLevelPermissions(m_nLevel != 0);
}

void COFSecurity::OnUseSecurity() {
  const bool use = m_useSecurity->isChecked();
  EnableSecurityControls(use);
  // Asks the buttons and not m_nLevel, which still holds the level of the last transfer. With
  // security off this step is skipped, as it could enable permissions that were just disabled.
  if (use) EnableHighLevelPermissions(m_high->isChecked() || m_aes->isChecked());
}

void COFSecurity::ClearSecurity() {
  // setChecked does not emit clicked, so OnUseSecurity does not run and the controls are disabled
  // explicitly. m_bUseSecurity keeps its old value until the next transfer.
  m_useSecurity->setChecked(false);
  EnableSecurityControls(false);
}

void COFSecurity::EnableSecurityControls(bool enable) {
  for (QWidget* control : m_governed) control->setEnabled(enable);
}

// Only 128-bit and AES encryption carry these four permissions.
void COFSecurity::EnableHighLevelPermissions(bool enable) {
  for (QWidget* control : {m_allowPrintLow, m_allowFillForm, m_allowScreen, m_allowAssembly})
    control->setEnabled(enable);
}
