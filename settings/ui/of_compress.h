/*
 * Declares a page made of three identical groups of controls, described by ImageGroup, and one
 * check box for text. The flags have number members that UpdateData matches with the check boxes;
 * the choices in the lists have none and are read from the combo boxes.
 */
#pragma once
#include "settings/ui/option_page.h"

#include <utility>

class QCheckBox;
class QComboBox;

// The compression page: page contents, and colour, greyscale and monochrome images.
class COFCompress : public COptionPage {
  Q_OBJECT

 public:
  // The controls of one kind of image.
  struct ImageGroup {
    QCheckBox* compress = nullptr;
    QCheckBox* resample = nullptr;
    QComboBox* compressType = nullptr;
    QComboBox* resampleMethod = nullptr;
    QComboBox* resolution = nullptr;
    // A QWidget because ColumnOf returns it in the same place as the check boxes that head the
    // other two columns.
    QWidget* resolutionHeading = nullptr;
  };

  explicit COFCompress(QWidget* parent);

  QString Caption() const override { return QStringLiteral("PDF compression"); }
  void FromOptions(const OptionParams& options) override;
  void ToOptions(OptionParams& options) const override;
  bool UpdateData(bool save) override;
  void ApplyEnableRules() override;

  int32_t m_bColorCompress = 0;
  int32_t m_bColorResample = 0;
  int32_t m_bGreyCompress = 0;
  int32_t m_bGreyResample = 0;
  int32_t m_bMonoCompress = 0;
  int32_t m_bMonoResample = 0;
  int32_t m_bCompressText = 0;

  ImageGroup m_color;
  ImageGroup m_grey;
  ImageGroup m_mono;

 private:
  // Filled from a brace list by position, so the order of these fields must match the calls in the
  // constructor.
  struct GroupIds {
    int compress, resample, compressType, resampleMethod, resolution;
  };
  ImageGroup AddImageGroup(const QString& title, int y, const GroupIds& ids,
                           std::initializer_list<const char*> compressTypes);
  static constexpr int kColumns = 3;
  void AlignColumns();
  static std::pair<QComboBox*, QWidget*> ColumnOf(const ImageGroup& group, int column);
  static void EnableFromFlags(const ImageGroup& group, int32_t compress, int32_t resample);

  QCheckBox* m_compressText = nullptr;
};
