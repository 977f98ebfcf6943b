#include "batch/main_window.h"

#include "batch/choose_folder.h"
#include "batch/choose_workbooks.h"
#include "batch/entry_model.h"
#include "batch/linked_windows.h"
#include "batch/progress_window.h"
#include "batch/toolbar_commands.h"
#include "batch/window_channel.h"
#include "batch/window_feedback.h"
#include "batch/window_memory.h"
#include "batch/workbook_files.h"
#include "convert/current_settings.h"
#include "platform/paths.h"
#include "platform/stop_signals.h"
#include "settings/option_params.h"
#include "settings/options_store.h"
#include "settings/ui/options_dialog.h"
#include "support/ui/program_icon.h"
#include "support/ui/web_links.h"
#include "ui/message_box.h"
#include "ui/screen_fit.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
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
#include <QTableView>
#include <QThread>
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
// The first size; later starts take the size the window was left at.
constexpr QSize kFirstSize(640, 440);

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

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent), m_model(new EntryModel(this)), m_feedback(new WindowFeedback(this)) {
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
  // A termination request (SIGTERM at logout, SIGINT) ends the window the orderly way.
  auto* signalWatch = new QTimer(this);
  connect(signalWatch, &QTimer::timeout, this, &MainWindow::OnStopSignal);
  signalWatch->start(100);
}

// A run still going ends first: its worker uses the office, the feedback and the log.
MainWindow::~MainWindow() {
  if (!m_worker) return;
  m_job->RequestStop();
  m_worker->quit();
  m_worker->wait();
}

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
  connect(m_actions.openPdf, &QAction::triggered, this, [this] { OpenCurrentPdf(false); });
  connect(m_actions.openFolder, &QAction::triggered, this, [this] { OpenCurrentPdf(true); });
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
  list->addSeparator();
  list->addAction(m_actions.openPdf);
  list->addAction(m_actions.openFolder);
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
  m_list = new QTableView(centre);
  m_list->setObjectName(QStringLiteral("1001"));
  m_list->setModel(m_model);
  layout->addWidget(m_list, 1);
  setCentralWidget(centre);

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
  CreateDetailsLine(layout);
  connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
    ShowDetails();
    UpdateActions();
  });
  connect(m_model, &QAbstractItemModel::dataChanged, this, [this] {
    ShowDetails();
    UpdateActions();
  });
  connect(m_model, &QAbstractItemModel::rowsRemoved, this, &MainWindow::ShowDetails);
}

// Under the list, the whole reason of the current row, which its cell can only begin; Tab
// reaches it from the list and its text can be selected and copied.
void MainWindow::CreateDetailsLine(QLayout* layout) {
  m_details = new QLabel(this);
  m_details->setObjectName(QStringLiteral("details"));
  m_details->setWordWrap(true);
  m_details->setTextFormat(Qt::PlainText);
  m_details->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  m_details->setFocusPolicy(Qt::StrongFocus);
  m_details->setContentsMargins(2, 2, 2, 2);
  m_details->setAccessibleName(QStringLiteral("Details"));
  layout->addWidget(m_details);
}

void MainWindow::ShowDetails() {
  const QModelIndex current = m_list->currentIndex();
  m_details->setText(current.isValid() ? StatusDetailsText(m_model->At(current.row())) : QString());
}

const ListEntry* MainWindow::CurrentConverted() const {
  const QModelIndex current = m_list->currentIndex();
  if (!current.isValid()) return nullptr;
  const ListEntry& entry = m_model->At(current.row());
  return entry.status == FS_COMPLETED && !entry.pdfPath.isEmpty() ? &entry : nullptr;
}

// Through the desktop; when nothing there can open it, a message says so.
void MainWindow::OpenCurrentPdf(bool itsFolder) {
  const ListEntry* entry = CurrentConverted();
  if (!entry) return;
  OpenLocalPath(this, itsFolder ? QFileInfo(entry->pdfPath).absolutePath() : entry->pdfPath);
}

// The context-menu key (and Shift+F10) open the menu at the current row. The X11 platform
// also sends a context-menu event of its own for that key, placed at the mouse pointer: it
// is dropped (eventFilter), or two menus would open.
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
    changes->setEnabled(!IsRunning());
  const bool converted = CurrentConverted() != nullptr;
  m_actions.openPdf->setEnabled(converted);
  m_actions.openFolder->setEnabled(converted);
}

void MainWindow::OnStopSignal() {
  if (m_exiting || !platform::StopSignalFlag()->load()) return;
  m_exiting = true;
  CloseOpenDialogs();
  // A run is stopped first: its office and engine end and no half-written file stays;
  // the window closes once the run has ended.
  if (IsRunning()) {
    StopRun();
    return;
  }
  close();
}

void MainWindow::ShowActivity(const QString& text) {
  m_panes[2]->setText(text);
}

void MainWindow::RefreshFileList() {
  m_panes[1]->setText(QStringLiteral("Files: %1").arg(m_model->rowCount()));
  m_panes[2]->setText(QStringLiteral("%1 files converted successfully.").arg(m_model->CompletedCount()));
}

void MainWindow::ShowEntryStatus(int index, int status, const QString& reason) {
  // The list takes no changes while a run lasts: row i is still entry i of the run.
  m_model->SetStatus(index, status, reason);
  if (status == FS_CONVERTING) m_list->scrollTo(m_model->index(index, EntryModel::kStatus));
}

bool MainWindow::IsFileInList(const QString& path) const {
  return m_model->Contains(path);
}

