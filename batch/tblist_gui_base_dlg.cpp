#include "batch/tblist_gui_base_dlg.h"

#include "batch/choose_folder.h"
#include "batch/choose_workbooks.h"
#include "batch/linked_windows.h"
#include "batch/progress_work_data.h"
#include "batch/toolbar_commands.h"
#include "batch/up_dialog.h"
#include "batch/window_channel.h"
#include "batch/window_memory.h"
#include "batch/workbook_files.h"
#include "platform/paths.h"
#include "platform/stop_signals.h"
#include "support/ui/program_icon.h"
#include "support/ui/web_links.h"
#include "ui/dialog_units.h"
#include "ui/message_box.h"
#include "ui/screen_fit.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QShortcut>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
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

// The work procedure of a batch run: the window's batch routine.
bool RunConvertAll(ProgressWorkData* work) {
  return static_cast<CTBListGuiBaseDlg*>(work->pWorkParam)->ConvertAll(work) != 0;
}

bool IsSwallowedKey(const QEvent* event) {
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
  const int key = static_cast<const QKeyEvent*>(event)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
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

}  // namespace

CTBListGuiBaseDlg::CTBListGuiBaseDlg(QWidget* parent) : QDialog(parent) {
  InitToolbarResources();
  // A window of its own (a task-bar entry) that the desktop may resize and maximise; its
  // first size is the classic one, later starts take the size it was left at.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                 Qt::WindowCloseButtonHint);
  resize(ui::DialogUnitsToPixels(QFontMetrics(font()), 0, 0, 414, 262).size());
  setWindowIcon(ProgramIcon());
  setAcceptDrops(true);

  m_list = new QTableWidget(this);
  m_list->setObjectName(QStringLiteral("1001"));
  connect(this, &CTBListGuiBaseDlg::entryChanged, this, &CTBListGuiBaseDlg::ShowEntryStatus);
  // Enter and Escape never reach the window or its controls (see eventFilter).
  qApp->installEventFilter(this);
  // A termination request (SIGTERM at logout, SIGINT) ends the window the orderly way.
  auto* signalWatch = new QTimer(this);
  connect(signalWatch, &QTimer::timeout, this, &CTBListGuiBaseDlg::OnStopSignal);
  signalWatch->start(100);
}

// A question, dialog or menu still open runs a loop of its own that would hold the end up:
// each ends first, as its Cancel or Escape would end it.
static void CloseOpenDialogs() {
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

void CTBListGuiBaseDlg::OnStopSignal() {
  if (m_exiting || !platform::StopSignalFlag()->load()) return;
  m_exiting = true;
  CloseOpenDialogs();
  // A run is stopped first: its office and engine end and no half-written file stays;
  // OnConvert closes the window once the worker has gone.
  if (m_progress) {
    m_progress->Terminate();
    return;
  }
  done(QDialog::Rejected);
}

CTBListGuiBaseDlg::~CTBListGuiBaseDlg() = default;

bool CTBListGuiBaseDlg::OnInitDialog() {
  CreateBars();
  m_log.SetFileName(DailyLogPath(QDate::currentDate()));
  PlaceList();
  LayOut();
  CreateShortcuts();
  window_memory::RestoreWindow(this, m_list->horizontalHeader());
  ui::FitToScreen(this);  // a size left on a larger screen
  setWindowTitle(kCaption);
  return true;
}

void CTBListGuiBaseDlg::done(int result) {
  window_memory::SaveWindow(this, m_list->horizontalHeader());
  QDialog::done(result);
}

// Toolbar, border, list and status bar, top to bottom; the list takes what the window grows.
void CTBListGuiBaseDlg::LayOut() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(m_toolBar);
  layout->addWidget(m_border);
  auto* listRow = new QHBoxLayout;
  listRow->setContentsMargins(4, 0, 0, 0);
  listRow->addWidget(m_list);
  layout->addLayout(listRow, 1);
  layout->addWidget(m_statusBar);
}

void CTBListGuiBaseDlg::CreateShortcuts() {
  const auto onKeys = [this](const QKeySequence& keys, Qt::ShortcutContext context, QWidget* owner, int id) {
    auto* shortcut = new QShortcut(keys, owner);
    shortcut->setContext(context);
    connect(shortcut, &QShortcut::activated, this, [this, id] { OnCommand(id); });
  };
  onKeys(QKeySequence::Delete, Qt::WidgetWithChildrenShortcut, m_list, kCmdRemoveFile);
  // The context-menu key (and Shift+F10) open the menu at the current row.
  for (const QKeySequence& keys : {QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)}) {
    auto* shortcut = new QShortcut(keys, m_list);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this, [this] {
      const QModelIndex current = m_list->currentIndex();
      const QPoint place = current.isValid() ? m_list->visualRect(current).center() : QPoint(0, 0);
      ShowContextMenu(m_list->viewport()->mapToGlobal(place));
    });
  }
  onKeys(QKeySequence::Open, Qt::WindowShortcut, this, kCmdAddFiles);
  onKeys(QKeySequence::HelpContents, Qt::WindowShortcut, this, kCmdHelp);
}

