#include "batch/main_window.h"

#include "batch/choose_folder.h"
#include "batch/choose_workbooks.h"
#include "batch/linked_windows.h"
#include "batch/progress_work_data.h"
#include "batch/toolbar_commands.h"
#include "batch/up_dialog.h"
#include "batch/window_channel.h"
#include "batch/window_feedback.h"
#include "batch/window_memory.h"
#include "batch/workbook_files.h"
#include "platform/paths.h"
#include "platform/stop_signals.h"
#include "settings/option_params.h"
#include "settings/options_store.h"
#include "settings/ui/option_dlg.h"
#include "support/ui/program_icon.h"
#include "support/ui/web_links.h"
#include "ui/message_box.h"
#include "ui/screen_fit.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QShortcut>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

// The toolbar pictures live in this static library; naming their initialiser keeps the
// linker from dropping them.
static void InitToolbarResources() {
  // Outside any namespace: the initialiser's declaration must name the global function.
  static const bool registered = [] {
    Q_INIT_RESOURCE(toolbar);
    return true;
  }();
  Q_UNUSED(registered);
}

namespace {

const QString kCaption = QStringLiteral("Gridscribe Pro");
constexpr int kEntryIndexRole = Qt::UserRole;
// The first size; later starts take the size the window was left at.
constexpr QSize kFirstSize(640, 440);

// The work procedure of a batch run: the window's batch routine.
bool RunConvertAll(ProgressWorkData* work) {
  return static_cast<MainWindow*>(work->pWorkParam)->ConvertAll(work);
}

// The counters keep room for their first texts; the maker's notice gives way on a narrow
// window, so that the counters stay on the screen.
QLabel* NewPane(QWidget* parent, int id, bool givesWay) {
  auto* pane = new QLabel(ResourceString(id), parent);
  pane->setObjectName(QString::number(id));
  pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  pane->setMinimumWidth(givesWay ? 1 : pane->fontMetrics().horizontalAdvance(pane->text()) + 8);
  return pane;
}

void Inform(QWidget* owner, const QString& text) {
  ui::ShowMessage(owner, kCaption, text, platform::MessageButtons::Ok, platform::MessageIcon::None);
}

// A question, dialog or menu still open runs a loop of its own that would hold the end up:
// each ends first, as its Cancel or Escape would end it.
void CloseOpenDialogs() {
  while (QWidget* popup = QApplication::activePopupWidget()) {
    if (!popup->close()) break;
  }
  while (QWidget* modal = QApplication::activeModalWidget()) {
    if (auto* dialog = qobject_cast<QDialog*>(modal))
      dialog->reject();
    else
      modal->close();
    if (QApplication::activeModalWidget() == modal) break;
  }
}

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent), m_feedback(new CWindowFeedback(this)) {
  InitToolbarResources();
  resize(kFirstSize);
  setWindowIcon(ProgramIcon());
  setWindowTitle(kCaption);
  setAcceptDrops(true);
  CreateList();
  CreateActions();
  CreateMenus();
  CreateToolBar();
  CreateStatusBar();
  CreateContextMenuKeys();
  UpdateActions();
  connect(this, &MainWindow::entryChanged, this, &MainWindow::ShowEntryStatus);
  // A termination request (SIGTERM at logout, SIGINT) ends the window the orderly way.
  auto* signalWatch = new QTimer(this);
  connect(signalWatch, &QTimer::timeout, this, &MainWindow::OnStopSignal);
  signalWatch->start(100);
}

MainWindow::~MainWindow() = default;

void MainWindow::Initialise() {
  m_log.SetFileName(DailyLogPath(QDate::currentDate()));
  // The columns share the width the window has now; the path column takes what it grows by.
  const int width = this->width();
  const int widths[] = {width / 6, width / 2, width / 6, width / 6 + 10};
  for (int column = 0; column < 4; ++column) m_list->setColumnWidth(column, widths[column]);
  window_memory::RestoreWindow(this, m_list->horizontalHeader());
  ui::FitToScreen(this);  // a size left on a larger screen
}

