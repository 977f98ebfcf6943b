/*
 * Builds the colour options controls in the constructor and ties each value control to an option
 * field by name through Bind, so no method here copies values in or out. The names are plain
 * strings: a misspelt one still compiles.
 */
#include "settings/ui/colors_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

ColorsPage::ColorsPage(QWidget* parent) : OptionPage(QStringLiteral("133"), parent) {
  // The order of the items carries meaning: COFColors stores the position in this same list in
  // nColorModel, so 1 is CMYK.
  QComboBox* colorModel = AddComboBox(
      1028, {"Use Color Model Device RGB", "Use Color Model Device CMYK", "Use Color Model Device Grayscale"},
      72, 11, 134);
  Bind(colorModel, "nColorModel");
  AlignLabelColumn({{AddLabel(QStringLiteral("Color Model:"), QRect()), colorModel}}, 7, 72);
  Bind(AddCheckBox(1011, QStringLiteral("Convert CMYK Images to RGB"), QRect(72, 33, 134, 10)),
       "bColorsCMYKToRGB");
  AddGroupBox(QStringLiteral("Options"), QRect(7, 81, 182, 104));
  Bind(AddCheckBox(1012, QStringLiteral("Preserve Overprint Settings"), QRect(15, 98, 158, 10)),
       "bColorsPreserveOverprint");
  Bind(AddCheckBox(1013, QStringLiteral("Preserve Transfer Functions"), QRect(15, 117, 158, 10)),
       "bColorsPreserveTransfer");
  Bind(AddCheckBox(1014, QStringLiteral("Preserve Halftone Information"), QRect(15, 136, 158, 10)),
       "bColorsPreserveHalftone");
  AddIcon(QStringLiteral(":/options/colors.svg"), 17, 28);
}
