/*
 * Shows a modal folder tree and gives back the folder highlighted when the user pressed OK.
 * DoModal keeps the browser on its stack and runs Build, then OnInitialized, then the event loop.
 * The member pointers to the controls are set in Build and cleared before DoModal returns, so the
 * helpers that use them work only during that call. Each change of the highlight goes through
 * OnSelChanged, which keeps the selected folder, the OK button and the status line in step.
 */
#include "batch/folder_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// The longest path the status label shows uncut, in characters. Build also sizes the label by it,
// with 3 more for the dots.
constexpr int kStatusLength = 35;

// Shows the folders leading to `path` without highlighting any of them.
void RevealFolder(QTreeView* tree, const QFileSystemModel* model, const QString& path) {
  const QModelIndex target = model->index(path);
  // Starts at the parent, so the target itself stays collapsed. An invalid target has an invalid
  // parent, and nothing is expanded.
  for (QModelIndex index = target.parent(); index.isValid(); index = index.parent()) tree->expand(index);
  if (target.isValid()) tree->scrollTo(target, QAbstractItemView::PositionAtTop);
}

}  // namespace

CFolderDialog::CFolderDialog(QWidget* owner) : m_owner(owner) {}

CFolderDialog::~CFolderDialog() = default;

int CFolderDialog::DoModal() {
  m_strSelectedFolder = m_strInitialFolder;
  QDialog browser(m_owner);
  m_browser = &browser;
  Build();
  OnInitialized();
  const bool confirmed = browser.exec() == QDialog::Accepted;
  // Read before the pointers are cleared, since both helpers go through the tree and the model.
  // The highlight is asked again because m_strSelectedFolder starts as the initial folder, which
  // may never have been highlighted.
  const QString chosen = confirmed ? FolderOf(Highlighted()) : QString();
  // The controls go with the browser.
  m_browser = nullptr;
  m_model = nullptr;
  m_tree = nullptr;
  m_status = nullptr;
  m_ok = nullptr;
  // Also reached after OK when the highlighted folder has disappeared meanwhile: FolderOf then
  // gives an empty path, and the call counts as cancelled.
  if (chosen.isEmpty()) return kCancel;
  m_strSelectedFolder = chosen;
  return kOk;
}

QString CFolderDialog::ShortenForStatus(const QString& text) {
  // A path of 35 characters stays whole; one of 40 keeps its first 35 and gets three dots, 38 in
  // all.
  if (text.size() <= kStatusLength) return text;
  return text.left(kStatusLength) + QStringLiteral("...");
}

void CFolderDialog::OnInitialized() {
  // Without an initial folder the tree only opens towards the home folder. Nothing is highlighted,
  // so OK stays disabled until the user picks a folder.
  if (m_strInitialFolder.isEmpty()) {
    RevealFolder(m_tree, m_model, QDir::homePath());
  } else if (QFileInfo(m_strInitialFolder).isDir()) {
    // Asking the model for anything but a folder would add it to the tree.
    const QModelIndex initial = m_model->index(m_strInitialFolder);
    // In single-selection mode this also selects the folder, so OnSelChanged runs and enables OK.
    m_tree->setCurrentIndex(initial);
    m_tree->scrollTo(initial);
  }
  SetStatusText(ShortenForStatus(m_strInitialFolder));
}

void CFolderDialog::OnSelChanged(const QModelIndex& item) {
  m_strSelectedFolder = FolderOf(item);
  m_ok->setEnabled(!m_strSelectedFolder.isEmpty());
  SetStatusText(ShortenForStatus(m_strSelectedFolder));
}

void CFolderDialog::Build() {
  m_browser->setWindowTitle(QStringLiteral("Browse For Folder"));
  m_browser->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowCloseButtonHint);
  auto* layout = new QVBoxLayout(m_browser);

  auto* title = new QLabel(QStringLiteral("Current Selected:"), m_browser);
  title->setObjectName(QStringLiteral("14146"));
  layout->addWidget(title);

  m_status = new QLabel(m_browser);
  m_status->setObjectName(QStringLiteral("14147"));
  // Otherwise the label could take a folder name that contains tags for rich text.
  m_status->setTextFormat(Qt::PlainText);
  // Room for a shortened text, so the dialog never jumps when it changes.
  m_status->setMinimumWidth(m_status->fontMetrics().horizontalAdvance(QString(kStatusLength + 3, u'W')) * 3 /
                            4);
  m_status->setMinimumHeight(m_status->fontMetrics().height());
  layout->addWidget(m_status);

  // The browser is the parent of the model and the controls, so they are deleted with it when
  // DoModal returns.
  m_model = new QFileSystemModel(m_browser);
  m_model->setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
  m_model->setRootPath(QStringLiteral("/"));
  m_tree = new QTreeView(m_browser);
  m_tree->setObjectName(QStringLiteral("14145"));
  m_tree->setModel(m_model);
  m_tree->setHeaderHidden(true);
  m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
  // Column 0 holds the folder name; the others are file details with no use here.
  for (int column = 1; column < m_model->columnCount(); ++column) m_tree->hideColumn(column);
  m_tree->setMinimumHeight(m_tree->fontMetrics().height() * 16);
  layout->addWidget(m_tree, 1);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, m_browser);
  m_ok = buttons->button(QDialogButtonBox::Ok);
  m_ok->setObjectName(QStringLiteral("1"));
  // Enabled only by OnSelChanged. The connection below must exist before OnInitialized highlights
  // the initial folder, or OK would stay disabled for it.
  m_ok->setEnabled(false);
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, m_browser, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, m_browser, &QDialog::reject);
  layout->addWidget(buttons);

  // The highlight is the selection: the view's own current item (set when it takes the
  // focus) is not a choice of the user.
  QObject::connect(m_tree->selectionModel(), &QItemSelectionModel::selectionChanged, m_browser,
                   [this] { OnSelChanged(Highlighted()); });
  m_tree->setFocus();
}

void CFolderDialog::SetStatusText(const QString& text) {
  m_status->setText(text);
}

QModelIndex CFolderDialog::Highlighted() const {
  const QModelIndexList selected = m_tree->selectionModel()->selectedIndexes();
  // first needs a non-empty list. The invalid index stands for no highlight, and FolderOf turns it
  // into an empty path.
  return selected.isEmpty() ? QModelIndex() : selected.first();
}

QString CFolderDialog::FolderOf(const QModelIndex& item) const {
  if (!item.isValid()) return QString();
  const QString path = m_model->filePath(item);
  // The disk is asked again, as the folder may have gone since the model listed it.
  return QFileInfo(path).isDir() ? path : QString();
}
