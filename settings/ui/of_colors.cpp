/*
 * Moves the colour options between the option record and the page, in two steps for the flags and
 * one for the colour model. On the way in, FromOptions fills the flag members and
 * UpdateData(false) shows them. On the way out, UpdateData(true) reads the check boxes and
 * ToOptions writes the record. Without the UpdateData step the flags shown or stored are the old
 * ones, while the colour model goes straight between list and record.
 */
#include "settings/ui/of_colors.h"

#include "settings/option_params.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

COFColors::COFColors(QWidget* parent) : COptionPage(QStringLiteral("133"), parent) {
  m_comboColorModel = AddComboBox(
      1028, {"Use Color Model Device RGB", "Use Color Model Device CMYK", "Use Color Model Device Grayscale"},
      72, 11, 134);
  AlignLabelColumn({{AddLabel(QStringLiteral("Color Model:"), QRect()), m_comboColorModel}}, 7, 72);
  m_cmykToRgb = AddCheckBox(1011, QStringLiteral("Convert CMYK Images to RGB"), QRect(72, 33, 134, 10));
  AddGroupBox(QStringLiteral("Options"), QRect(7, 81, 182, 104));
  m_preserveOverprint =
      AddCheckBox(1012, QStringLiteral("Preserve Overprint Settings"), QRect(15, 98, 158, 10));
  m_preserveTransfer =
      AddCheckBox(1013, QStringLiteral("Preserve Transfer Functions"), QRect(15, 117, 158, 10));
  m_preserveHalftone =
      AddCheckBox(1014, QStringLiteral("Preserve Halftone Information"), QRect(15, 136, 158, 10));
  AddIcon(QStringLiteral(":/options/colors.svg"), 17, 28);
}

void COFColors::FromOptions(const OptionParams& options) {
  // The record holds the position in the list: 0 is RGB, 1 CMYK, 2 grayscale. Reordering the items
  // would change what stored options mean.
  m_comboColorModel->setCurrentIndex(options.nColorModel);
  m_bCMYKToRGB = options.bColorsCMYKToRGB;
  m_bPreserveHalftone = options.bColorsPreserveHalftone;
  m_bPreserveOverprint = options.bColorsPreserveOverprint;
  m_bPreserveTransfer = options.bColorsPreserveTransfer;
}

void COFColors::ToOptions(OptionParams& options) const {
  options.nColorModel = m_comboColorModel->currentIndex();
  options.bColorsCMYKToRGB = m_bCMYKToRGB;
  options.bColorsPreserveHalftone = m_bPreserveHalftone;
  options.bColorsPreserveOverprint = m_bPreserveOverprint;
  options.bColorsPreserveTransfer = m_bPreserveTransfer;
}

bool COFColors::UpdateData(bool save) {
  // No state of a check box is refused, so both directions give true.
  if (save) {
    m_bCMYKToRGB = GetCheck(m_cmykToRgb);
    m_bPreserveHalftone = GetCheck(m_preserveHalftone);
    m_bPreserveOverprint = GetCheck(m_preserveOverprint);
    m_bPreserveTransfer = GetCheck(m_preserveTransfer);
    return true;
  }
  SetCheck(m_cmykToRgb, m_bCMYKToRGB);
  SetCheck(m_preserveHalftone, m_bPreserveHalftone);
  SetCheck(m_preserveOverprint, m_bPreserveOverprint);
  SetCheck(m_preserveTransfer, m_bPreserveTransfer);
  return true;
}
