#pragma once
#include "batch/list_entry.h"

#include <QAbstractTableModel>

#include <vector>

// The workbooks of the batch list, the one place their data lives: name, path, size, status
// and the reason of the last failure. The list view shows it; a run reads a copy and its
// results come back through SetStatus. GUI thread only.
class EntryModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { kName, kPath, kSize, kStatus, kColumnCount };

  explicit EntryModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  const std::vector<ListEntry>& Entries() const { return m_entries; }
  const ListEntry& At(int row) const { return m_entries[static_cast<size_t>(row)]; }
  // Whether an entry has exactly this path (file names are case-sensitive here).
  bool Contains(const QString& path) const;
  void Append(const ListEntry& entry);
  // Removes the rows, given in any order; rows outside the list are left alone.
  void Remove(std::vector<int> rows);
  void SetStatus(int row, int32_t status, const QString& reason);
  void SetPdfPath(int row, const QString& pdfPath);
  int CompletedCount() const;

 private:
  std::vector<ListEntry> m_entries;
};
