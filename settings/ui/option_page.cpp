/*
 * Builds the controls of an options page and moves their values to and from the record. The Add
 * functions place controls in dialog units; Bind then ties a control to a field name, which
 * AddBinding looks up once and keeps with the control. Load and Save walk these bindings, and the
 * control's type picks the matching LoadControl or SaveControl. Save reports no bad value, so
 * Validate has to run before it; a page tells the user about a refusal through Fail.
 */
#include "settings/ui/option_page.h"

#include "settings/option_fields.h"
#include "settings/option_params.h"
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
#include <utility>

namespace {

constexpr int kIconPixels = 32;

using RadioGroup = std::vector<QRadioButton*>;

// Blanks around the digits are dropped, so " 12 " gives 12. An empty text, "1.5" or a number
// beyond 32 bits gives nothing.
std::optional<int32_t> WholeNumber(const QLineEdit* edit) {
  bool isNumber = false;
  const int32_t number = edit->text().trimmed().toInt(&isNumber);
  if (!isNumber) return std::nullopt;
  return number;
}

void LoadControl(QCheckBox* box, const OptionField& field, const OptionParams& options) {
  box->setChecked(options.*field.number != 0);
}

void LoadControl(QComboBox* combo, const OptionField& field, const OptionParams& options) {
  combo->setCurrentIndex(options.*field.number);
}

// Checks the button at the field's position; any other value leaves no button checked.
void LoadControl(const RadioGroup& group, const OptionField& field, const OptionParams& options) {
  int32_t position = 0;
  for (QRadioButton* button : group) {
    // A checked button of an exclusive group cannot be cleared otherwise.
    button->setAutoExclusive(false);
    // For the value 2 the buttons at 0 and 1 are cleared and the third is checked. With
    // exclusivity off, checking one does not clear the others, so each is set by itself.
    button->setChecked(position++ == options.*field.number);
    button->setAutoExclusive(true);
  }
}

void LoadControl(QLineEdit* edit, const OptionField& field, const OptionParams& options) {
  if (field.kind == OptionKind::Number) {
    edit->setText(QString::number(options.*field.number));
    return;
  }
  edit->setText(options.*field.text);
  // A long folder shows its beginning; a password keeps the caret at its end.
  if (field.kind == OptionKind::Text) edit->setCursorPosition(0);
}

void SaveControl(const QCheckBox* box, const OptionField& field, OptionParams& options) {
  options.*field.number = box->isChecked() ? 1 : 0;
}

void SaveControl(const QComboBox* combo, const OptionField& field, OptionParams& options) {
  options.*field.number = combo->currentIndex();
}

// With no button checked the field keeps its value.
void SaveControl(const RadioGroup& group, const OptionField& field, OptionParams& options) {
  int32_t position = 0;
  for (const QRadioButton* button : group) {
    if (button->isChecked()) {
      options.*field.number = position;
      return;
    }
    ++position;
  }
}

// A number that is not whole was refused by the page's Validate before.
void SaveControl(const QLineEdit* edit, const OptionField& field, OptionParams& options) {
  if (field.kind != OptionKind::Number) {
    // Text is stored as typed, blanks included; only numbers are trimmed, in WholeNumber.
    options.*field.text = edit->text();
    return;
  }
  if (const std::optional<int32_t> number = WholeNumber(edit)) options.*field.number = *number;
}

bool IsFlag(const OptionField& field) {
  return field.kind == OptionKind::Flag;
}

bool IsNumber(const OptionField& field) {
  return field.kind == OptionKind::Number;
}

bool IsAny(const OptionField& /*field*/) {
  return true;
}

}  // namespace

OptionPage::OptionPage(const QString& templateId, QWidget* parent) : QWidget(parent) {
  // Set before anything is bound, because AddBinding names the page by it when it stops the
  // program.
  setObjectName(templateId);
  resize(Units(0, 0, 240, 200).size());
}

// The pixels come from the page's font at the time of the call, so a font set later does not move
// or resize controls already placed.
QRect OptionPage::Units(int x, int y, int width, int height) const {
  return ui::DialogUnitsToPixels(fontMetrics(), x, y, width, height);
}

// The body stands in this file, so only code here can instantiate the template; pages reach it
// through the Add functions.
template <typename Control>
Control* OptionPage::Place(Control* control, int id, QRect units) const {
  control->setObjectName(QString::number(id));
  control->setGeometry(Units(units.x(), units.y(), units.width(), units.height()));
  return control;
}

QCheckBox* OptionPage::AddCheckBox(int id, const QString& text, QRect units) {
  return Place(new QCheckBox(text, this), id, units);
}

QRadioButton* OptionPage::AddRadioButton(int id, const QString& text, QRect units) {
  return Place(new QRadioButton(text, this), id, units);
}

QComboBox* OptionPage::AddComboBox(int id, std::initializer_list<const char*> items, int x, int y,
                                   int width) {
  auto* combo = new QComboBox(this);
  // Inserted position by position, never sorted: the record keeps the position.
  int position = 0;
  for (const char* item : items) combo->insertItem(position++, QString::fromUtf8(item));
  // The height of 0 does not last: the next line replaces it with the size hint, taken once the
  // items are in.
  Place(combo, id, QRect(x, y, width, 0));
  combo->resize(combo->width(), combo->sizeHint().height());  // a drop-down list has its own height
  return combo;
}

