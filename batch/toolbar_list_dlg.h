#pragma once
#include "batch/tblist_gui_base_dlg.h"
#include "convert/conversion_settings.h"
#include "convert/office_worker.h"

class CWindowFeedback;

// The main window that start-up creates. Besides the batch window it holds the
// spreadsheet application that conversions drive.
class CToolbarListDlg : public CTBListGuiBaseDlg {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(CToolbarListDlg)

 public:
  explicit CToolbarListDlg(QWidget* parent = nullptr);
  ~CToolbarListDlg() override;

  bool ConvertAll(ProgressWorkData* work) override;
  // Edits the options record in the options dialog; OK keeps the changes.
  void ShowOptions() override;
  // Fixes the settings of the next batch run; called on the GUI thread before the worker
  // starts (ConvertAll called on the GUI thread does it itself).
  void BeginBatch();

  // The spreadsheet application of the conversions this window runs.
  OfficeWorker& Excel() { return m_excel; }
  // Where the batch's questions, progress and failures go.
  CWindowFeedback& Feedback() { return *m_feedback; }

 protected:
  // Fixes the run's settings and sends the driver's progress to the progress window.
  void PrepareBatch(CUPDialog& progress) override;

 private:
  bool ConvertEntries(ProgressWorkData* work);
  // Every entry not yet completed fails for the same reason, with its log line.
  void FailEntries(const QString& reason);

  OfficeWorker m_excel;
  ConversionSettings m_batchSettings;
  CWindowFeedback* m_feedback;  // owned by this window as its child
};
