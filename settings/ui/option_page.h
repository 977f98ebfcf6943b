#pragma once
#include <QString>
#include <QWidget>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
struct OptionField;
struct OptionParams;

// One page of the options dialog: a child window that the dialog shows or hides.
// A page binds each of its controls to a field of the options record by the field's
// stored name; the page base moves every bound control to and from the record through
// the field table. Controls are placed in dialog units and named by their ids.
class OptionPage : public QWidget {
  Q_OBJECT

 public:
  OptionPage(const QString& templateId, QWidget* parent);

  // The text shown above the page; empty keeps whatever was shown before.
  virtual QString Caption() const = 0;

  // The record into the bound controls, then the enable rules.
  void Load(const OptionParams& options);
  // False when a value is refused (the page has told the user); the record is then not written.
  virtual bool Validate() { return true; }
  // The bound controls into the record.
  void Save(OptionParams& options) const;

 signals:
  // The page wants to be seen (a value of it was refused).
  void showRequested();

 protected:
  // A check box keeps a flag; a combo box keeps a number as its position, a radio group
  // as the position of its checked button; a line edit keeps a text or a number.
  void Bind(QCheckBox* box, const char* field);
  void Bind(QComboBox* combo, const char* field);
  void Bind(std::initializer_list<QRadioButton*> group, const char* field);
  void Bind(QLineEdit* edit, const char* field);

  // Enables or disables the dependent controls from what the controls show.
  virtual void ApplyEnableRules() {}

  // The whole number in the edit, blanks around ignored; nothing for any other text.
  static std::optional<int32_t> ReadNumber(const QLineEdit* edit);

  QRect Units(int x, int y, int width, int height) const;
  // Names the control by its id and places it in dialog units.
  template <typename Control>
  Control* Place(Control* control, int id, QRect units) const;
  QCheckBox* AddCheckBox(int id, const QString& text, QRect units);
  QRadioButton* AddRadioButton(int id, const QString& text, QRect units);
  QComboBox* AddComboBox(int id, std::initializer_list<const char*> items, int x, int y, int width);
  QLineEdit* AddEdit(int id, QRect units);
  QPushButton* AddButton(int id, const QString& text, QRect units);
  QLabel* AddLabel(const QString& text, QRect units, Qt::Alignment alignment = Qt::AlignLeft);
  QGroupBox* AddGroupBox(const QString& text, QRect units);
  // Right-aligned labels in front of their fields, at `labelX` dialog units; the fields
  // start at `fieldX` or further right when a label's text needs the room.
  void AlignLabelColumn(std::initializer_list<std::pair<QLabel*, QWidget*>> rows, int labelX, int fieldX);
  // A decorative icon from the program's resources, 32 pixels square.
  void AddIcon(const QString& resource, int x, int y);

  // Refuses a value: brings the page into view, shows the message and puts the focus on the control.
  void Fail(QWidget* control, const QString& message);

 private:
  using RadioGroup = std::vector<QRadioButton*>;
  using BoundControl = std::variant<QCheckBox*, QComboBox*, RadioGroup, QLineEdit*>;
  struct Binding {
    BoundControl control;
    const OptionField* field;
  };
  void AddBinding(BoundControl control, const char* name, bool fits(const OptionField&));

  std::vector<Binding> m_bindings;
};