void CTBListGuiBaseDlg::CreateBars() {
  m_statusBar = new QStatusBar(this);
  m_statusBar->setObjectName(QStringLiteral("59393"));
  m_statusBar->setSizeGripEnabled(true);
  for (int pane = 0; pane < 3; ++pane) {
    m_panes[pane] = NewPane(m_statusBar, 102 + pane, pane == 0);
    m_statusBar->addWidget(m_panes[pane], pane == 0 ? 1 : 0);
  }
  m_statusBar->setMinimumHeight(23);

  m_toolBar = new QToolBar(this);
  m_toolBar->setObjectName(QStringLiteral("59392"));
  m_toolBar->setMovable(false);
  m_toolBar->setIconSize(QSize(16, 16));
  m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  for (const ToolbarSlot& slot : ToolbarSlots()) {
    if (slot.id == 0) {
      m_toolBar->addSeparator();
      continue;
    }
    QAction* action = m_toolBar->addAction(QIcon(slot.image), slot.text);
    action->setObjectName(QString::number(slot.id));
    action->setToolTip(ResourceString(slot.id));
    connect(action, &QAction::triggered, this, [this, id = slot.id] { OnCommand(id); });
    QWidget* button = m_toolBar->widgetForAction(action);
    button->setObjectName(QString::number(slot.id));
    button->setMinimumSize(40, 40);
    button->setFocusPolicy(Qt::TabFocus);  // the toolbar is reached by Tab too
  }
  // The border between the toolbar and the list.
  m_border = new QFrame(this);
  m_border->setFrameStyle(QFrame::HLine | QFrame::Sunken);
  m_border->setFixedHeight(2);
}

void CTBListGuiBaseDlg::PlaceList() {
  const int width = this->width();
  m_list->setColumnCount(4);
  m_list->setHorizontalHeaderLabels({QStringLiteral("File Name"), QStringLiteral("File Path"),
                                     QStringLiteral("File Size"), QStringLiteral("Status")});
  m_list->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  m_list->horizontalHeader()->setHighlightSections(false);
  const int widths[] = {width / 6, width / 2, width / 6, width / 6 + 10};
  for (int column = 0; column < 4; ++column) m_list->setColumnWidth(column, widths[column]);
  // The path column takes what the window grows or shrinks by, so the columns fill the list
  // and a scroll bar shows only when the other columns overflow.
  QHeaderView* header = m_list->horizontalHeader();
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
  // Also the context-menu key, at the current row.
  connect(m_list, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& place) { ShowContextMenu(m_list->viewport()->mapToGlobal(place)); });
}

bool CTBListGuiBaseDlg::ConvertAll(ProgressWorkData*) {
  return true;
}

void CTBListGuiBaseDlg::ShowOptions() {}

void CTBListGuiBaseDlg::PrepareBatch(CUPDialog&) {}

void CTBListGuiBaseDlg::ShowActivity(const QString& text) {
  m_panes[2]->setText(text);
}

