#pragma once
#include "batch/list_params.h"
#include "support/log_file.h"

#include <QDialog>

#include <vector>

class CUPDialog;
class QFrame;
class QLabel;
class QStatusBar;
class QTableWidget;
class QToolBar;
struct ProgressWorkData;

// The batch window: a toolbar, the list of workbooks, a three-pane status bar, and the
// log. It knows nothing of spreadsheets or PDF files; the batch work and the options are
// reached through virtual operations that a derived class overrides. Everything here runs
// on the GUI thread, except ConvertAll.
class CTBListGuiBaseDlg : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(CTBListGuiBaseDlg)

 public:
  explicit CTBListGuiBaseDlg(QWidget* parent = nullptr);
  ~CTBListGuiBaseDlg() override;

  // Builds the bars, the list and its columns for the window's present size, and selects
  // the day's log file.
  virtual bool OnInitDialog();

  // The batch routine, called on the progress window's worker thread; true for success.
  virtual bool ConvertAll(ProgressWorkData* work);
  virtual void ShowOptions();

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

  // Runs a command of the toolbar, the context menu or the window menu by its id.
  void OnCommand(int id);
  // Remembers the window's size and columns, then ends it.
  void done(int result) override;

  LogFile& Log() { return m_log; }
  std::vector<ListParams>& Entries() { return m_entries; }

 signals:
  // An entry's status changed during a run (sent from the worker, shown on the GUI thread).
  void entryChanged(int index, int status, const QString& reason);

 protected:
  // Sets an entry's status and reason and shows it in its row at once; the batch routine
  // calls it on the worker, which owns the entry list while the run lasts.
  void SetEntryStatus(int index, int32_t status, const QString& reason);
  // Called on the GUI thread just before a batch run starts, to connect its progress.
  virtual void PrepareBatch(CUPDialog& progress);

  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void CreateBars();
  void PlaceList();
  void LayOut();
  void CreateShortcuts();
  void ShowContextMenu(const QPoint& place);
  void ShowEntryStatus(int index, int status, const QString& reason);
  void FillStatusCell(int row, const ListParams& entry);
  QString LogToShow() const;
  void OnAddFiles();
  void OnAddFolder();
  void OnRemoveFile();
  void OnConvert();
  // Tells how the run ended: a message after a finished run (counting the entries it ran),
  // the status bar otherwise.
  void ReportRunEnd(int code, const std::vector<size_t>& ran);
  void OnExit();
  bool ConfirmStopAndExit();
  void SetRunning(bool running);
  void OnStopSignal();
  void OnLaterStart(const QStringList& paths);

  QTableWidget* m_list;
  QToolBar* m_toolBar = nullptr;
  QFrame* m_border = nullptr;
  QStatusBar* m_statusBar = nullptr;
  QLabel* m_panes[3] = {};
  LogFile m_log;
  std::vector<ListParams> m_entries;
  bool m_batchRunning = false;
  CUPDialog* m_progress = nullptr;  // the run's progress window while a run lasts
  QStringList m_pathsForLater;      // handed over by a later start during a run
  bool m_exiting = false;
};
