/*
 * Shows the font options and takes them back, checking the percentage on the way. FromOptions
 * fills the members and UpdateData(false) puts them into the controls; UpdateData(true) reads the
 * controls, and ToOptions then copies the members to the record. Saving can fail on the
 * percentage, so the result of UpdateData(true) matters before ToOptions is used.
 */
#include "settings/ui/of_fonts.h"

#include "settings/option_params.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace {

constexpr int kMinimumPercent = 0;
constexpr int kMaximumPercent = 100;

}  // namespace

COFFonts::COFFonts(QWidget* parent) : COptionPage(QStringLiteral("132"), parent) {
  m_embedAll = AddCheckBox(1010, QStringLiteral("Embed all Fonts"), QRect(10, 11, 116, 10));
  m_subset = AddCheckBox(1011, QStringLiteral("Subset Fonts, when percentage of used characters below: "),
                         QRect(10, 31, 220, 16));
  m_percent = AddEdit(1029, QRect(24, 50, 31, 14));
  m_percent->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_percent));
  QLabel* percentSign = AddLabel(QStringLiteral("%"), QRect(56, 52, 8, 8));
  // Takes the y and height of the edit field so that the sign and the number share one vertical
  // span.
  percentSign->setGeometry(percentSign->x() + 2, m_percent->y(), percentSign->width(), m_percent->height());
  AddIcon(QStringLiteral(":/options/fonts.svg"), 212, 4);

  connect(m_subset, &QCheckBox::clicked, this, [this] { m_percent->setEnabled(m_subset->isChecked()); });
}

void COFFonts::FromOptions(const OptionParams& options) {
  m_bEmbedAllFont = options.bEmbedAllFont;
  m_bEmbedPercentFont = options.bEmbedPercentFont;
  m_nPercentFont = options.nPercentFont;
}

void COFFonts::ToOptions(OptionParams& options) const {
  options.bEmbedAllFont = m_bEmbedAllFont;
  options.bEmbedPercentFont = m_bEmbedPercentFont;
  options.nPercentFont = m_nPercentFont;
}

bool COFFonts::UpdateData(bool save) {
  if (!save) {
    SetCheck(m_embedAll, m_bEmbedAllFont);
    SetCheck(m_subset, m_bEmbedPercentFont);
    m_percent->setText(QString::number(m_nPercentFont));
    return true;
  }
  // The two flags are taken over before the percentage is checked: when that fails they are
  // already new, while m_nPercentFont keeps its former value.
  m_bEmbedAllFont = GetCheck(m_embedAll);
  m_bEmbedPercentFont = GetCheck(m_subset);
  return SavePercentage();
}

void COFFonts::ApplyEnableRules() {
  m_percent->setEnabled(m_bEmbedPercentFont != 0);
}

// Checked whether or not subsetting is on: the value is stored either way. While the
// field is disabled the focus goes to the check box that enables it.
bool COFFonts::SavePercentage() {
  // The cast gives both branches a common type, as a QLineEdit pointer and a QCheckBox pointer do
  // not convert to each other.
  QWidget* focus = m_percent->isEnabled() ? static_cast<QWidget*>(m_percent) : m_subset;
  bool isNumber = false;
  // The validator lets only digits be typed but allows an empty field, which fails here, as does a
  // number too large for int such as 99999999999. "250" converts and is refused by the range check
  // below; "007" is stored as 7.
  const int percent = m_percent->text().trimmed().toInt(&isNumber);
  if (!isNumber) {
    Fail(focus, QStringLiteral("Enter an integer."));
    return false;
  }
  if (percent < kMinimumPercent || percent > kMaximumPercent) {
    Fail(focus,
         QStringLiteral("Enter an integer between %1 and %2.").arg(kMinimumPercent).arg(kMaximumPercent));
    return false;
  }
  m_nPercentFont = percent;
  return true;
}
