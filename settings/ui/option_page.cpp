#include "settings/ui/option_page.h"

#include "ui/dialog_units.h"
#include "ui/message_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSvgRenderer>

#include <algorithm>

namespace {

constexpr int kIconPixels = 32;

}  // namespace

COptionPage::COptionPage(const QString& templateId, QWidget* parent) : QWidget(parent) {
  setObjectName(templateId);
  resize(Units(0, 0, 240, 200).size());
}

QRect COptionPage::Units(int x, int y, int width, int height) const {
  return ui::DialogUnitsToPixels(fontMetrics(), x, y, width, height);
}

template <typename Control>
Control* COptionPage::Place(Control* control, int id, QRect units) const {
  control->setObjectName(QString::number(id));
  control->setGeometry(Units(units.x(), units.y(), units.width(), units.height()));
  return control;
}

QCheckBox* COptionPage::AddCheckBox(int id, const QString& text, QRect units) {
  return Place(new QCheckBox(text, this), id, units);
}

QRadioButton* COptionPage::AddRadioButton(int id, const QString& text, QRect units) {
  return Place(new QRadioButton(text, this), id, units);
}

QComboBox* COptionPage::AddComboBox(int id, std::initializer_list<const char*> items, int x, int y,
                                    int width) {
  auto* combo = new QComboBox(this);
  // Inserted position by position, never sorted: the record keeps the position.
  int position = 0;
  for (const char* item : items) combo->insertItem(position++, QString::fromUtf8(item));
  Place(combo, id, QRect(x, y, width, 0));
  combo->resize(combo->width(), combo->sizeHint().height());  // a drop-down list has its own height
  return combo;
}

QLineEdit* COptionPage::AddEdit(int id, QRect units) {
  return Place(new QLineEdit(this), id, units);
}

QPushButton* COptionPage::AddButton(int id, const QString& text, QRect units) {
  auto* button = Place(new QPushButton(text, this), id, units);
  button->setAutoDefault(false);
  return button;
}

QLabel* COptionPage::AddLabel(const QString& text, QRect units, Qt::Alignment alignment) {
  auto* label = new QLabel(text, this);
  label->setAlignment(alignment | Qt::AlignVCenter);
  label->setGeometry(Units(units.x(), units.y(), units.width(), units.height()));
  return label;
}

QGroupBox* COptionPage::AddGroupBox(const QString& text, QRect units) {
  auto* group = new QGroupBox(text, this);
  group->setGeometry(Units(units.x(), units.y(), units.width(), units.height()));
  group->lower();  // behind the controls drawn on it
  return group;
}

void COptionPage::AlignLabelColumn(std::initializer_list<std::pair<QLabel*, QWidget*>> rows, int labelX,
                                   int fieldX) {
  constexpr int kGap = 6;
  const int left = Units(labelX, 0, 0, 0).x();
  int textWidth = 0;
  for (const auto& [label, field] : rows) textWidth = std::max(textWidth, label->sizeHint().width());
  const int fieldLeft = std::max(Units(fieldX, 0, 0, 0).x(), left + textWidth + kGap);
  for (const auto& [label, field] : rows) {
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    field->move(fieldLeft, field->y());
    label->setGeometry(left, field->y(), fieldLeft - kGap - left, field->height());
  }
}

void COptionPage::AddIcon(const QString& resource, int x, int y) {
  const qreal ratio = devicePixelRatioF();
  QPixmap pixmap(QSize(kIconPixels, kIconPixels) * ratio);
  pixmap.setDevicePixelRatio(ratio);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  QSvgRenderer(resource).render(&painter, QRectF(0, 0, kIconPixels, kIconPixels));
  painter.end();
  auto* icon = new QLabel(this);
  icon->setPixmap(pixmap);
  const QRect place = Units(x, y, 0, 0);
  icon->setGeometry(place.x(), place.y(), kIconPixels, kIconPixels);
}

void COptionPage::Fail(QWidget* control, const QString& message) {
  emit showRequested();
  ui::ShowMessage(window(), QStringLiteral("Gridscribe Pro"), message, platform::MessageButtons::Ok,
                  platform::MessageIcon::Exclamation);
  control->setFocus();
  if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->selectAll();
}

void COptionPage::SetCheck(QCheckBox* box, int32_t value) {
  box->setChecked(value != 0);
}

int32_t COptionPage::GetCheck(const QCheckBox* box) {
  return box->isChecked() ? 1 : 0;
}

void COptionPage::SetRadio(std::initializer_list<QRadioButton*> group, int32_t index) {
  int32_t position = 0;
  for (QRadioButton* button : group) {
    // A checked button of an exclusive group cannot be cleared otherwise.
    button->setAutoExclusive(false);
    button->setChecked(position++ == index);
    button->setAutoExclusive(true);
  }
}

int32_t COptionPage::GetRadio(std::initializer_list<QRadioButton*> group, int32_t current) {
  int32_t position = 0;
  for (const QRadioButton* button : group) {
    if (button->isChecked()) return position;
    ++position;
  }
  return current;
}
