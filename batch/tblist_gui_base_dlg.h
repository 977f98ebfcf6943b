#pragma once
#include "batch/list_params.h"
#include "support/log_file.h"

#include <QDialog>

#include <vector>

class CUPDialog;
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

  // Runs a command of the toolbar, the context menu or the window menu by its id.
  void OnCommand(int id);

  CLogFile& Log() { return m_log; }
  std::vector<ListParams>& Entries() { return m_entries; }

 protected:
  // Called on the GUI thread just before a batch run starts, to connect its progress.
  virtual void PrepareBatch(CUPDialog& progress);

  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void CreateBars();
  void PlaceList();
  void ShowContextMenu();
  void OnAddFiles();
  void OnAddFolder();
  void OnRemoveFile();
  void OnConvert();
  void OnExit();
  bool ConfirmExit();

  QTableWidget* m_list;
  QToolBar* m_toolBar = nullptr;
  QStatusBar* m_statusBar = nullptr;
  QLabel* m_panes[3] = {};
  CLogFile m_log;
  std::vector<ListParams> m_entries;
  bool m_batchRunning = false;
  bool m_exiting = false;
};
