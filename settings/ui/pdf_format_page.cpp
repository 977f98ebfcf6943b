/*
 * Lays out the PDF format controls and binds each to its record field by name. It has no enable
 * rules of its own; the one interaction is PDF/A, which is announced by a signal and can be
 * cleared from outside, so this page needs no knowledge of the security page.
 */
#include "settings/ui/pdf_format_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

PdfFormatPage::PdfFormatPage(QWidget* parent) : OptionPage(QStringLiteral("130"), parent) {
  QComboBox* compatibility = AddComboBox(
      1008, {"Adobe Acrobat 3.0 (PDF 1.2)", "Adobe Acrobat 4.0 (PDF 1.3)", "Adobe Acrobat 5.0 (PDF 1.4)"}, 72,
      11, 134);
  QComboBox* autoRotate = AddComboBox(1009, {"None", "All", "Single Page"}, 72, 33, 134);
  QComboBox* resolution = AddComboBox(1010, {"72", "150", "300", "600", "1200", "1800"}, 72, 55, 134);
  QComboBox* overprint = AddComboBox(1011, {"Non-Zero Overprint", "Full Overprint"}, 72, 77, 134);
  Bind(compatibility, "nCompatiblity");
  Bind(autoRotate, "nAutoRotatePage");
  Bind(resolution, "nSolution");
  Bind(overprint, "nPreserveOverprintSettings");
  // The labels start with empty rectangles, because AlignLabelColumn receives each one paired with
  // its combo box.
  AlignLabelColumn({{AddLabel(QStringLiteral("Compatibility:"), QRect()), compatibility},
                    {AddLabel(QStringLiteral("Auto-Rotate Pages:"), QRect()), autoRotate},
                    {AddLabel(QStringLiteral("Resolution:"), QRect()), resolution},
                    {AddLabel(QStringLiteral("Overprint:"), QRect()), overprint}},
                   7, 72);
  AddIcon(QStringLiteral(":/options/format.svg"), 214, 9);
  m_pdfa = AddCheckBox(1012, QStringLiteral("PDF/A-2b (for archiving; without security)"),
                       QRect(72, 101, 160, 10));
  Bind(m_pdfa, "bPdfA");
  Bind(AddCheckBox(1013, QStringLiteral("One bookmark per sheet"), QRect(72, 117, 160, 10)),
       "bSheetBookmarks");
  Bind(AddCheckBox(1014, QStringLiteral("Fit each sheet to the page width"), QRect(72, 133, 160, 10)),
       "bFitToWidth");
  // Listens to clicked rather than toggled, so that a value set by code, such as a loaded one,
  // does not count as the user's choice.
  connect(m_pdfa, &QCheckBox::clicked, this, [this](bool checked) {
    if (checked) emit pdfaChosen();
  });
}

void PdfFormatPage::ClearPdfA() {
  // Emits no clicked, so clearing is not reported back.
  m_pdfa->setChecked(false);
}
