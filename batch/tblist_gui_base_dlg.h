#pragma once
#include "batch/list_params.h"
#include "support/log_file.h"

#include <QDialog>

#include <vector>

struct ProgressWorkData;

// The batch window: the list of workbooks and the log. It knows nothing of
// spreadsheets or PDF files; the batch work and the options are reached through
// the two virtual operations that a derived class overrides.
class CTBListGuiBaseDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CTBListGuiBaseDlg(QWidget* parent = nullptr);
  ~CTBListGuiBaseDlg() override;

  // The dialog's own initialisation: selects the day's log file.
  virtual bool OnInitDialog();

  // The batch routine, called on the progress window's worker thread.
  virtual bool ConvertAll(ProgressWorkData* work);
  virtual void ShowOptions();

  CLogFile& Log() { return m_log; }
  std::vector<ListParams>& Entries() { return m_entries; }

 private:
  CLogFile m_log;
  std::vector<ListParams> m_entries;
};