void MainWindow::CreateActions() {
  m_actions = CreateWindowActions(this);
  connect(m_actions.addFiles, &QAction::triggered, this, &MainWindow::OnAddFiles);
  connect(m_actions.addFolder, &QAction::triggered, this, &MainWindow::OnAddFolder);
  connect(m_actions.remove, &QAction::triggered, this, &MainWindow::OnRemoveFile);
  connect(m_actions.convert, &QAction::triggered, this, &MainWindow::OnConvert);
  connect(m_actions.options, &QAction::triggered, this, &MainWindow::ShowOptions);
  connect(m_actions.log, &QAction::triggered, this, [this] { OpenLocalPath(this, LogToShow()); });
  connect(m_actions.help, &QAction::triggered, this, [this] { OpenHelpTopic(this); });
  connect(m_actions.about, &QAction::triggered, this, [this] { ShowAboutBox(this); });
  connect(m_actions.exit, &QAction::triggered, this, &MainWindow::OnExit);
  // Delete works where the list has the focus.
  m_list->addAction(m_actions.remove);
}

void MainWindow::CreateMenus() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  file->addAction(m_actions.addFiles);
  file->addAction(m_actions.addFolder);
  file->addSeparator();
  file->addAction(m_actions.convert);
  file->addSeparator();
  file->addAction(m_actions.exit);
  QMenu* list = menuBar()->addMenu(QStringLiteral("&List"));
  list->addAction(m_actions.remove);
  QMenu* tools = menuBar()->addMenu(QStringLiteral("&Tools"));
  tools->addAction(m_actions.options);
  tools->addAction(m_actions.log);
  QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
  help->addAction(m_actions.help);
  help->addSeparator();
  help->addAction(m_actions.about);
}

void MainWindow::CreateToolBar() {
  m_toolBar = addToolBar(QString());
  m_toolBar->setObjectName(QStringLiteral("59392"));
  m_toolBar->setMovable(false);
  m_toolBar->toggleViewAction()->setEnabled(false);  // no menu hides it for good
  m_toolBar->setIconSize(QSize(16, 16));
  m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  for (const ToolbarSlot& slot : ToolbarSlots()) {
    if (slot.id == 0) {
      m_toolBar->addSeparator();
      continue;
    }
    QAction* action = m_actions.ForCommand(slot.id);
    m_toolBar->addAction(action);
    QWidget* button = m_toolBar->widgetForAction(action);
    button->setObjectName(QString::number(slot.id));
    button->setMinimumSize(40, 40);
    button->setFocusPolicy(Qt::TabFocus);  // the toolbar is reached by Tab too
  }
}

void MainWindow::CreateStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("59393"));
  bar->setSizeGripEnabled(true);
  for (int pane = 0; pane < 3; ++pane) {
    m_panes[pane] = NewPane(bar, 102 + pane, pane == 0);
    bar->addWidget(m_panes[pane], pane == 0 ? 1 : 0);
  }
  bar->setMinimumHeight(23);
}

void MainWindow::CreateList() {
  auto* centre = new QWidget(this);
  auto* layout = new QVBoxLayout(centre);
  layout->setContentsMargins(4, 0, 0, 0);
  layout->setSpacing(0);
  m_list = new QTableWidget(centre);
  m_list->setObjectName(QStringLiteral("1001"));
  layout->addWidget(m_list, 1);
  setCentralWidget(centre);

  m_list->setColumnCount(4);
  m_list->setHorizontalHeaderLabels({QStringLiteral("File Name"), QStringLiteral("File Path"),
                                     QStringLiteral("File Size"), QStringLiteral("Status")});
  QHeaderView* header = m_list->horizontalHeader();
  header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  header->setHighlightSections(false);
  // The path column takes what the window grows or shrinks by, so the columns fill the list
  // and a scroll bar shows only when the other columns overflow.
  header->setStretchLastSection(false);
  header->setSectionResizeMode(QHeaderView::Interactive);
  header->setSectionResizeMode(1, QHeaderView::Stretch);
  m_list->verticalHeader()->hide();
  m_list->verticalHeader()->setDefaultSectionSize(m_list->fontMetrics().height() + 6);
  m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_list->setTabKeyNavigation(false);  // Tab leaves the list for the toolbar; arrows move the rows
  m_list->setShowGrid(true);
  m_list->setWordWrap(false);
  m_list->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(m_list, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& place) { ShowContextMenu(m_list->viewport()->mapToGlobal(place)); });
  m_list->installEventFilter(this);
}

