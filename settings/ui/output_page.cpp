/*
 * Offers the choice between the original's folder and a named one, and keeps the folder field and
 * Browse enabled to match it. Controls are bound to record fields by name as they are made. Clicks
 * update the enabled state at once, while ApplyEnableRules derives it from the buttons as they
 * stand. Validate holds back a blank folder only when "Others" is chosen.
 */
#include "settings/ui/output_page.h"

#include "platform/paths.h"
#include "ui/folder_dialog.h"
#include "ui/message_box.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

OutputPage::OutputPage(QWidget* parent) : OptionPage(QStringLiteral("148"), parent) {
  m_same = AddRadioButton(1009, QStringLiteral("Same folder as the original."), QRect(8, 17, 128, 10));
  m_others = AddRadioButton(1010, QStringLiteral("Others"), QRect(9, 35, 40, 10));
  // The order of the buttons is the stored number: 0 for the first, 1 for the second.
  Bind({m_same, m_others}, "nFolder");
  m_folder = AddEdit(1025, QRect(49, 34, 130, 14));
  Bind(m_folder, "strFolder");
  m_browse = AddButton(1008, QStringLiteral("Browse"), QRect(186, 32, 43, 14));
  Bind(AddCheckBox(1006, QStringLiteral("View the converted PDF."), QRect(9, 60, 160, 10)), "bExplorer");
  QCheckBox* feedback = AddCheckBox(1007, QStringLiteral("Show the Feedback Window when you exit Ms Word."),
                                    QRect(9, 76, 218, 10));
  feedback->hide();  // carries its field through a check box the user never sees
  Bind(feedback, "bFeedBack");
  AddIcon(QStringLiteral(":/options/output.svg"), 200, 4);

  // The clicked signal comes from the user, not from setChecked, so values set by code need
  // ApplyEnableRules to bring the folder controls into line.
  connect(m_same, &QRadioButton::clicked, this, &OutputPage::OnSameFolder);
  connect(m_others, &QRadioButton::clicked, this, &OutputPage::OnOthers);
  connect(m_browse, &QPushButton::clicked, this, &OutputPage::OnBrowse);
}

bool OutputPage::Validate() {
  // Trimming makes a field of spaces count as blank.
  if (!m_others->isChecked() || !m_folder->text().trimmed().isEmpty()) return true;
  Fail(m_folder, QStringLiteral("Please type or browse for the folder the PDF files go to, or choose "
                                "\"Same folder as the original.\"."));
  return false;
}

// With neither choice checked the folder keeps its state.
void OutputPage::ApplyEnableRules() {
  if (m_same->isChecked() || m_others->isChecked()) EnableFolder(m_others->isChecked());
}

void OutputPage::OnSameFolder() {
  EnableFolder(!m_same->isChecked());
}

void OutputPage::OnOthers() {
  EnableFolder(m_others->isChecked());
}

// The chosen folder is taken even when it cannot be written: the user is only warned.
void OutputPage::OnBrowse() {
  FolderDialog dialog(this);
  dialog.m_strInitialFolder = m_folder->text().trimmed();  // starts where the field points
  // Cancelling the folder dialog leaves the field as it was.
  if (dialog.DoModal() != FolderDialog::kOk) return;
  const QString folder = dialog.GetFolderPath();
  if (!IsFolderWritable(folder)) {
    ui::ShowMessage(this, QStringLiteral("Gridscribe Pro"),
                    QStringLiteral("The output directory is unwritable."), platform::MessageButtons::Ok,
                    platform::MessageIcon::Information);
  }
  m_folder->setText(folder);
}

void OutputPage::EnableFolder(bool enable) {
  m_folder->setEnabled(enable);
  m_browse->setEnabled(enable);
}