QLineEdit* OptionPage::AddEdit(int id, QRect units) {
  return Place(new QLineEdit(this), id, units);
}

QPushButton* OptionPage::AddButton(int id, const QString& text, QRect units) {
  auto* button = Place(new QPushButton(text, this), id, units);
  // Keeps the button from becoming the dialog's default when it gets the focus.
  button->setAutoDefault(false);
  return button;
}

QLabel* OptionPage::AddLabel(const QString& text, QRect units, Qt::Alignment alignment) {
  auto* label = new QLabel(text, this);
  label->setAlignment(alignment | Qt::AlignVCenter);
  label->setGeometry(Units(units.x(), units.y(), units.width(), units.height()));
  return label;
}

QGroupBox* OptionPage::AddGroupBox(const QString& text, QRect units) {
  auto* group = new QGroupBox(text, this);
  group->setGeometry(Units(units.x(), units.y(), units.width(), units.height()));
  group->lower();  // behind the controls drawn on it
  return group;
}

void OptionPage::AlignLabelColumn(std::initializer_list<std::pair<QLabel*, QWidget*>> rows, int labelX,
                                  int fieldX) {
  constexpr int kGap = 6;
  const int left = Units(labelX, 0, 0, 0).x();
  int textWidth = 0;
  for (const auto& [label, field] : rows) textWidth = std::max(textWidth, label->sizeHint().width());
  // With labels at pixel 20, a widest text of 90 and fields wanted at 100, the fields start at
  // max(100, 20 + 90 + 6) = 116 and the labels are 116 - 6 - 20 = 90 wide.
  const int fieldLeft = std::max(Units(fieldX, 0, 0, 0).x(), left + textWidth + kGap);
  for (const auto& [label, field] : rows) {
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The field keeps its width, so its right edge shifts too. Its row and height must be final by
    // now, as the label copies them.
    field->move(fieldLeft, field->y());
    label->setGeometry(left, field->y(), fieldLeft - kGap - left, field->height());
  }
}

void OptionPage::AddIcon(const QString& resource, int x, int y) {
  const qreal ratio = devicePixelRatioF();
  // At a ratio of 1.5 the pixmap has 48 by 48 device pixels but still measures 32 by 32 for the
  // painter and the label, which keeps the icon sharp.
  QPixmap pixmap(QSize(kIconPixels, kIconPixels) * ratio);
  pixmap.setDevicePixelRatio(ratio);
  // A new pixmap has undefined content, which would show wherever the drawing leaves gaps.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  QSvgRenderer(resource).render(&painter, QRectF(0, 0, kIconPixels, kIconPixels));
  painter.end();
  auto* icon = new QLabel(this);
  icon->setPixmap(pixmap);
  // Only the position is in dialog units; the icon keeps its pixel size whatever the font.
  const QRect place = Units(x, y, 0, 0);
  icon->setGeometry(place.x(), place.y(), kIconPixels, kIconPixels);
}

void OptionPage::Fail(QWidget* control, const QString& message) {
  // Directly connected slots finish before emit returns, so the page can be in view before the
  // message opens and the control takes the focus. Fail returns nothing, so Validate still has to
  // return false itself.
  emit showRequested();
  ui::ShowMessage(window(), QStringLiteral("Gridscribe Pro"), message, platform::MessageButtons::Ok,
                  platform::MessageIcon::Exclamation);
  control->setFocus();
  if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->selectAll();
}

std::optional<int32_t> OptionPage::ReadNumber(const QLineEdit* edit) {
  return WholeNumber(edit);
}

void OptionPage::Load(const OptionParams& options) {
  for (const Binding& binding : m_bindings)
    std::visit([&](const auto& control) { LoadControl(control, *binding.field, options); }, binding.control);
  // Comes last, because the rules go by what the controls show now.
  ApplyEnableRules();
}

// Fields without a binding are left alone, so the record passed in should already hold their
// values.
void OptionPage::Save(OptionParams& options) const {
  for (const Binding& binding : m_bindings)
    std::visit([&](const auto& control) { SaveControl(control, *binding.field, options); }, binding.control);
}

void OptionPage::Bind(QCheckBox* box, const char* field) {
  AddBinding(box, field, IsFlag);
}

void OptionPage::Bind(QComboBox* combo, const char* field) {
  AddBinding(combo, field, IsNumber);
}

void OptionPage::Bind(std::initializer_list<QRadioButton*> group, const char* field) {
  // The order of the list decides the stored number: the first button is 0, the second 1.
  AddBinding(RadioGroup(group), field, IsNumber);
}

void OptionPage::Bind(QLineEdit* edit, const char* field) {
  AddBinding(edit, field, IsAny);
}

// A name the table does not hold, or a control that cannot show the field's kind, is a
// fault of the page: it stops the program at the page's first construction.
void OptionPage::AddBinding(BoundControl control, const char* name, bool fits(const OptionField&)) {
  // The binding keeps this pointer and not a copy of the field, so the table entry has to outlive
  // the page.
  const OptionField* field = FindOptionField(QString::fromLatin1(name));
  if (!field || !fits(*field))
    qFatal("Option page %s cannot bind the field %s", qPrintable(objectName()), name);
  // qFatal does not return, so a null field never gets this far, and Load and Save can dereference
  // it without a test.
  m_bindings.push_back({std::move(control), field});
}
