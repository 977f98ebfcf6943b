#pragma once
#include "settings/ui/option_page.h"

class QCheckBox;
class QComboBox;

// The PDF format page: compatibility, page rotation, resolution and overprint; PDF/A, a
// bookmark per sheet and sheets fitted to the page width.
class COFGeneral : public COptionPage {
  Q_OBJECT

 public:
  explicit COFGeneral(QWidget* parent);

  QString Caption() const override { return QStringLiteral("General Options"); }
  void FromOptions(const OptionParams& options) override;
  void ToOptions(OptionParams& options) const override;
  bool UpdateData(bool save) override;

  // PDF/A forbids encryption: choosing security clears PDF/A.
  void ClearPdfA();

  QComboBox* m_comboCompatibility = nullptr;
  QComboBox* m_comboAutoRotate = nullptr;
  QComboBox* m_comboResolution = nullptr;
  QComboBox* m_comboOverprint = nullptr;
  int32_t m_bPdfA = 0;
  int32_t m_bSheetBookmarks = 0;
  int32_t m_bFitToWidth = 0;

 signals:
  // The user checked PDF/A.
  void pdfaChosen();

 private:
  QCheckBox* m_pdfa = nullptr;
  QCheckBox* m_sheetBookmarks = nullptr;
  QCheckBox* m_fitToWidth = nullptr;
};