// The context-menu key (and Shift+F10) open the menu at the current row.
void MainWindow::CreateContextMenuKeys() {
  for (const QKeySequence& keys : {QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)}) {
    auto* shortcut = new QShortcut(keys, m_list);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this, [this] {
      const QModelIndex current = m_list->currentIndex();
      const QPoint place = current.isValid() ? m_list->visualRect(current).center() : QPoint(0, 0);
      ShowContextMenu(m_list->viewport()->mapToGlobal(place));
    });
  }
}

void MainWindow::UpdateActions() {
  // While a run lasts the list and the options belong to it.
  for (QAction* changes :
       {m_actions.addFiles, m_actions.addFolder, m_actions.remove, m_actions.convert, m_actions.options})
    changes->setEnabled(!m_batchRunning);
  m_list->setEnabled(!m_batchRunning);
}

void MainWindow::OnStopSignal() {
  if (m_exiting || !platform::StopSignalFlag()->load()) return;
  m_exiting = true;
  CloseOpenDialogs();
  // A run is stopped first: its office and engine end and no half-written file stays;
  // OnConvert closes the window once the worker has gone.
  if (m_progress) {
    m_progress->Terminate();
    return;
  }
  close();
}

void MainWindow::ShowActivity(const QString& text) {
  m_panes[2]->setText(text);
}

void MainWindow::RefreshFileList() {
  m_list->clearContents();
  m_list->setRowCount(static_cast<int>(m_entries.size()));
  int row = 0;
  int completed = 0;
  for (const ListParams& entry : m_entries) {
    if (entry.nStatus == FS_COMPLETED) ++completed;
    const QString texts[] = {entry.strFileName, entry.strFilePath, entry.strFileSize};
    for (int column = 0; column < 3; ++column) {
      auto* item = new QTableWidgetItem(texts[column]);
      if (column == 0) item->setData(kEntryIndexRole, row);
      // A long path or name shows whole in its tooltip.
      if (column < 2) item->setToolTip(entry.strFilePath);
      m_list->setItem(row, column, item);
    }
    FillStatusCell(row, entry);
    ++row;
  }
  m_panes[1]->setText(QStringLiteral("Files: %1").arg(row));
  m_panes[2]->setText(QStringLiteral("%1 files converted successfully.").arg(completed));
}

void MainWindow::FillStatusCell(int row, const ListParams& entry) {
  auto* item = new QTableWidgetItem(StatusCellText(entry));
  // The whole reason of a failure (the cell shows its start), or the note of a completed
  // entry whose PDF got another name.
  item->setToolTip(entry.nStatus == FS_FAILED || entry.nStatus == FS_COMPLETED ? entry.strReason : QString());
  m_list->setItem(row, 3, item);
}

void MainWindow::SetEntryStatus(int index, int32_t status, const QString& reason) {
  ListParams& entry = m_entries[static_cast<size_t>(index)];
  entry.nStatus = status;
  entry.strReason = reason;
  emit entryChanged(index, status, reason);
}

void MainWindow::ShowEntryStatus(int index, int status, const QString& reason) {
  // The rows are not rebuilt while a run lasts: row i is still entry i.
  if (index < 0 || index >= m_list->rowCount()) return;
  ListParams shown;
  shown.nStatus = status;
  shown.strReason = reason;
  FillStatusCell(index, shown);
  if (status == FS_CONVERTING) m_list->scrollToItem(m_list->item(index, 3));
}

