#pragma once
#include "settings/ui/option_page.h"

class QCheckBox;
class QLineEdit;

// The fonts page: embedding, and subsetting below a percentage of used characters.
class COFFonts : public COptionPage {
  Q_OBJECT

 public:
  explicit COFFonts(QWidget* parent);

  QString Caption() const override { return QStringLiteral("Font Options"); }
  void FromOptions(const OptionParams& options) override;
  void ToOptions(OptionParams& options) const override;
  // Saving refuses a percentage that is not a whole number from 0 to 100.
  bool UpdateData(bool save) override;
  void ApplyEnableRules() override;

  int32_t m_bEmbedAllFont = 0;
  int32_t m_bEmbedPercentFont = 0;
  int32_t m_nPercentFont = 0;

 private:
  bool SavePercentage();

  QCheckBox* m_embedAll = nullptr;
  QCheckBox* m_subset = nullptr;
  QLineEdit* m_percent = nullptr;
};
