#pragma once
#include "batch/list_params.h"
#include "batch/window_actions.h"
#include "convert/conversion_settings.h"
#include "convert/excel_automation.h"
#include "support/log_file.h"

#include <QMainWindow>

#include <vector>

class CUPDialog;
class CWindowFeedback;
class QLabel;
class QTableWidget;
class QToolBar;
struct ProgressWorkData;

// The batch window: the list of workbooks with its toolbar, menu bar, context menu and
// status bar, and the office its runs drive. Everything here runs on the GUI thread,
// except ConvertAll.
class MainWindow : public QMainWindow {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(MainWindow)

 public:
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  // Restores the size and columns it was left with and selects the day's log file.
  void Initialise();

  // The batch routine, called on the progress window's worker thread; true for success.
  bool ConvertAll(ProgressWorkData* work);
  // Fixes the settings of the next batch run; called on the GUI thread before the worker
  // starts (ConvertAll called on the GUI thread does it itself).
  void BeginBatch();

  // Shows what the run is doing now ("Printing book.xlsx") in the status bar's last pane,
  // until the next refresh.
  void ShowActivity(const QString& text);
  // Rebuilds the rows and the status bar counters from the entry list.
  void RefreshFileList();
  // Whether a listed entry has exactly this path (file names are case-sensitive here).
  bool IsFileInList(const QString& path) const;
  // Appends an accepted workbook that is not listed yet; the caller refreshes.
  void AddFileToList(const QString& path);
  // Adds every accepted workbook of the folder (and, recursive, of its subfolders, depth
  // first); a folder reached a second time through a link is not scanned again.
  void AddFolderToList(const QString& folder, bool recursive);
  // Adds workbooks and the workbooks of folders, as the file manager hands them over
  // (relative paths are taken from the current folder), and refreshes.
  void AddPaths(const QStringList& paths);
  // Later starts of the program come to this window (with their workbooks) instead of
  // ending unseen. False when the window cannot be reached that way.
  bool AcceptLaterStarts();

  // Runs a command of the toolbar or the context menu by its id, when it may run now.
  void OnCommand(int id);
  const WindowActions& Actions() const { return m_actions; }

  CLogFile& Log() { return m_log; }
  std::vector<ListParams>& Entries() { return m_entries; }
  // The office of the conversions this window runs.
  ExcelAutomation& Excel() { return m_excel; }
  // Where the batch's questions, progress and failures go.
  CWindowFeedback& Feedback() { return *m_feedback; }

 signals:
  // An entry's status changed during a run (sent from the worker, shown on the GUI thread).
  void entryChanged(int index, int status, const QString& reason);
  // The window has ended (Exit, the close box, a termination request).
  void closed();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateActions();
  void CreateMenus();
  void CreateToolBar();
  void CreateStatusBar();
  void CreateList();
  void CreateContextMenuKeys();
  // Which commands may run now; the one place that decides it.
  void UpdateActions();
  void ShowContextMenu(const QPoint& place);
  void ShowEntryStatus(int index, int status, const QString& reason);
  void FillStatusCell(int row, const ListParams& entry);
  // Sets an entry's status and reason and shows it in its row at once; the batch routine
  // calls it on the worker, which owns the entry list while the run lasts.
  void SetEntryStatus(int index, int32_t status, const QString& reason);
  // Every entry not yet completed fails for the same reason, with its log line.
  void FailEntries(const QString& reason);
  bool ConvertEntries(ProgressWorkData* work);
  QString LogToShow() const;
  void ShowOptions();
  void OnAddFiles();
  void OnAddFolder();
  void OnRemoveFile();
  void OnConvert();
  void ConnectProgress(CUPDialog& progress);
  // Tells how the run ended: a message after a finished run (counting the entries it ran),
  // the status bar otherwise.
  void ReportRunEnd(int code, const std::vector<size_t>& ran);
  void OnExit();
  bool ConfirmStopAndExit();
  void SetRunning(bool running);
  void OnStopSignal();
  void OnLaterStart(const QStringList& paths);

  WindowActions m_actions;
  QTableWidget* m_list = nullptr;
  QToolBar* m_toolBar = nullptr;
  QLabel* m_panes[3] = {};
  CLogFile m_log;
  std::vector<ListParams> m_entries;
  ExcelAutomation m_excel;
  ConversionSettings m_batchSettings;
  CWindowFeedback* m_feedback;  // owned by this window as its child
  bool m_batchRunning = false;
  CUPDialog* m_progress = nullptr;  // the run's progress window while a run lasts
  QStringList m_pathsForLater;      // handed over by a later start during a run
  bool m_exiting = false;
};
