/*
 * Shows and collects the compression options for text and three kinds of image. The flags pass
 * through members: FromOptions fills them and UpdateData(false) checks the boxes, then
 * UpdateData(true) reads the boxes and ToOptions writes the record. The list positions skip the
 * members and go directly between the combo boxes and the record. The constructor builds the three
 * groups with AddImageGroup and lines up their columns with AlignColumns. Lists are enabled from
 * the members by ApplyEnableRules, and from the check boxes on a click.
 */
#include "settings/ui/of_compress.h"

#include "settings/option_params.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include <algorithm>

namespace {

// The position in this list is what the record stores, so items can be added at the end but not
// reordered: 2 means JPEG-High. At namespace scope the array behind the list lives as long as the
// program.
const std::initializer_list<const char*> kImageCompression = {
    "Automatic", "JPEG-Maximum", "JPEG-High", "JPEG-Medium", "JPEG-Low", "JPEG-Minimum", "ZIP"};
// Positions differ from the list above: ZIP is 1 here and 6 there, so a stored type has meaning
// only together with its kind of image.
const std::initializer_list<const char*> kMonoCompression = {"CCITT Fax Compression", "ZIP",
                                                             "Run-Length-Encoding"};

}  // namespace

COFCompress::COFCompress(QWidget* parent) : COptionPage(QStringLiteral("131"), parent) {
  m_compressText = AddCheckBox(1025, QStringLiteral("Compress Text Objects"), QRect(7, 11, 120, 10));
  // The ids are matched by position to GroupIds: compress, resample, compression type, resample
  // method, resolution.
  m_color =
      AddImageGroup(QStringLiteral("Color Images"), 27, {1026, 1027, 1008, 1010, 1014}, kImageCompression);
  m_grey = AddImageGroup(QStringLiteral("Grayscale Images"), 79, {1015, 1016, 1017, 1018, 1019},
                         kImageCompression);
  m_mono = AddImageGroup(QStringLiteral("Monochrome Images"), 132, {1020, 1021, 1022, 1023, 1024},
                         kMonoCompression);
  // Must follow all three assignments, since it uses the lists of every group.
  AlignColumns();
  AddIcon(QStringLiteral(":/options/compress.svg"), 212, 4);
}

COFCompress::ImageGroup COFCompress::AddImageGroup(const QString& title, int y, const GroupIds& ids,
                                                   std::initializer_list<const char*> compressTypes) {
  // The check boxes and the heading sit 12 below the top of the frame and the lists 26 below. For
  // the colour group at 27 that is 39 and 53, in a frame that ends at 73, before the next one
  // starts at 79.
  AddGroupBox(title, QRect(7, y, 225, 46));
  ImageGroup group;
  group.compress = AddCheckBox(ids.compress, QStringLiteral("Compress"), QRect(10, y + 12, 48, 10));
  group.resample = AddCheckBox(ids.resample, QStringLiteral("Resample"), QRect(92, y + 12, 48, 10));
  group.resolutionHeading = AddLabel(QStringLiteral("Resolution"), QRect(168, y + 12, 54, 10));
  group.compressType = AddComboBox(ids.compressType, compressTypes, 10, y + 26, 70);
  group.resampleMethod =
      AddComboBox(ids.resampleMethod, {"Downsample", "Average Downsample"}, 92, y + 26, 64);
  group.resolution =
      AddComboBox(ids.resolution, {"150", "300", "600", "1200", "1800", "2400"}, 168, y + 26, 54);

  // The click handlers keep this copy of the pointers. A reference to group would dangle once the
  // method returns, and the member that receives the result is not yet assigned.
  const ImageGroup controls = group;
  connect(group.compress, &QCheckBox::clicked, this,
          [controls] { controls.compressType->setEnabled(controls.compress->isChecked()); });
  connect(group.resample, &QCheckBox::clicked, this,
          [controls] { controls.resampleMethod->setEnabled(controls.resample->isChecked()); });
  return group;
}

// The three groups share their columns. A column grows to show its longest item whole
// and the columns to its right move along, the last one staying inside the frames.
void COFCompress::AlignColumns() {
  constexpr int kGap = 5;
  const ImageGroup* groups[] = {&m_color, &m_grey, &m_mono};
  // The right edge of the frames is 7 + 225 = 232; less a margin of 4 this gives 228, converted by
  // Units to the coordinates used by x().
  const int limit = Units(7 + 225 - 4, 0, 0, 0).x();
  int right = 0;
  for (int column = 0; column < kColumns; ++column) {
    // The colour group stands for all three, as AddImageGroup gives them the same x. A column
    // starts at its original place unless the one before reaches too far: with right at 170 and an
    // original x of 160 it starts at 175.
    const int x = std::max(ColumnOf(m_color, column).first->x(), right + kGap);
    int width = 0;
    int needed = 0;
    for (const ImageGroup* group : groups) {
      QComboBox* combo = ColumnOf(*group, column).first;
      width = std::max({width, combo->width(), combo->sizeHint().width()});
      needed = std::max(needed, combo->sizeHint().width());
    }
    // Only the last column has to fit a limit. It shrinks to the room left, but not below its
    // longest item: with x 360, limit 456 and width 108 it gets 96 when needed is 70, and 100 when
    // needed is 100.
    if (column == kColumns - 1) width = std::max(needed, std::min(width, limit - x));
    for (const ImageGroup* group : groups) {
      const auto [combo, heading] = ColumnOf(*group, column);
      combo->setGeometry(x, combo->y(), width, combo->height());
      heading->move(x, heading->y());
    }
    right = x + width;
  }
}

