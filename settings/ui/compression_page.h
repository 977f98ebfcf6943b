#pragma once
#include "settings/ui/option_page.h"

#include <utility>

class QCheckBox;
class QComboBox;

// The compression page: page contents, and colour, greyscale and monochrome images.
class CompressionPage : public OptionPage {
  Q_OBJECT

 public:
  explicit CompressionPage(QWidget* parent);

  QString Caption() const override { return QStringLiteral("PDF compression"); }

 protected:
  void ApplyEnableRules() override;

 private:
  // The controls of one kind of image.
  struct ImageGroup {
    QCheckBox* compress = nullptr;
    QCheckBox* resample = nullptr;
    QComboBox* compressType = nullptr;
    QComboBox* resampleMethod = nullptr;
    QComboBox* resolution = nullptr;
    QWidget* resolutionHeading = nullptr;
  };

  // The ids of one group's controls and the fields they show, column by column.
  template <typename T>
  struct GroupOf {
    T compress, resample, compressType, resampleMethod, resolution;
  };
  ImageGroup AddImageGroup(const QString& title, int y, const GroupOf<int>& ids,
                           const GroupOf<const char*>& fields,
                           std::initializer_list<const char*> compressTypes);
  static constexpr int kColumns = 3;
  void AlignColumns();
  static std::pair<QComboBox*, QWidget*> ColumnOf(const ImageGroup& group, int column);
  // A list is open only while its check box is checked.
  static void EnableLists(const ImageGroup& group);

  ImageGroup m_color;
  ImageGroup m_grey;
  ImageGroup m_mono;
};
