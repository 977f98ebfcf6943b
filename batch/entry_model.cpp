/*
 * Serves the batch list to Qt views as a table with one row per workbook, straight from the vector
 * of entries. Views pull cell texts and tooltips through data, while changes go in through Append,
 * Remove and SetStatus, which announce them by Qt's model signals. A row number is just a position
 * in the vector, so removing an entry shifts the later ones down by one.
 */
#include "batch/entry_model.h"

#include <algorithm>
#include <functional>

namespace {

QVariant DisplayText(const ListEntry& entry, int column) {
  switch (column) {
    case EntryModel::kName:
      return entry.fileName;
    case EntryModel::kPath:
      return entry.filePath;
    case EntryModel::kSize:
      return entry.fileSize;
    case EntryModel::kStatus:
      return StatusCellText(entry);
  }
  return {};
}

// A long path or name shows whole in its tooltip; the status cell's tooltip holds the
// whole reason of a failure (the cell shows its start), or the note of a completed entry
// whose PDF got another name.
QVariant ToolTip(const ListEntry& entry, int column) {
  if (column == EntryModel::kName || column == EntryModel::kPath) return entry.filePath;
  if (column != EntryModel::kStatus) return {};
  if (entry.status == FS_FAILED || entry.status == FS_COMPLETED) return entry.reason;
  return {};
}

}  // namespace

EntryModel::EntryModel(QObject* parent) : QAbstractTableModel(parent) {}

int EntryModel::rowCount(const QModelIndex& parent) const {
  // The table is flat: a valid parent is a cell, and cells have no child rows.
  return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

int EntryModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

QVariant EntryModel::data(const QModelIndex& index, int role) const {
  // At does not check its row, so an index past the end has to stop here.
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const ListEntry& entry = At(index.row());
  if (role == Qt::DisplayRole) return DisplayText(entry, index.column());
  if (role == Qt::ToolTipRole) return ToolTip(entry, index.column());
  return {};
}

QVariant EntryModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
    return QAbstractTableModel::headerData(section, orientation, role);
  // The titles stand in the order of the Column enum, because the section number picks them; a new
  // column needs its title at the same place.
  static const QString titles[] = {QStringLiteral("File Name"), QStringLiteral("File Path"),
                                   QStringLiteral("File Size"), QStringLiteral("Status")};
  return section >= 0 && section < kColumnCount ? QVariant(titles[section]) : QVariant();
}

bool EntryModel::Contains(const QString& path) const {
  return std::any_of(m_entries.begin(), m_entries.end(),
                     [&](const ListEntry& entry) { return entry.filePath == path; });
}

void EntryModel::Append(const ListEntry& entry) {
  const int row = rowCount();
  // The vector may change only between the begin and end calls, or attached views and selections
  // lose track of the rows. First and last are both inclusive, so one new row is given as row,
  // row.
  beginInsertRows({}, row, row);
  m_entries.push_back(entry);
  endInsertRows();
}

void EntryModel::Remove(std::vector<int> rows) {
  // From the back, so that the rows still to come keep their numbers.
  std::sort(rows.begin(), rows.end(), std::greater<int>());
  // unique drops only neighbouring duplicates and so relies on the sort above. Rows 2, 5, 2 become
  // 5, 2; a second 2 would remove the entry that had just moved up into that place.
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  for (const int row : rows) {
    if (row < 0 || row >= rowCount()) continue;
    beginRemoveRows({}, row, row);
    m_entries.erase(m_entries.begin() + row);
    endRemoveRows();
  }
}

void EntryModel::SetStatus(int row, int32_t status, const QString& reason) {
  if (row < 0 || row >= rowCount()) return;
  ListEntry& entry = m_entries[static_cast<size_t>(row)];
  entry.status = status;
  entry.reason = reason;
  // Naming no roles means that all of them may have changed, which covers the tooltip with the
  // reason as well as the cell text.
  emit dataChanged(index(row, kStatus), index(row, kStatus));
}

void EntryModel::SetPdfPath(int row, const QString& pdfPath) {
  if (row < 0 || row >= rowCount()) return;
  // Unlike SetStatus, this emits no dataChanged, so views are not told of the new path.
  m_entries[static_cast<size_t>(row)].pdfPath = pdfPath;
}

int EntryModel::CompletedCount() const {
  return static_cast<int>(std::count_if(m_entries.begin(), m_entries.end(),
                                        [](const ListEntry& entry) { return entry.status == FS_COMPLETED; }));
}