void CTBListGuiBaseDlg::RefreshFileList() {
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

void CTBListGuiBaseDlg::FillStatusCell(int row, const ListParams& entry) {
  auto* item = new QTableWidgetItem(StatusCellText(entry));
  // The whole reason of a failure (the cell shows its start), or the note of a completed
  // entry whose PDF got another name.
  item->setToolTip(entry.nStatus == FS_FAILED || entry.nStatus == FS_COMPLETED ? entry.strReason : QString());
  m_list->setItem(row, 3, item);
}

void CTBListGuiBaseDlg::SetEntryStatus(int index, int32_t status, const QString& reason) {
  ListParams& entry = m_entries[static_cast<size_t>(index)];
  entry.nStatus = status;
  entry.strReason = reason;
  emit entryChanged(index, status, reason);
}

void CTBListGuiBaseDlg::ShowEntryStatus(int index, int status, const QString& reason) {
  // The rows are not rebuilt while a run lasts: row i is still entry i.
  if (index < 0 || index >= m_list->rowCount()) return;
  ListParams shown;
  shown.nStatus = status;
  shown.strReason = reason;
  FillStatusCell(index, shown);
  if (status == FS_CONVERTING) m_list->scrollToItem(m_list->item(index, 3));
}

bool CTBListGuiBaseDlg::IsFileInList(const QString& path) const {
  return std::any_of(m_entries.begin(), m_entries.end(),
                     [&](const ListParams& entry) { return entry.strFilePath == path; });
}

void CTBListGuiBaseDlg::AddFileToList(const QString& path) {
  if (!IsConvertibleFile(path) || IsFileInList(path) || !CanBeWorkbook(path)) return;
  m_entries.push_back(MakeListEntry(path));
}

void CTBListGuiBaseDlg::AddFolderToList(const QString& folder, bool recursive) {
  ForEachFileInTree(folder, recursive, [this](const QString& path) { AddFileToList(path); });
}

void CTBListGuiBaseDlg::AddPaths(const QStringList& paths) {
  for (const QString& path : paths) {
    const QFileInfo info(path);
    if (info.isDir())
      AddFolderToList(info.absoluteFilePath(), true);
    else
      AddFileToList(info.absoluteFilePath());
  }
  RefreshFileList();
}

bool CTBListGuiBaseDlg::AcceptLaterStarts() {
  auto* channel = new CWindowChannel(this);
  connect(channel, &CWindowChannel::windowRequested, this, &CTBListGuiBaseDlg::OnLaterStart);
  return channel->Listen();
}

void CTBListGuiBaseDlg::OnLaterStart(const QStringList& paths) {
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

void CTBListGuiBaseDlg::OnCommand(int id) {
  if (m_batchRunning) return;
  switch (id) {
    case kCmdAddFiles:
    case kCmdAddFile:
      OnAddFiles();
      break;
    case kCmdAddFolder:
      OnAddFolder();
      break;
    case kCmdConvert:
      OnConvert();
      break;
    case kCmdOptions:
      ShowOptions();
      break;
    case kCmdLogFolder:
      OpenLocalPath(this, LogToShow());
      break;
    case kCmdHelp:
      OpenHelpTopic(this);
      break;
    case kCmdAbout:
    case kCmdAboutBox:
      ShowAboutBox(this);
      break;
    case kCmdExit:
      OnExit();
      break;
    case kCmdRemoveFile:
      OnRemoveFile();
      break;
  }
}

// Today's log; its folder before anything was written today.
QString CTBListGuiBaseDlg::LogToShow() const {
  if (!m_log.Path().isEmpty() && QFileInfo(m_log.Path()).isFile()) return m_log.Path();
  return m_log.Path().isEmpty() ? LogFolder() : FolderOfPath(m_log.Path());
}

void CTBListGuiBaseDlg::OnAddFiles() {
  QStringList paths;
  if (ChooseWorkbooks(this, paths)) {
    for (const QString& path : paths) AddFileToList(path);
  }
  RefreshFileList();
}

void CTBListGuiBaseDlg::OnAddFolder() {
  QString folder;
  if (!ChooseFolder(this, folder)) return;
  AddFolderToList(folder, true);
  RefreshFileList();
}

void CTBListGuiBaseDlg::OnRemoveFile() {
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

void CTBListGuiBaseDlg::OnConvert() {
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
  PrepareBatch(progress);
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
    done(QDialog::Rejected);
    return;
  }
  ReportRunEnd(code, toDo);
}

// While a run lasts the list belongs to it: the toolbar and the list take no input, but
// the window can still be asked to close.
void CTBListGuiBaseDlg::SetRunning(bool running) {
  m_batchRunning = running;
  m_toolBar->setEnabled(!running);
  m_list->setEnabled(!running);
}

void CTBListGuiBaseDlg::ReportRunEnd(int code, const std::vector<size_t>& ran) {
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

void CTBListGuiBaseDlg::ShowContextMenu(const QPoint& place) {
  QMenu menu(this);
  const auto addItem = [&](const QString& text, int id) {
    QAction* action = menu.addAction(text);
    action->setObjectName(QString::number(id));
    connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
  };
  addItem(QStringLiteral("&Add File"), kCmdAddFile);
  addItem(QStringLiteral("&Remove File"), kCmdRemoveFile);
  // The window menu's About item; desktops here have no window menu to carry it.
  const QString about = ResourceString(101);
  if (!about.isEmpty()) {
    menu.addSeparator();
    addItem(about, kCmdAbout);
  }
  menu.exec(place);
}

// Nothing is lost by ending when no run lasts: no question. (OnCommand takes no command
// while a run lasts.)
void CTBListGuiBaseDlg::OnExit() {
  m_exiting = true;
  accept();
}

void CTBListGuiBaseDlg::closeEvent(QCloseEvent* event) {
  if (m_exiting) {
    QDialog::closeEvent(event);
    return;
  }
  event->ignore();
  if (m_batchRunning) {
    // The run is stopped the orderly way; OnConvert ends the window once it has.
    if (ConfirmStopAndExit() && m_progress) {
      m_exiting = true;
      m_progress->Terminate();
    }
    return;
  }
  m_exiting = true;
  reject();
}

bool CTBListGuiBaseDlg::ConfirmStopAndExit() {
  return ui::ShowMessage(this, kCaption,
                         QStringLiteral("A conversion is running. Do you want to stop it and exit?"),
                         platform::MessageButtons::YesNo,
                         platform::MessageIcon::Question) == platform::MessageAnswer::Yes;
}

bool CTBListGuiBaseDlg::eventFilter(QObject* watched, QEvent* event) {
  // Tab into the list gives it a selected row, so that Delete and the menu key act at once.
  if (watched == m_list && event->type() == QEvent::FocusIn && !m_list->currentIndex().isValid() &&
      m_list->rowCount() > 0)
    m_list->selectRow(0);
  if (IsSwallowedKey(event) && watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == this)
    return true;
  return QDialog::eventFilter(watched, event);
}

void CTBListGuiBaseDlg::dragEnterEvent(QDragEnterEvent* event) {
  if (!m_batchRunning && event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CTBListGuiBaseDlg::dropEvent(QDropEvent* event) {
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