bool MainWindow::IsFileInList(const QString& path) const {
  return std::any_of(m_entries.begin(), m_entries.end(),
                     [&](const ListParams& entry) { return entry.strFilePath == path; });
}

void MainWindow::AddFileToList(const QString& path) {
  if (!IsConvertibleFile(path) || IsFileInList(path) || !CanBeWorkbook(path)) return;
  m_entries.push_back(MakeListEntry(path));
}

void MainWindow::AddFolderToList(const QString& folder, bool recursive) {
  ForEachFileInTree(folder, recursive, [this](const QString& path) { AddFileToList(path); });
}

void MainWindow::AddPaths(const QStringList& paths) {
  for (const QString& path : paths) {
    const QFileInfo info(path);
    if (info.isDir())
      AddFolderToList(info.absoluteFilePath(), true);
    else
      AddFileToList(info.absoluteFilePath());
  }
  RefreshFileList();
}

bool MainWindow::AcceptLaterStarts() {
  auto* channel = new CWindowChannel(this);
  connect(channel, &CWindowChannel::windowRequested, this, &MainWindow::OnLaterStart);
  return channel->Listen();
}

void MainWindow::OnLaterStart(const QStringList& paths) {
  setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  show();
  raise();
  activateWindow();
  // The list belongs to a run while it lasts: the workbooks join once it has ended.
  if (m_batchRunning) {
    m_pathsForLater << paths;
    return;
  }
  if (!paths.isEmpty()) AddPaths(paths);
}

void MainWindow::OnCommand(int id) {
  QAction* action = m_actions.ForCommand(id);
  if (action && action->isEnabled()) action->trigger();
}

// Today's log; its folder before anything was written today.
QString MainWindow::LogToShow() const {
  if (!m_log.Path().isEmpty() && QFileInfo(m_log.Path()).isFile()) return m_log.Path();
  return m_log.Path().isEmpty() ? LogFolder() : FolderOfPath(m_log.Path());
}

void MainWindow::ShowOptions() {
  COptionDlg dialog(g_optionParams, this);
  dialog.exec();
  // Kept at once (also a reset to the defaults answered Yes): a logout or a kill later
  // loses nothing.
  SaveOptions();
}

void MainWindow::OnAddFiles() {
  QStringList paths;
  if (ChooseWorkbooks(this, paths)) {
    for (const QString& path : paths) AddFileToList(path);
  }
  RefreshFileList();
}

void MainWindow::OnAddFolder() {
  QString folder;
  if (!ChooseFolder(this, folder)) return;
  AddFolderToList(folder, true);
  RefreshFileList();
}

void MainWindow::OnRemoveFile() {
  std::vector<int> doomed;
  for (const QModelIndex& row : m_list->selectionModel()->selectedRows()) {
    const QTableWidgetItem* item = m_list->item(row.row(), 0);
    if (item) doomed.push_back(item->data(kEntryIndexRole).toInt());
  }
  // From the back, so that the indices still to come stay valid.
  std::sort(doomed.begin(), doomed.end(), std::greater<int>());
  for (const int index : doomed) {
    if (index >= 0 && index < static_cast<int>(m_entries.size())) m_entries.erase(m_entries.begin() + index);
  }
  RefreshFileList();
}

void MainWindow::ConnectProgress(CUPDialog& progress) {
  connect(m_feedback, &CWindowFeedback::progressChanged, &progress, &CUPDialog::SetProgress);
  connect(m_feedback, &CWindowFeedback::statusChanged, &progress, &CUPDialog::SetStatus);
  connect(m_feedback, &CWindowFeedback::phaseChanged, &progress,
          [this, &progress](const QString& workbookPath, const QString& phase) {
            ShowActivity(phase + u' ' + QFileInfo(workbookPath).fileName());
            progress.SetDetail(phase);
          });
}

