#pragma once
#include "settings/ui/option_page.h"

#include <vector>

class QCheckBox;
class QLineEdit;
class QRadioButton;

// The security page: encryption level, passwords and permissions. The passwords
// stay masked in their fields.
class COFSecurity : public COptionPage {
  Q_OBJECT

 public:
  explicit COFSecurity(QWidget* parent);

  QString Caption() const override { return QStringLiteral("Security Options"); }
  void FromOptions(const OptionParams& options) override;
  void ToOptions(OptionParams& options) const override;
  bool UpdateData(bool save) override;
  void ApplyEnableRules() override;

  QString m_strUserPassword;
  QString m_strOwnerPassword;
  int32_t m_bDisallowPrint = 0;
  int32_t m_bDisallowCopy = 0;
  int32_t m_bDisallowModifyDoc = 0;
  int32_t m_bDisallowModifyComment = 0;
  int32_t m_bAllowPrintLow = 0;
  int32_t m_bAllowFillForm = 0;
  int32_t m_bAllowScreen = 0;
  int32_t m_bAllowAssembly = 0;
  int32_t m_bUseSecurity = 0;
  int32_t m_nLevel = 0;  // 0 "Low (40Bit)", 1 "High (128 Bit)", 2 "AES (256 Bit)"

  // PDF/A forbids encryption: choosing PDF/A clears "Use security".
  void ClearSecurity();

 signals:
  // The user checked "Use security".
  void securityChosen();

 private:
  QLineEdit* AddPasswordEdit(int id, const QString& label, int y);
  void OnUseSecurity();
  void EnableSecurityControls(bool enable);
  void EnableHighLevelPermissions(bool enable);

  QCheckBox* m_useSecurity = nullptr;
  QRadioButton* m_low = nullptr;
  QRadioButton* m_high = nullptr;
  QRadioButton* m_aes = nullptr;
  QLineEdit* m_userPassword = nullptr;
  QLineEdit* m_ownerPassword = nullptr;
  QCheckBox* m_disallowPrint = nullptr;
  QCheckBox* m_disallowCopy = nullptr;
  QCheckBox* m_disallowModifyDoc = nullptr;
  QCheckBox* m_disallowModifyComment = nullptr;
  QCheckBox* m_allowPrintLow = nullptr;
  QCheckBox* m_allowFillForm = nullptr;
  QCheckBox* m_allowScreen = nullptr;
  QCheckBox* m_allowAssembly = nullptr;
  std::vector<QWidget*> m_governed;  // every control that "Use security" enables
};
