#pragma once
#include "settings/option_page.h"

class QComboBox;

// The PDF format page: compatibility, page rotation, resolution and overprint.
class COFGeneral : public COptionPage {
  Q_OBJECT

 public:
  explicit COFGeneral(QWidget* parent);

  QString Caption() const override { return QStringLiteral("General Options"); }
  void FromOptions(const OptionParams& options) override;
  void ToOptions(OptionParams& options) const override;
  bool UpdateData(bool) override { return true; }  // the page has only combo boxes

  QComboBox* m_comboCompatibility = nullptr;
  QComboBox* m_comboAutoRotate = nullptr;
  QComboBox* m_comboResolution = nullptr;
  QComboBox* m_comboOverprint = nullptr;
};
