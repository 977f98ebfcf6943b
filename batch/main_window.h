#pragma once
#include "batch/batch_job.h"
#include "batch/list_entry.h"
#include "batch/window_actions.h"
#include "convert/conversion_settings.h"
#include "convert/office_worker.h"
#include "support/log_file.h"

#include <QMainWindow>

#include <memory>
#include <vector>

class WindowFeedback;
class QLabel;
class QLayout;
class EntryModel;
class ProgressWindow;
class QTableView;
class QThread;
class QToolBar;

// The batch window: the list of workbooks with its toolbar, menu bar, context menu and
// status bar, and the office its runs drive. A run is a BatchJob on a worker thread of its
// own; meanwhile the window stays usable (the list scrolls and selects, Cancel stops the
// run), and only the commands that would change the list or the options are off.
class MainWindow : public QMainWindow {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(MainWindow)

 public:
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  // Restores the size and columns it was left with and selects the day's log file.
  void Initialise();

  // Whether a batch run lasts.
  bool IsRunning() const { return m_worker != nullptr; }

  // Shows what the run is doing now ("Printing book.xlsx") in the status bar's last pane,
  // until the next refresh.
  void ShowActivity(const QString& text);
  // Shows the status bar's counters for the list as it is now.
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

  LogFile& Log() { return m_log; }
  // The listed workbooks; the list view shows them.
  EntryModel& Model() { return *m_model; }
  // The office of the conversions this window runs.
  OfficeWorker& Office() { return m_office; }

 signals:
  // A batch run has ended and its end was told.
  void runEnded();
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
  void CreateDetailsLine(QLayout* layout);
  // Which commands may run now; the one place that decides it.
  void UpdateActions();
  void ShowContextMenu(const QPoint& place);
  void ShowEntryStatus(int index, int status, const QString& reason);
  // The details line: the current row's status and whole reason.
  void ShowDetails();
  // The current row's entry when it has a PDF, else null.
  const ListEntry* CurrentConverted() const;
  void OpenCurrentPdf(bool itsFolder);
  QString LogToShow() const;
  void ShowOptions();
  void OnAddFiles();
  void OnAddFolder();
  void OnRemoveFile();
  void OnConvert();
  void StartRun(const ConversionSettings& settings);
  void ConnectProgress(const BatchJob& job);
  // Asks the run to stop; it ends through OnRunEnded.
  void StopRun();
  void OnRunEnded(BatchJob::Error error);
  // Tells how the run ended: a message after a finished run (counting the entries it ran),
  // the status bar otherwise.
  void ReportRunEnd(BatchJob::Error error);
  void OnExit();
  bool ConfirmStopAndExit();
  void OnStopSignal();
  void OnLaterStart(const QStringList& paths);

  WindowActions m_actions;
  EntryModel* m_model;
  QTableView* m_list = nullptr;
  QLabel* m_details = nullptr;
  QToolBar* m_toolBar = nullptr;
  QLabel* m_panes[3] = {};
  LogFile m_log;
  OfficeWorker m_office;
  WindowFeedback* m_feedback;  // owned by this window as its child
  // While a run lasts: its thread, its job (living on that thread), the rows it converts
  // and its progress window.
  std::unique_ptr<QThread> m_worker;
  std::unique_ptr<BatchJob> m_job;
  std::vector<size_t> m_runRows;
  ProgressWindow* m_progress = nullptr;
  QStringList m_pathsForLater;  // handed over by a later start during a run
  bool m_exiting = false;
};
