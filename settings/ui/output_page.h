#pragma once
#include "settings/ui/option_page.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

// The output page: where the PDF files go, and whether to view them afterwards.
class OutputPage : public OptionPage {
  Q_OBJECT

 public:
  explicit OutputPage(QWidget* parent);

  QString Caption() const override { return QStringLiteral("Output Folder"); }
  // "Others" needs a folder: a blank one would fail every workbook of the next run.
  bool Validate() override;

 protected:
  void ApplyEnableRules() override;

 private:
  void OnSameFolder();
  void OnOthers();
  void OnBrowse();
  void EnableFolder(bool enable);

  QRadioButton* m_same = nullptr;    // next to the workbook (0)
  QRadioButton* m_others = nullptr;  // into the folder of the field (1)
  QLineEdit* m_folder = nullptr;
  QPushButton* m_browse = nullptr;
};
