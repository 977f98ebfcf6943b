/*
 * Runs a modal folder browser made of Qt widgets. DoModal puts the dialog on its stack, lets Build
 * fill it and OnInitialized set the starting highlight, then waits for the user. The tree, the
 * place buttons and the typed path all act by changing the tree's selection, and that one signal
 * leads to OnSelChanged, which updates the selected folder, the OK button and the status line. The
 * widget pointers are usable only while DoModal runs, and Build must come before anything that
 * touches them.
 */
#include "ui/folder_dialog.h"

#include "ui/screen_fit.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTreeView>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr int kStatusLength = 35;

// Shows the folders leading to `path` without highlighting any of them.
void RevealFolder(QTreeView* tree, const QFileSystemModel* model, const QString& path) {
  // An unknown path gives an invalid index, whose parent is invalid too, so nothing is expanded or
  // scrolled. The loop starts at the parent, which leaves the target itself collapsed.
  const QModelIndex target = model->index(path);
  for (QModelIndex index = target.parent(); index.isValid(); index = index.parent()) tree->expand(index);
  if (target.isValid()) tree->scrollTo(target, QAbstractItemView::PositionAtTop);
}

}  // namespace

FolderDialog::FolderDialog(QWidget* owner) : m_owner(owner) {}

FolderDialog::~FolderDialog() = default;

int FolderDialog::DoModal() {
  m_strSelectedFolder = m_strInitialFolder;
  QDialog browser(m_owner);
  m_browser = &browser;
  Build();
  OnInitialized();
  const bool confirmed = browser.exec() == QDialog::Accepted;
  // Read while the model still exists. FolderOf looks at the disk again, so a folder deleted since
  // it was highlighted gives an empty string and ends as kCancel.
  const QString chosen = confirmed ? FolderOf(Highlighted()) : QString();
  // The controls go with the browser.
  m_browser = nullptr;
  m_model = nullptr;
  m_tree = nullptr;
  m_status = nullptr;
  m_typed = nullptr;
  m_ok = nullptr;
  if (chosen.isEmpty()) return kCancel;
  m_strSelectedFolder = chosen;
  return kOk;
}

QString FolderDialog::ShortenForStatus(const QString& text) {
  // 35 characters pass unchanged; 36 become 35 plus the dots, 38 in all, the length Build reserves
  // room for.
  if (text.size() <= kStatusLength) return text;
  return text.left(kStatusLength) + QStringLiteral("...");
}

void FolderDialog::OnInitialized() {
  if (QFileInfo(m_strInitialFolder).isDir()) {
    Highlight(m_strInitialFolder);
  } else {
    // Without a usable folder the browser starts at the user's home, shown but not chosen.
    RevealFolder(m_tree, m_model, QDir::homePath());
  }
  // Must come last: highlighting has already written the status line through OnSelChanged, and
  // this puts the initial text there as it was given, even when it is not a folder.
  SetStatusText(ShortenForStatus(m_strInitialFolder));
}

void FolderDialog::Highlight(const QString& folder) {
  // Asking the model for anything but a folder would add it to the tree.
  if (!QFileInfo(folder).isDir()) return;
  const QModelIndex item = m_model->index(QDir::cleanPath(folder));
  RevealFolder(m_tree, m_model, QDir::cleanPath(folder));
  // Making the item current also selects it, which fires selectionChanged and so runs
  // OnSelChanged; nothing here needs to update OK or the status line.
  m_tree->setCurrentIndex(item);
  m_tree->scrollTo(item);
}

void FolderDialog::OnPathTyped(const QString& text) {
  // The tilde stands for the home folder only when alone or before a slash: "~/music" is expanded,
  // "~music" is not. Half-typed paths are normal here, since this runs on each edit; they leave
  // the previous highlight and the OK button as they were.
  const QString folder =
      QDir::cleanPath(QDir::fromNativeSeparators(text.trimmed())
                          .replace(QRegularExpression(QStringLiteral("^~(?=/|$)")), QDir::homePath()));
  if (!text.trimmed().isEmpty() && QFileInfo(folder).isDir()) Highlight(folder);
}

void FolderDialog::OnSelChanged(const QModelIndex& item) {
  // When the selection is cleared the item is invalid, the folder becomes empty, and OK is
  // disabled again.
  m_strSelectedFolder = FolderOf(item);
  m_ok->setEnabled(!m_strSelectedFolder.isEmpty());
  SetStatusText(ShortenForStatus(m_strSelectedFolder));
}

