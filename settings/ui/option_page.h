#pragma once
#include <QString>
#include <QWidget>

#include <cstdint>
#include <initializer_list>
#include <utility>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
struct OptionParams;

// One page of the options dialog: a child window that the dialog shows or hides.
// A page keeps its check boxes, radio groups and texts in member variables, which
// UpdateData moves to and from the controls; its combo boxes are read and set by
// selection index. Controls are placed in dialog units and named by their ids.
class COptionPage : public QWidget {
  Q_OBJECT

 public:
  COptionPage(const QString& templateId, QWidget* parent);

  // The text shown above the page; empty keeps whatever was shown before.
  virtual QString Caption() const = 0;

  // Record fields into the member variables and combo boxes, and back.
  virtual void FromOptions(const OptionParams& options) = 0;
  virtual void ToOptions(OptionParams& options) const = 0;

  // save false: member variables into the controls. save true: controls into the
  // member variables; false when a value is refused (the page has told the user).
  virtual bool UpdateData(bool save) = 0;

  // Enables or disables the dependent controls from the member variables.
  virtual void ApplyEnableRules() {}

 signals:
  // The page wants to be seen (a value of it was refused).
  void showRequested();

 protected:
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

  // Check boxes and radio groups as the record keeps them.
  static void SetCheck(QCheckBox* box, int32_t value);
  static int32_t GetCheck(const QCheckBox* box);
  // Checks the button at `index`; any other value leaves the group without a checked button.
  static void SetRadio(std::initializer_list<QRadioButton*> group, int32_t index);
  // Position of the checked button; `current` when none is checked.
  static int32_t GetRadio(std::initializer_list<QRadioButton*> group, int32_t current);
};