void MainWindow::OnConvert() {
  // A failed entry is tried again; a completed one is not.
  std::vector<size_t> toDo;
  for (size_t index = 0; index < m_entries.size(); ++index) {
    if (m_entries[index].nStatus == FS_READY || m_entries[index].nStatus == FS_FAILED) toDo.push_back(index);
  }
  if (toDo.empty()) {
    Inform(this, QStringLiteral("No convert operation needed."));
    return;
  }
  CUPDialog progress(this, &RunConvertAll, this);
  BeginBatch();
  ConnectProgress(progress);
  SetRunning(true);
  m_progress = &progress;
  const int code = progress.DoModal();
  // The entry list belongs to the worker until it has ended, also after a cancel.
  progress.WaitForWorker();
  m_progress = nullptr;
  SetRunning(false);
  RefreshFileList();
  if (!m_pathsForLater.isEmpty()) AddPaths(std::exchange(m_pathsForLater, {}));
  if (m_exiting) {
    close();
    return;
  }
  ReportRunEnd(code, toDo);
}

void MainWindow::SetRunning(bool running) {
  m_batchRunning = running;
  UpdateActions();
}

void MainWindow::ReportRunEnd(int code, const std::vector<size_t>& ran) {
  if (code == kUpCancelled) {
    ShowActivity(QStringLiteral("The run was cancelled."));
    return;
  }
  if (code != kUpWorkSucceeded) {
    // The reason was shown as it happened (a missing engine, printer or office).
    ShowActivity(QStringLiteral("Nothing was converted."));
    return;
  }
  // This run's workbooks only: rows of earlier runs were reported then.
  const auto failed = std::count_if(ran.begin(), ran.end(),
                                    [this](size_t index) { return m_entries[index].nStatus == FS_FAILED; });
  if (failed == 0) {
    Inform(this, QStringLiteral("Convert operation completed."));
    return;
  }
  Inform(this, QStringLiteral("Convert operation completed, but %1 of %2 files failed. The Status column "
                              "says why; the log has the whole reason.")
                   .arg(failed)
                   .arg(ran.size()));
}

void MainWindow::ShowContextMenu(const QPoint& place) {
  QMenu menu(this);
  menu.addAction(m_actions.addFiles);
  menu.addAction(m_actions.remove);
  menu.addSeparator();
  menu.addAction(m_actions.about);
  menu.exec(place);
}

void MainWindow::OnExit() {
  close();
}

// Idle, nothing is lost by ending: no question. During a run the user is asked whether
// to stop it; the run is stopped the orderly way and OnConvert ends the window once it has.
void MainWindow::closeEvent(QCloseEvent* event) {
  if (m_batchRunning) {
    event->ignore();
    if (!m_exiting && ConfirmStopAndExit() && m_progress) {
      m_exiting = true;
      m_progress->Terminate();
    }
    return;
  }
  m_exiting = true;
  window_memory::SaveWindow(this, m_list->horizontalHeader());
  event->accept();
  emit closed();
}

bool MainWindow::ConfirmStopAndExit() {
  return ui::ShowMessage(this, kCaption,
                         QStringLiteral("A conversion is running. Do you want to stop it and exit?"),
                         platform::MessageButtons::YesNo,
                         platform::MessageIcon::Question) == platform::MessageAnswer::Yes;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // Tab into the list gives it a selected row, so that Delete and the menu key act at once.
  if (watched == m_list && event->type() == QEvent::FocusIn && !m_list->currentIndex().isValid() &&
      m_list->rowCount() > 0)
    m_list->selectRow(0);
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (!m_batchRunning && event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  if (m_batchRunning) return;
  for (const QUrl& url : event->mimeData()->urls()) {
    if (!url.isLocalFile()) continue;
    const QString path = url.toLocalFile();
    // A dropped folder gives its workbooks, as "+ Folder" does.
    if (QFileInfo(path).isDir())
      AddFolderToList(path, true);
    else
      AddFileToList(path);
  }
  event->acceptProposedAction();
  RefreshFileList();
}
