/*
 * Asks where the converted files go and whether to view them. FromOptions and then
 * UpdateData(false) bring the record through plain members onto the controls; UpdateData(true) and
 * then ToOptions take it back. The folder edit and its Browse button are enabled as a pair, by
 * ApplyEnableRules from m_nFolder and by the radio button handlers after a click.
 */
#include "settings/ui/og_general.h"

#include "platform/paths.h"
#include "settings/option_params.h"
#include "ui/folder_dialog.h"
#include "ui/message_box.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

COGGeneral::COGGeneral(QWidget* parent) : COptionPage(QStringLiteral("148"), parent) {
  m_same = AddRadioButton(1009, QStringLiteral("Same folder as the original."), QRect(8, 17, 128, 10));
  m_others = AddRadioButton(1010, QStringLiteral("Others"), QRect(9, 35, 40, 10));
  m_folder = AddEdit(1025, QRect(49, 34, 130, 14));
  m_browse = AddButton(1008, QStringLiteral("Browse"), QRect(186, 32, 43, 14));
  m_view = AddCheckBox(1006, QStringLiteral("View the converted PDF."), QRect(9, 60, 160, 10));
  m_feedback = AddCheckBox(1007, QStringLiteral("Show the Feedback Window when you exit Ms Word."),
                           QRect(9, 76, 218, 10));
  // Hidden, yet still filled and read by UpdateData, so the stored setting is not lost when the
  // page is saved.
  m_feedback->hide();
  AddIcon(QStringLiteral(":/options/output.svg"), 200, 4);

  connect(m_same, &QRadioButton::clicked, this, &COGGeneral::OnSameFolder);
  connect(m_others, &QRadioButton::clicked, this, &COGGeneral::OnOthers);
  connect(m_browse, &QPushButton::clicked, this, &COGGeneral::OnBrowse);
}

void COGGeneral::FromOptions(const OptionParams& options) {
  m_nFolder = options.nFolder;
  m_strFolder = options.strFolder;
  m_bExplorer = options.bExplorer;
  m_bFeedBack = options.bFeedBack;
}

void COGGeneral::ToOptions(OptionParams& options) const {
  options.nFolder = m_nFolder;
  options.strFolder = m_strFolder;
  options.bExplorer = m_bExplorer;
  options.bFeedBack = m_bFeedBack;
}

bool COGGeneral::UpdateData(bool save) {
  if (save) {
    m_nFolder = GetRadio({m_same, m_others}, m_nFolder);
    // Taken even when the original's folder is chosen, so a folder entered earlier is kept while
    // its edit is disabled.
    m_strFolder = m_folder->text();
    m_bExplorer = GetCheck(m_view);
    m_bFeedBack = GetCheck(m_feedback);
    return true;
  }
  SetRadio({m_same, m_others}, m_nFolder);
  m_folder->setText(m_strFolder);
  // setText leaves the caret at the end; moving it to 0 makes a long path show its beginning.
  m_folder->setCursorPosition(0);
  SetCheck(m_view, m_bExplorer);
  SetCheck(m_feedback, m_bFeedBack);
  return true;
}

void COGGeneral::ApplyEnableRules() {
  // Follows the member, not the buttons. A value other than 0 or 1 leaves both controls as they
  // are.
  if (m_nFolder == 1) EnableFolder(true);
  if (m_nFolder == 0) EnableFolder(false);
}

void COGGeneral::OnSameFolder() {
  EnableFolder(!m_same->isChecked());
}

void COGGeneral::OnOthers() {
  EnableFolder(m_others->isChecked());
}

// The chosen folder is taken even when it cannot be written: the user is only warned.
void COGGeneral::OnBrowse() {
  CFolderDialog dialog(this);
  dialog.m_strInitialFolder = m_folder->text().trimmed();  // starts where the field points
  if (dialog.DoModal() != CFolderDialog::kOk) return;
  const QString folder = dialog.GetFolderPath();
  if (!IsFolderWritable(folder)) {
    ui::ShowMessage(this, QStringLiteral("Gridscribe Pro"),
                    QStringLiteral("The output directory is unwritable."), platform::MessageButtons::Ok,
                    platform::MessageIcon::Information);
  }
  // Only the edit changes here; m_strFolder follows at the next UpdateData(true).
  m_folder->setText(folder);
}

void COGGeneral::EnableFolder(bool enable) {
  m_folder->setEnabled(enable);
  m_browse->setEnabled(enable);
}
