#include "batch/tblist_gui_base_dlg.h"

#include "app/paths.h"
#include "batch/choose_folder.h"
#include "batch/choose_workbooks.h"
#include "batch/linked_windows.h"
#include "batch/progress_work_data.h"
#include "batch/toolbar_commands.h"
#include "batch/up_dialog.h"
#include "batch/workbook_files.h"
#include "platform/dialog_units.h"
#include "platform/message_box.h"
#include "support/program_icon.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDate>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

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

QLabel* NewPane(QWidget* parent, int id) {
  auto* pane = new QLabel(ResourceString(id), parent);
  pane->setObjectName(QString::number(id));
  pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(pane->text()) + 8);
  return pane;
}

void Inform(QWidget* owner, const QString& text) {
  platform::ShowMessage(owner, kCaption, text, platform::MessageButtons::Ok, platform::MessageIcon::None);
}

}  // namespace

CTBListGuiBaseDlg::CTBListGuiBaseDlg(QWidget* parent) : QDialog(parent) {
  InitToolbarResources();
  // A window of its own (a task-bar entry), fixed in size, with a close box only.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint |
                 Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFixedSize(platform::DialogUnitsToPixels(QFontMetrics(font()), 0, 0, 414, 262).size());
  setWindowIcon(ProgramIcon());
  setAcceptDrops(true);

  m_list = new QTableWidget(this);
  m_list->setObjectName(QStringLiteral("1001"));
  // Enter and Escape never reach the window or its controls (see eventFilter).
  qApp->installEventFilter(this);
}

CTBListGuiBaseDlg::~CTBListGuiBaseDlg() = default;

bool CTBListGuiBaseDlg::OnInitDialog() {
  CreateBars();
  m_log.SetFileName(DailyLogPath(QDate::currentDate()));
  PlaceList();
  setWindowTitle(kCaption);
  return true;
}

void CTBListGuiBaseDlg::CreateBars() {
  m_statusBar = new QStatusBar(this);
  m_statusBar->setObjectName(QStringLiteral("59393"));
  m_statusBar->setSizeGripEnabled(false);
  for (int pane = 0; pane < 3; ++pane) {
    m_panes[pane] = NewPane(m_statusBar, 102 + pane);
    m_statusBar->addWidget(m_panes[pane], pane == 0 ? 1 : 0);
  }
  const int statusHeight = std::max(23, m_statusBar->sizeHint().height());
  m_statusBar->setGeometry(0, height() - statusHeight, width(), statusHeight);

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
  }
  m_toolBar->setGeometry(0, 0, width(), 42);
  // The border between the toolbar and the list.
  auto* border = new QFrame(this);
  border->setFrameStyle(QFrame::HLine | QFrame::Sunken);
  border->setGeometry(0, 40, width(), 2);
}

void CTBListGuiBaseDlg::PlaceList() {
  const int width = this->width();
  m_list->setGeometry(4, 42, width - 4, height() - 67);
  m_list->setColumnCount(4);
  m_list->setHorizontalHeaderLabels({QStringLiteral("File Name"), QStringLiteral("File Path"),
                                     QStringLiteral("File Size"), QStringLiteral("Status")});
  m_list->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  m_list->horizontalHeader()->setHighlightSections(false);
  const int widths[] = {width / 6, width / 2, width / 6, width / 6 + 10};
  for (int column = 0; column < 4; ++column) m_list->setColumnWidth(column, widths[column]);
  m_list->verticalHeader()->hide();
  m_list->verticalHeader()->setDefaultSectionSize(m_list->fontMetrics().height() + 6);
  m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_list->setShowGrid(true);
  m_list->setWordWrap(false);
  m_list->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(m_list, &QWidget::customContextMenuRequested, this, [this] { ShowContextMenu(); });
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
    const QString texts[] = {entry.strFileName, entry.strFilePath, entry.strFileSize,
                             StatusText(entry.nStatus)};
    for (int column = 0; column < 4; ++column) {
      auto* item = new QTableWidgetItem(texts[column]);
      if (column == 0) item->setData(kEntryIndexRole, row);
      m_list->setItem(row, column, item);
    }
    ++row;
  }
  m_panes[1]->setText(QStringLiteral("Files: %1").arg(row));
  m_panes[2]->setText(QStringLiteral("%1 files converted successfully.").arg(completed));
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
      m_log.OpenFolder();
      break;
    case kCmdHelp:
      OpenHelpTopic();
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
  const bool anyReady = std::any_of(m_entries.begin(), m_entries.end(),
                                    [](const ListParams& entry) { return entry.nStatus == FS_READY; });
  if (!anyReady) {
    Inform(this, QStringLiteral("No convert operation needed."));
    return;
  }
  CUPDialog progress(this, &RunConvertAll, this);
  PrepareBatch(progress);
  m_batchRunning = true;
  const int code = progress.DoModal();
  // The entry list belongs to the worker until it has ended, also after a cancel.
  progress.WaitForWorker();
  m_batchRunning = false;
  if (code != kUpWorkSucceeded) return;
  RefreshFileList();
  Inform(this, QStringLiteral("Convert operation completed."));
}

void CTBListGuiBaseDlg::ShowContextMenu() {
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
  menu.exec(QCursor::pos());
}

bool CTBListGuiBaseDlg::ConfirmExit() {
  return platform::ShowMessage(this, kCaption, QStringLiteral("Do you want to exit?"),
                               platform::MessageButtons::YesNo,
                               platform::MessageIcon::None) != platform::MessageAnswer::No;
}

void CTBListGuiBaseDlg::OnExit() {
  if (!ConfirmExit()) return;
  m_exiting = true;
  accept();
}

void CTBListGuiBaseDlg::closeEvent(QCloseEvent* event) {
  if (!m_exiting && (m_batchRunning || !ConfirmExit())) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

bool CTBListGuiBaseDlg::eventFilter(QObject* watched, QEvent* event) {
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
    if (url.isLocalFile()) AddFileToList(url.toLocalFile());
  }
  event->acceptProposedAction();
  RefreshFileList();
}