// Pairs the list of a column with the control above it, so that AlignColumns can move both to the
// same x. Any column other than 0 and 1 gives the resolution pair.
std::pair<QComboBox*, QWidget*> COFCompress::ColumnOf(const ImageGroup& group, int column) {
  if (column == 0) return {group.compressType, group.compress};
  if (column == 1) return {group.resampleMethod, group.resample};
  return {group.resolution, group.resolutionHeading};
}

void COFCompress::FromOptions(const OptionParams& options) {
  m_bColorCompress = options.bColorImageCompress;
  m_bColorResample = options.bColorImageResample;
  m_bGreyCompress = options.bGreyImageCompress;
  m_bGreyResample = options.bGreyImageResample;
  m_bMonoCompress = options.bMonoImageCompress;
  m_bMonoResample = options.bMonoImageResample;
  m_bCompressText = options.bCompressText;
  m_color.compressType->setCurrentIndex(options.nColorImageCompressType);
  m_color.resampleMethod->setCurrentIndex(options.nColorImageResample);
  // A position, not a resolution in figures: 2 selects "600".
  m_color.resolution->setCurrentIndex(options.nColorImageResution);
  m_grey.compressType->setCurrentIndex(options.nGreyImageCompressType);
  m_grey.resampleMethod->setCurrentIndex(options.nGreyImageResample);
  m_grey.resolution->setCurrentIndex(options.nGreyImageResution);
  m_mono.compressType->setCurrentIndex(options.nMonoImageCompressType);
  m_mono.resampleMethod->setCurrentIndex(options.nMonoImageResample);
  m_mono.resolution->setCurrentIndex(options.nMonoImageResution);
}

void COFCompress::ToOptions(OptionParams& options) const {
  options.bColorImageCompress = m_bColorCompress;
  options.bColorImageResample = m_bColorResample;
  options.bGreyImageCompress = m_bGreyCompress;
  options.bGreyImageResample = m_bGreyResample;
  options.bMonoImageCompress = m_bMonoCompress;
  options.bMonoImageResample = m_bMonoResample;
  options.bCompressText = m_bCompressText;
  options.nColorImageCompressType = m_color.compressType->currentIndex();
  options.nColorImageResample = m_color.resampleMethod->currentIndex();
  options.nColorImageResution = m_color.resolution->currentIndex();
  options.nGreyImageCompressType = m_grey.compressType->currentIndex();
  options.nGreyImageResample = m_grey.resampleMethod->currentIndex();
  options.nGreyImageResution = m_grey.resolution->currentIndex();
  options.nMonoImageCompressType = m_mono.compressType->currentIndex();
  options.nMonoImageResample = m_mono.resampleMethod->currentIndex();
  options.nMonoImageResution = m_mono.resolution->currentIndex();
}

bool COFCompress::UpdateData(bool save) {
  if (save) {
    m_bColorCompress = GetCheck(m_color.compress);
    m_bColorResample = GetCheck(m_color.resample);
    m_bGreyCompress = GetCheck(m_grey.compress);
    m_bGreyResample = GetCheck(m_grey.resample);
    m_bMonoCompress = GetCheck(m_mono.compress);
    m_bMonoResample = GetCheck(m_mono.resample);
    m_bCompressText = GetCheck(m_compressText);
    return true;
  }
  SetCheck(m_color.compress, m_bColorCompress);
  SetCheck(m_color.resample, m_bColorResample);
  SetCheck(m_grey.compress, m_bGreyCompress);
  SetCheck(m_grey.resample, m_bGreyResample);
  SetCheck(m_mono.compress, m_bMonoCompress);
  SetCheck(m_mono.resample, m_bMonoResample);
  SetCheck(m_compressText, m_bCompressText);
  return true;
}

// Reads the members, not the check boxes, so it belongs after FromOptions or UpdateData(true).
// Called after clicks that were not saved yet, it would set the lists by the old flags.
void COFCompress::ApplyEnableRules() {
  EnableFromFlags(m_color, m_bColorCompress, m_bColorResample);
  EnableFromFlags(m_grey, m_bGreyCompress, m_bGreyResample);
  EnableFromFlags(m_mono, m_bMonoCompress, m_bMonoResample);
}

void COFCompress::EnableFromFlags(const ImageGroup& group, int32_t compress, int32_t resample) {
  group.compressType->setEnabled(compress != 0);
  group.resampleMethod->setEnabled(resample != 0);
}
