#pragma once
#include "settings/ui/option_page.h"

#include <vector>

class QCheckBox;
class QLineEdit;
class QRadioButton;

// The security page: encryption level, passwords and permissions. The passwords
// stay masked in their fields.
class SecurityPage : public OptionPage {
  Q_OBJECT

 public:
  explicit SecurityPage(QWidget* parent);

  QString Caption() const override { return QStringLiteral("Security Options"); }

  // PDF/A forbids encryption: choosing PDF/A clears "Use security".
  void ClearSecurity();

 signals:
  // The user checked "Use security".
  void securityChosen();

 protected:
  void ApplyEnableRules() override;

 private:
  QLineEdit* AddPasswordEdit(int id, const QString& label, int y);
  QCheckBox* AddPermission(int id, const QString& text, int y, const char* field);
  void OnUseSecurity();
  void EnableSecurityControls(bool enable);
  void EnableHighLevelPermissions(bool enable);

  QCheckBox* m_useSecurity = nullptr;
  QRadioButton* m_low = nullptr;
  QRadioButton* m_high = nullptr;
  QRadioButton* m_aes = nullptr;
  std::vector<QWidget*> m_governed;              // every control that "Use security" enables
  std::vector<QWidget*> m_highLevelPermissions;  // what only 128-bit and AES encryption carry
};
