/*
 * Carries the general options between the record and the page. The four lists are set and read
 * directly by FromOptions and ToOptions, while the three flags also need UpdateData to pass
 * between members and check boxes. PDF/A has a link to the outside in both directions: a click
 * that checks it emits pdfaChosen, and ClearPdfA unchecks it on request.
 */
#include "settings/ui/of_general.h"

#include "settings/option_params.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

COFGeneral::COFGeneral(QWidget* parent) : COptionPage(QStringLiteral("130"), parent) {
  m_comboCompatibility = AddComboBox(
      1008, {"Adobe Acrobat 3.0 (PDF 1.2)", "Adobe Acrobat 4.0 (PDF 1.3)", "Adobe Acrobat 5.0 (PDF 1.4)"}, 72,
      11, 134);
  m_comboAutoRotate = AddComboBox(1009, {"None", "All", "Single Page"}, 72, 33, 134);
  m_comboResolution = AddComboBox(1010, {"72", "150", "300", "600", "1200", "1800"}, 72, 55, 134);
  m_comboOverprint = AddComboBox(1011, {"Non-Zero Overprint", "Full Overprint"}, 72, 77, 134);
  AlignLabelColumn({{AddLabel(QStringLiteral("Compatibility:"), QRect()), m_comboCompatibility},
                    {AddLabel(QStringLiteral("Auto-Rotate Pages:"), QRect()), m_comboAutoRotate},
                    {AddLabel(QStringLiteral("Resolution:"), QRect()), m_comboResolution},
                    {AddLabel(QStringLiteral("Overprint:"), QRect()), m_comboOverprint}},
                   7, 72);
  AddIcon(QStringLiteral(":/options/format.svg"), 214, 9);
  m_pdfa = AddCheckBox(1012, QStringLiteral("PDF/A-2b (for archiving; without security)"),
                       QRect(72, 101, 160, 10));
  m_sheetBookmarks = AddCheckBox(1013, QStringLiteral("One bookmark per sheet"), QRect(72, 117, 160, 10));
  m_fitToWidth =
      AddCheckBox(1014, QStringLiteral("Fit each sheet to the page width"), QRect(72, 133, 160, 10));
  // The clicked signal comes from the user's action and not from setChecked, so loading the
  // options with UpdateData(false) does not report a choice. Unchecking reports nothing either.
  connect(m_pdfa, &QCheckBox::clicked, this, [this](bool checked) {
    if (checked) emit pdfaChosen();
  });
}

bool COFGeneral::UpdateData(bool save) {
  if (save) {
    m_bPdfA = GetCheck(m_pdfa);
    m_bSheetBookmarks = GetCheck(m_sheetBookmarks);
    m_bFitToWidth = GetCheck(m_fitToWidth);
    return true;
  }
  SetCheck(m_pdfa, m_bPdfA);
  SetCheck(m_sheetBookmarks, m_bSheetBookmarks);
  SetCheck(m_fitToWidth, m_bFitToWidth);
  return true;
}

// Changes the check box alone: m_bPdfA keeps its value until UpdateData(true), and
// UpdateData(false) before that would bring the old state back. No pdfaChosen follows, so two
// pages that clear each other's choice do not call in a circle.
void COFGeneral::ClearPdfA() {
  m_pdfa->setChecked(false);
}

void COFGeneral::FromOptions(const OptionParams& options) {
  m_comboCompatibility->setCurrentIndex(options.nCompatiblity);
  m_comboAutoRotate->setCurrentIndex(options.nAutoRotatePage);
  // The record holds positions in the lists. Here 2 means "300", while the same number in the
  // resolution lists of COFCompress means "600", so the two must not be mixed.
  m_comboResolution->setCurrentIndex(options.nSolution);
  m_comboOverprint->setCurrentIndex(options.nPreserveOverprintSettings);
  m_bPdfA = options.bPdfA;
  m_bSheetBookmarks = options.bSheetBookmarks;
  m_bFitToWidth = options.bFitToWidth;
}

void COFGeneral::ToOptions(OptionParams& options) const {
  options.nCompatiblity = m_comboCompatibility->currentIndex();
  options.nAutoRotatePage = m_comboAutoRotate->currentIndex();
  options.nSolution = m_comboResolution->currentIndex();
  options.nPreserveOverprintSettings = m_comboOverprint->currentIndex();
  options.bPdfA = m_bPdfA;
  options.bSheetBookmarks = m_bSheetBookmarks;
  options.bFitToWidth = m_bFitToWidth;
}