void MainWindow::AddFileToList(const QString& path) {
  if (!IsConvertibleFile(path) || IsFileInList(path) || !CanBeWorkbook(path)) return;
  m_model->Append(MakeListEntry(path));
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
  auto* channel = new WindowChannel(this);
  connect(channel, &WindowChannel::windowRequested, this, &MainWindow::OnLaterStart);
  return channel->Listen();
}

void MainWindow::OnLaterStart(const QStringList& paths) {
  setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  show();
  raise();
  activateWindow();
  // The list belongs to a run while it lasts: the workbooks join once it has ended.
  if (IsRunning()) {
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
  OptionsDialog dialog(g_optionParams, this);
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
  for (const QModelIndex& row : m_list->selectionModel()->selectedRows()) doomed.push_back(row.row());
  m_model->Remove(std::move(doomed));
  RefreshFileList();
}

void MainWindow::OnConvert() {
  // A failed entry is tried again; a completed one is not.
  const std::vector<ListEntry>& entries = m_model->Entries();
  m_runRows.clear();
  for (size_t row = 0; row < entries.size(); ++row) {
    if (entries[row].status == FS_READY || entries[row].status == FS_FAILED) m_runRows.push_back(row);
  }
  if (m_runRows.empty()) {
    Inform(this, QStringLiteral("No convert operation needed."));
    return;
  }
  StartRun(CurrentConversionSettings());
}

// The job gets a copy of the list: the model stays the GUI thread's, and the rows cannot
// change while the run lasts, so the job's row numbers are the model's.
void MainWindow::StartRun(const ConversionSettings& settings) {
  m_job = std::make_unique<BatchJob>(m_model->Entries(), settings, m_office, *m_feedback, m_log);
  m_worker = std::make_unique<QThread>();
  m_worker->setObjectName(QStringLiteral("batch"));
  m_job->moveToThread(m_worker.get());
  connect(m_worker.get(), &QThread::started, m_job.get(), &BatchJob::Run);
  connect(m_job.get(), &BatchJob::entryChanged, this, &MainWindow::ShowEntryStatus);
  connect(m_job.get(), &BatchJob::pdfWritten, m_model, &EntryModel::SetPdfPath);
  connect(m_job.get(), &BatchJob::finished, this, &MainWindow::OnRunEnded);
  m_progress = new ProgressWindow(this);
  connect(m_progress, &ProgressWindow::stopRequested, this, &MainWindow::StopRun);
  ConnectProgress(*m_job);
  UpdateActions();
  m_progress->show();
  m_worker->start();
}

void MainWindow::ConnectProgress(const BatchJob& job) {
  connect(&job, &BatchJob::progressChanged, m_progress, &ProgressWindow::SetProgress);
  connect(&job, &BatchJob::statusChanged, m_progress, &ProgressWindow::SetStatus);
  // A phase can arrive after the run's end (the engine reports from a thread of its own): by
  // then the progress window is on its way out and the status bar tells how the run ended.
  ProgressWindow* progress = m_progress;
  connect(&job, &BatchJob::phaseChanged, progress,
          [this, progress](const QString& workbookPath, const QString& phase) {
            if (m_progress != progress) return;
            ShowActivity(phase + u' ' + QFileInfo(workbookPath).fileName());
            progress->SetDetail(phase);
          });
}

void MainWindow::StopRun() {
  if (!m_job) return;
  m_job->RequestStop();
  m_progress->reject();  // says so, once
}

// Every status the job sent has been shown: its signals arrive in the order it sent them.
void MainWindow::OnRunEnded(BatchJob::Error error) {
  m_worker->quit();
  m_worker->wait();  // the job's slot has returned: the thread ends at once
  m_worker.reset();
  m_job.reset();
  m_progress->Finish();
  m_progress->deleteLater();
  m_progress = nullptr;
  UpdateActions();
  RefreshFileList();
  if (!m_pathsForLater.isEmpty()) AddPaths(std::exchange(m_pathsForLater, {}));
  if (m_exiting) {
    close();
    return;
  }
  ReportRunEnd(error);
  emit runEnded();
}

void MainWindow::ReportRunEnd(BatchJob::Error error) {
  if (error == BatchJob::Error::Stopped) {
    ShowActivity(QStringLiteral("The run was cancelled."));
    return;
  }
  if (error != BatchJob::Error::None) {
    // The reason was shown as it happened (a missing engine, printer or office).
    ShowActivity(QStringLiteral("Nothing was converted."));
    return;
  }
  // This run's workbooks only: rows of earlier runs were reported then.
  const std::vector<size_t>& ran = m_runRows;
  const auto failed = std::count_if(ran.begin(), ran.end(), [this](size_t index) {
    return m_model->At(static_cast<int>(index)).status == FS_FAILED;
  });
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
  // Only on a converted row, where they can act.
  if (m_actions.openPdf->isEnabled()) {
    menu.addSeparator();
    menu.addAction(m_actions.openPdf);
    menu.addAction(m_actions.openFolder);
  }
  menu.addSeparator();
  menu.addAction(m_actions.about);
  menu.exec(place);
}

void MainWindow::OnExit() {
  close();
}

// Idle, nothing is lost by ending: no question. During a run the user is asked whether
// to stop it; the run is stopped the orderly way and the window ends once it has.
void MainWindow::closeEvent(QCloseEvent* event) {
  if (IsRunning()) {
    event->ignore();
    if (!m_exiting && ConfirmStopAndExit()) {
      m_exiting = true;
      StopRun();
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
      m_model->rowCount() > 0)
    m_list->selectRow(0);
  if (watched == m_list && event->type() == QEvent::ContextMenu &&
      static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard)
    return true;  // the platform's own for the context-menu key (CreateContextMenuKeys)
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (!IsRunning() && event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  if (IsRunning()) return;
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
