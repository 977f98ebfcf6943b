#pragma once
#include "settings/ui/option_page.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The output page: where the PDF files go, and whether to view them afterwards.
class COGGeneral : public COptionPage {
  Q_OBJECT

 public:
  explicit COGGeneral(QWidget* parent);

  QString Caption() const override { return QStringLiteral("Output Folder"); }
  void FromOptions(const OptionParams& options) override;
  void ToOptions(OptionParams& options) const override;
  bool UpdateData(bool save) override;
  void ApplyEnableRules() override;

  int32_t m_nFolder = 0;  // 0 next to the workbook, 1 into m_strFolder
  QString m_strFolder;
  int32_t m_bExplorer = 0;
  int32_t m_bFeedBack = 0;  // carried through a check box the user never sees

 private:
  void OnSameFolder();
  void OnOthers();
  void OnBrowse();
  void EnableFolder(bool enable);

  QRadioButton* m_same = nullptr;
  QRadioButton* m_others = nullptr;
  QLineEdit* m_folder = nullptr;
  QPushButton* m_browse = nullptr;
  QCheckBox* m_view = nullptr;
  QCheckBox* m_feedback = nullptr;
};
