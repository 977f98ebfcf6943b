#pragma once
#include "settings/ui/option_page.h"

class QCheckBox;
class QLineEdit;

// The fonts page: embedding, and subsetting below a percentage of used characters.
class FontsPage : public OptionPage {
  Q_OBJECT

 public:
  explicit FontsPage(QWidget* parent);

  QString Caption() const override { return QStringLiteral("Font Options"); }
  // Refuses a percentage that is not a whole number from 0 to 100.
  bool Validate() override;

 protected:
  void ApplyEnableRules() override;

 private:
  QCheckBox* m_subset = nullptr;
  QLineEdit* m_percent = nullptr;
};
