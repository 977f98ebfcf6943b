/*
 * Lays out one check box above three framed image groups that differ in title, vertical position,
 * ids, fields and compression list. The constructor builds the groups through AddImageGroup, which
 * also binds their controls, and then AlignColumns widens the lists and lines them up across the
 * groups. After that the page's own logic is the enabling of lists: ApplyEnableRules sets it for
 * all groups, a click for one group. Both read the check boxes, so these must hold their values
 * before ApplyEnableRules runs.
 */
#include "settings/ui/compression_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include <algorithm>

namespace {

// COFCompress stores the position in this same list in the same option fields, so the order
// carries meaning: ZIP is 6 here but 1 in kMonoCompression.
const std::initializer_list<const char*> kImageCompression = {
    "Automatic", "JPEG-Maximum", "JPEG-High", "JPEG-Medium", "JPEG-Low", "JPEG-Minimum", "ZIP"};
const std::initializer_list<const char*> kMonoCompression = {"CCITT Fax Compression", "ZIP",
                                                             "Run-Length-Encoding"};

}  // namespace

CompressionPage::CompressionPage(QWidget* parent) : OptionPage(QStringLiteral("131"), parent) {
  Bind(AddCheckBox(1025, QStringLiteral("Compress Text Objects"), QRect(7, 11, 120, 10)), "bCompressText");
  // Ids and fields are matched by position, and swapped entries still compile: the fourth of each,
  // 1010 and nColorImageResample, belong to the resample method.
  m_color = AddImageGroup(QStringLiteral("Color Images"), 27, {1026, 1027, 1008, 1010, 1014},
                          {"bColorImageCompress", "bColorImageResample", "nColorImageCompressType",
                           "nColorImageResample", "nColorImageResution"},
                          kImageCompression);
  m_grey = AddImageGroup(QStringLiteral("Grayscale Images"), 79, {1015, 1016, 1017, 1018, 1019},
                         {"bGreyImageCompress", "bGreyImageResample", "nGreyImageCompressType",
                          "nGreyImageResample", "nGreyImageResution"},
                         kImageCompression);
  m_mono = AddImageGroup(QStringLiteral("Monochrome Images"), 132, {1020, 1021, 1022, 1023, 1024},
                         {"bMonoImageCompress", "bMonoImageResample", "nMonoImageCompressType",
                          "nMonoImageResample", "nMonoImageResution"},
                         kMonoCompression);
  // Must follow all three assignments: it reads the lists of every group, and until then their
  // pointers are null.
  AlignColumns();
  AddIcon(QStringLiteral(":/options/compress.svg"), 212, 4);
}

CompressionPage::ImageGroup CompressionPage::AddImageGroup(const QString& title, int y,
                                                           const GroupOf<int>& ids,
                                                           const GroupOf<const char*>& fields,
                                                           std::initializer_list<const char*> compressTypes) {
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
  Bind(group.compress, fields.compress);
  Bind(group.resample, fields.resample);
  Bind(group.compressType, fields.compressType);
  Bind(group.resampleMethod, fields.resampleMethod);
  Bind(group.resolution, fields.resolution);

  // The lambda copies group because the local ends with this method, while the copied pointers
  // serve later clicks. With this as context the connection ends with the page.
  for (QCheckBox* box : {group.compress, group.resample})
    connect(box, &QCheckBox::clicked, this, [group] { EnableLists(group); });
  return group;
}

// The three groups share their columns. A column grows to show its longest item whole
// and the columns to its right move along, the last one staying inside the frames.
void CompressionPage::AlignColumns() {
  constexpr int kGap = 5;
  const ImageGroup* groups[] = {&m_color, &m_grey, &m_mono};
  // The frames start at 7 and are 225 wide, so they end at 232; the lists stop 4 before that, at
  // 228, which Units converts to the coordinates used by x().
  const int limit = Units(7 + 225 - 4, 0, 0, 0).x();
  int right = 0;
  for (int column = 0; column < kColumns; ++column) {
    const int x = std::max(ColumnOf(m_color, column).first->x(), right + kGap);
    int width = 0;
    int needed = 0;
    for (const ImageGroup* group : groups) {
      QComboBox* combo = ColumnOf(*group, column).first;
      width = std::max({width, combo->width(), combo->sizeHint().width()});
      needed = std::max(needed, combo->sizeHint().width());
    }
    // The last column gives up spare width to stay within the limit, but not below its longest
    // item. With x 360, limit 456, width 108 and needed 70 it gets 96; with needed 100 it gets
    // 100.
    if (column == kColumns - 1) width = std::max(needed, std::min(width, limit - x));
    for (const ImageGroup* group : groups) {
      const auto [combo, heading] = ColumnOf(*group, column);
      combo->setGeometry(x, combo->y(), width, combo->height());
      heading->move(x, heading->y());
    }
    right = x + width;
  }
}

std::pair<QComboBox*, QWidget*> CompressionPage::ColumnOf(const ImageGroup& group, int column) {
  if (column == 0) return {group.compressType, group.compress};
  if (column == 1) return {group.resampleMethod, group.resample};
  return {group.resolution, group.resolutionHeading};
}

void CompressionPage::ApplyEnableRules() {
  for (const ImageGroup* group : {&m_color, &m_grey, &m_mono}) EnableLists(*group);
}

void CompressionPage::EnableLists(const ImageGroup& group) {
  // The resolution list has no rule here: neither check box changes its state.
  group.compressType->setEnabled(group.compress->isChecked());
  group.resampleMethod->setEnabled(group.resample->isChecked());
}
