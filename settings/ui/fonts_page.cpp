#include "settings/ui/fonts_page.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include <optional>

namespace {

constexpr int kMinimumPercent = 0;
constexpr int kMaximumPercent = 100;

}  // namespace

FontsPage::FontsPage(QWidget* parent) : OptionPage(QStringLiteral("132"), parent) {
  Bind(AddCheckBox(1010, QStringLiteral("Embed all Fonts"), QRect(10, 11, 116, 10)), "bEmbedAllFont");
  m_subset = AddCheckBox(1011, QStringLiteral("Subset Fonts, when percentage of used characters below: "),
                         QRect(10, 31, 220, 16));
  Bind(m_subset, "bEmbedPercentFont");
  m_percent = AddEdit(1029, QRect(24, 50, 31, 14));
  m_percent->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_percent));
  // Stored whether or not subsetting is on.
  Bind(m_percent, "nPercentFont");
  QLabel* percentSign = AddLabel(QStringLiteral("%"), QRect(56, 52, 8, 8));
  percentSign->setGeometry(percentSign->x() + 2, m_percent->y(), percentSign->width(), m_percent->height());
  AddIcon(QStringLiteral(":/options/fonts.svg"), 212, 4);

  connect(m_subset, &QCheckBox::clicked, this, &FontsPage::ApplyEnableRules);
}

void FontsPage::ApplyEnableRules() {
  m_percent->setEnabled(m_subset->isChecked());
}

// Checked whether or not subsetting is on: the value is stored either way. While the
// field is disabled the focus goes to the check box that enables it.
bool FontsPage::Validate() {
  QWidget* focus = m_percent->isEnabled() ? static_cast<QWidget*>(m_percent) : m_subset;
  const std::optional<int32_t> percent = ReadNumber(m_percent);
  if (!percent) {
    Fail(focus, QStringLiteral("Enter an integer."));
    return false;
  }
  if (*percent < kMinimumPercent || *percent > kMaximumPercent) {
    Fail(focus,
         QStringLiteral("Enter an integer between %1 and %2.").arg(kMinimumPercent).arg(kMaximumPercent));
    return false;
  }
  return true;
}