// Needs m_browser to be set. The widgets and the model get it as their parent, so they are deleted
// with it and must not be deleted by hand.
void FolderDialog::Build() {
  m_browser->setWindowTitle(QStringLiteral("Browse For Folder"));
  m_browser->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowCloseButtonHint);
  auto* layout = new QVBoxLayout(m_browser);

  auto* title = new QLabel(QStringLiteral("Current Selected:"), m_browser);
  title->setObjectName(QStringLiteral("14146"));
  layout->addWidget(title);

  m_status = new QLabel(m_browser);
  m_status->setObjectName(QStringLiteral("14147"));
  // A folder name may contain markup characters; as plain text they are shown literally.
  m_status->setTextFormat(Qt::PlainText);
  // Room for a shortened text, so the dialog never jumps when it changes.
  m_status->setMinimumWidth(m_status->fontMetrics().horizontalAdvance(QString(kStatusLength + 3, u'W')) * 3 /
                            4);
  // Keeps the line's height while the text is empty.
  m_status->setMinimumHeight(m_status->fontMetrics().height());
  layout->addWidget(m_status);

  m_model = new QFileSystemModel(m_browser);
  // Folders and drives, but no files and no "." or ".." entries.
  m_model->setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
  // Starts the model's loading. The tree is given no root index, so it shows the file system from
  // the top.
  m_model->setRootPath(QStringLiteral("/"));
  m_tree = new QTreeView(m_browser);
  m_tree->setObjectName(QStringLiteral("14145"));
  m_tree->setModel(m_model);
  m_tree->setHeaderHidden(true);
  m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
  // Column 0 is the name; the details beside it are hidden.
  for (int column = 1; column < m_model->columnCount(); ++column) m_tree->hideColumn(column);
  // Room for a few folders at the least; the dialog starts with room for 16.
  m_tree->setMinimumHeight(m_tree->fontMetrics().height() * 4);
  layout->addWidget(m_tree, 1);

  // The usual places, one click away.
  auto* places = new QHBoxLayout;
  const std::pair<QString, QString> placeList[] = {
      {QStringLiteral("Home"), QDir::homePath()},
      {QStringLiteral("Documents"), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)},
      {QStringLiteral("Desktop"), QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)},
      {QStringLiteral("Computer"), QStringLiteral("/")}};
  for (const auto& [label, folder] : placeList) {
    // A place that does not exist on this machine, such as a missing Desktop folder, gets no
    // button.
    if (!QFileInfo(folder).isDir()) continue;
    auto* button = new QPushButton(label, m_browser);
    button->setObjectName(QStringLiteral("place:") + label);
    // Buttons in a dialog are auto-default otherwise, and Enter could then press a place instead
    // of OK.
    button->setAutoDefault(false);
    button->setToolTip(folder);
    // The lambda takes its own copy of the path, since placeList is gone once Build returns.
    QObject::connect(button, &QPushButton::clicked, m_browser,
                     [this, folder = folder] { Highlight(folder); });
    places->addWidget(button);
  }
  places->addStretch(1);
  layout->addLayout(places);

  // A folder may also be typed (or pasted); it is highlighted as soon as it exists.
  auto* typedRow = new QHBoxLayout;
  auto* typedLabel = new QLabel(QStringLiteral("&Folder:"), m_browser);
  m_typed = new QLineEdit(m_browser);
  m_typed->setObjectName(QStringLiteral("14148"));
  typedLabel->setBuddy(m_typed);
  typedRow->addWidget(typedLabel);
  typedRow->addWidget(m_typed, 1);
  layout->addLayout(typedRow);
  QObject::connect(m_typed, &QLineEdit::textEdited, m_browser,
                   [this](const QString& text) { OnPathTyped(text); });

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, m_browser);
  m_ok = buttons->button(QDialogButtonBox::Ok);
  m_ok->setObjectName(QStringLiteral("1"));
  // Nothing is highlighted yet; OnSelChanged enables it with the first real folder.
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
  m_browser->resize(m_browser->sizeHint() + QSize(0, m_tree->fontMetrics().height() * 12));
  // Has to follow the resize, as it bounds the size the dialog has at this moment.
  ui::FitToScreen(m_browser);
}

void FolderDialog::SetStatusText(const QString& text) {
  m_status->setText(text);
}

QModelIndex FolderDialog::Highlighted() const {
  // The selected indexes can cover several columns, but single selection keeps them in one row,
  // and filePath gives the same path for each, so the first is enough.
  const QModelIndexList selected = m_tree->selectionModel()->selectedIndexes();
  return selected.isEmpty() ? QModelIndex() : selected.first();
}

QString FolderDialog::FolderOf(const QModelIndex& item) const {
  if (!item.isValid()) return QString();
  const QString path = m_model->filePath(item);
  return QFileInfo(path).isDir() ? path : QString();
}
