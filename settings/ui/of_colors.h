/*
 * Declares a page that holds its four flags twice, as public numbers and as private check boxes.
 * UpdateData carries them between the two, and FromOptions and ToOptions between the numbers and
 * the record.
 */
#pragma once
#include "settings/ui/option_page.h"

class QCheckBox;
class QComboBox;

// The colours page: the process colour model and what the engine keeps of colour handling.
class COFColors : public COptionPage {
  Q_OBJECT

 public:
  explicit COFColors(QWidget* parent);

  QString Caption() const override { return QStringLiteral("Colors Options"); }
  void FromOptions(const OptionParams& options) override;
  void ToOptions(OptionParams& options) const override;
  bool UpdateData(bool save) override;

  // Has no number beside it: the list's current index is itself the value.
  QComboBox* m_comboColorModel = nullptr;
  int32_t m_bCMYKToRGB = 0;
  int32_t m_bPreserveHalftone = 0;
  int32_t m_bPreserveOverprint = 0;
  int32_t m_bPreserveTransfer = 0;

 private:
  QCheckBox* m_cmykToRgb = nullptr;
  QCheckBox* m_preserveOverprint = nullptr;
  QCheckBox* m_preserveTransfer = nullptr;
  QCheckBox* m_preserveHalftone = nullptr;
};
