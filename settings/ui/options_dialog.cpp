/*
 * Builds the option dialog and moves one option record between the caller and the page widgets.
 * The constructor creates the pages, hangs them on tree items, loads the record and only then lets
 * tree selections show and hide pages. On OK the pages are validated, their values gathered in a
 * copy, the combination checked, and the copy assigned to the caller's record. Defaults travel the
 * same way as the first load, so they can still be cancelled.
 */
#include "settings/ui/options_dialog.h"

#include "settings/option_conflicts.h"
#include "settings/option_params.h"
#include "settings/options_store.h"
#include "settings/ui/colors_page.h"
#include "settings/ui/compression_page.h"
#include "settings/ui/fonts_page.h"
#include "settings/ui/output_page.h"
#include "settings/ui/pdf_format_page.h"
#include "settings/ui/security_page.h"
#include "ui/dialog_units.h"
#include "ui/message_box.h"
#include "ui/screen_fit.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

// The page icons live in a resource file of this static library.
static void InitOptionResources() {
  // The linker can drop a static library's resource object that nothing refers to, and paths such
  // as ":/options/output.svg" would then not resolve. The macro declares a function, so it has to
  // stay outside any namespace.
  Q_INIT_RESOURCE(options);
}

namespace {

// Role under which a tree item keeps the pointer to its page; BuildTree writes it and PageOf reads
// it.
constexpr int kPageRole = Qt::UserRole;

// Push buttons in a QDialog are auto-default unless told otherwise, so one that gets the focus
// would take the default role from OK. The id is kept as the object name.
QPushButton* AddButton(QWidget* parent, int id, const QString& text) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QString::number(id));
  button->setAutoDefault(false);
  return button;
}

}  // namespace

// Keeps a reference to the caller's record, not a copy, so the record must outlive the dialog.
OptionsDialog::OptionsDialog(OptionParams& options, QWidget* parent) : QDialog(parent), m_options(options) {
  InitOptionResources();
  setWindowTitle(QStringLiteral("PDF Options"));
  // Resizable, so that it fits a small screen; a page that does not fit scrolls.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setSizeGripEnabled(true);
  const QFontMetrics font(this->font());

  auto* treeFrame = new QGroupBox(QStringLiteral("Options"), this);
  // Created first, so that it is the first control to take the focus.
  m_tree = new QTreeWidget(treeFrame);
  m_tree->setObjectName(QStringLiteral("1000"));
  m_tree->setHeaderHidden(true);
  m_tree->setRootIsDecorated(true);
  m_tree->setDragDropMode(QAbstractItemView::NoDragDrop);
  m_tree->setMinimumWidth(ui::DialogUnitsToPixels(font, 0, 0, 60, 0).width());
  auto* treeLayout = new QVBoxLayout(treeFrame);
  treeLayout->addWidget(m_tree);
  // With a minimum of 60 and a maximum of 91 units the tree stays narrow; further width goes to
  // the page area, which has the stretch.
  treeFrame->setMaximumWidth(ui::DialogUnitsToPixels(font, 0, 0, 91, 0).width());

  m_pageArea = new QGroupBox(this);
  m_pageArea->setObjectName(QStringLiteral("1002"));
  m_pageScroll = new QScrollArea(m_pageArea);
  m_pageScroll->setFrameShape(QFrame::NoFrame);
  // The scroll area owns this holder, and the pages become its children. The scroll area does not
  // resize its widget by default, so the size set in PlacePages holds.
  m_pageScroll->setWidget(new QWidget);
  auto* pageLayout = new QVBoxLayout(m_pageArea);
  pageLayout->addWidget(m_pageScroll);

  // The order matters: the tree items store page pointers, and loading and placing walk m_pages,
  // which is empty until CreatePages has run.
  CreatePages();
  BuildTree();
  TransferOptions(false);
  PlacePages();

  // Made after the pages: Tab goes from the list through the page to the buttons.
  auto* setDefault = AddButton(this, 201, QStringLiteral("Set Default"));
  auto* ok = AddButton(this, 1, QStringLiteral("OK"));
  ok->setDefault(true);
  auto* cancel = AddButton(this, 2, QStringLiteral("Cancel"));
  connect(ok, &QPushButton::clicked, this, &OptionsDialog::OnOK);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(setDefault, &QPushButton::clicked, this, &OptionsDialog::OnSetDefault);

  auto* frames = new QHBoxLayout;
  frames->addWidget(treeFrame);
  frames->addWidget(m_pageArea, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(setDefault);
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(frames, 1);
  layout->addLayout(buttons);
  // The selection handler hides just the page being left, so exactly one page may be visible at
  // the start, the one the first tree item stands for.
  for (OptionPage* page : m_pages) page->setVisible(page == m_output);
  m_initialized = true;
  connect(m_tree, &QTreeWidget::currentItemChanged, this, &OptionsDialog::OnSelectionChanged);
  // Comes after the connect, so that this first selection runs OnSelectionChanged and gives the
  // frame its caption.
  m_tree->setCurrentItem(m_tree->topLevelItem(0));
  m_tree->setFocus();
  // The classic size, grown to show a whole page without scrolling, where the screen has
  // room for it.
  resize(ui::DialogUnitsToPixels(font, 0, 0, 344, 234).size().expandedTo(sizeHint()));
  ui::FitToScreen(this);
}

OptionsDialog::~OptionsDialog() = default;

bool OptionsDialog::TransferOptions(bool save) {
  if (!save) {
    LoadPages(m_options);
    return true;
  }
  // Validation of all pages comes before any saving, and the first refusal ends it.
  for (OptionPage* page : m_pages) {
    if (!page->Validate()) return false;
  }
  // Starting from the current record keeps the value of a field that no page writes.
  OptionParams edited = m_options;
  for (const OptionPage* page : m_pages) page->Save(edited);
  // A combination the engine would refuse is explained now, not as failed conversions later.
  const QString conflict = SecurityConflictAdvice(edited);
  if (!conflict.isEmpty()) {
    // Brings the security page forward first, so that the settings the message is about are in
    // view behind it.
    SelectPage(m_security);
    ui::ShowMessage(this, QStringLiteral("Gridscribe Pro"), conflict, platform::MessageButtons::Ok,
                    platform::MessageIcon::Exclamation);
    return false;
  }
  m_options = edited;
  return true;
}

void OptionsDialog::CreatePages() {
  // The holder is the parent and deletes the pages; m_pages and the named pointers only refer to
  // them.
  QWidget* holder = m_pageScroll->widget();
  m_output = new OutputPage(holder);
  m_security = new SecurityPage(holder);
  m_format = new PdfFormatPage(holder);
  m_fonts = new FontsPage(holder);
  m_compress = new CompressionPage(holder);
  m_colors = new ColorsPage(holder);
  // When two pages would refuse a value, the one listed first is the one that stops the save: a
  // blank output folder is met before anything on the security page.
  m_pages = {m_output, m_security, m_format, m_fonts, m_compress, m_colors};
  // A page cannot show itself without leaving the tree behind, so it asks, and the dialog moves
  // the tree selection instead.
  for (OptionPage* page : m_pages)
    connect(page, &OptionPage::showRequested, this, [this, page] { SelectPage(page); });
  // PDF/A forbids encryption: choosing one clears the other.
  connect(m_format, &PdfFormatPage::pdfaChosen, m_security, &SecurityPage::ClearSecurity);
  // The two connections cannot chase each other: both signals are raised from clicked, which
  // setChecked in the clearing methods does not emit.
  connect(m_security, &SecurityPage::securityChosen, m_format, &PdfFormatPage::ClearPdfA);
}

void OptionsDialog::BuildTree() {
  // The pointer is stored as a QObject*, the type PageOf reads back before casting it to
  // OptionPage.
  const auto addItem = [](QTreeWidgetItem* parent, const QString& text, OptionPage* page) {
    auto* item = new QTreeWidgetItem(parent, {text});
    item->setData(0, kPageRole, QVariant::fromValue(static_cast<QObject*>(page)));
    return item;
  };
  QTreeWidgetItem* general = addItem(nullptr, QStringLiteral("General"), m_output);
  m_tree->addTopLevelItem(general);
  addItem(general, QStringLiteral("Output"), m_output);
  general->setExpanded(true);

  QTreeWidgetItem* format = addItem(nullptr, QStringLiteral("PDF format"), m_format);
  m_tree->addTopLevelItem(format);
  addItem(format, QStringLiteral("General"), m_format);
  addItem(format, QStringLiteral("Compress"), m_compress);
  addItem(format, QStringLiteral("Colors"), m_colors);
  addItem(format, QStringLiteral("Fonts"), m_fonts);
  addItem(format, QStringLiteral("Security"), m_security);
  format->setExpanded(true);
}

// The pages keep the size their controls were placed for (as the framed area had it below
// its caption); where the dialog is smaller they scroll.
void OptionsDialog::PlacePages() {
  QStyleOptionGroupBox option;
  option.initFrom(m_pageArea);
  option.text = QStringLiteral("Caption");
  option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
  const QRect caption =
      m_pageArea->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, m_pageArea);
  // Takes the caption's lower edge plus 3 pixels, but at least 12. A bottom of 8 gives 12, one of
  // 16 gives 19; the page height then loses 24, the 19 and 5 below.
  const int top = std::max(12, caption.bottom() + 3);
  const QSize pageSize =
      ui::DialogUnitsToPixels(QFontMetrics(font()), 0, 0, 241, 210).size() - QSize(10, top + 5);
  QWidget* holder = m_pageScroll->widget();
  holder->setFixedSize(pageSize);
  for (OptionPage* page : m_pages) page->setGeometry(QRect(QPoint(0, 0), pageSize));
}

void OptionsDialog::LoadPages(const OptionParams& options) {
  for (OptionPage* page : m_pages) page->Load(options);
}

// Leaves the selection alone when the current item already stands for the page, so "Output" does
// not jump to its parent "General". Otherwise the iterator meets parents before children, and
// asking for the format page selects "PDF format". The page itself is shown by OnSelectionChanged.
void OptionsDialog::SelectPage(const OptionPage* page) {
  if (PageOf(m_tree->currentItem()) == page) return;
  for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
    if (PageOf(*it) != page) continue;
    m_tree->setCurrentItem(*it);
    return;
  }
}

void OptionsDialog::OnSelectionChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous) {
  if (!m_initialized) return;
  // Hiding comes before showing because a parent and its child can share a page: going from
  // "General" to "Output" hides that page and shows it again. The reverse order would leave it
  // hidden.
  if (OptionPage* left = PageOf(previous)) left->hide();
  OptionPage* shown = PageOf(current);
  if (!shown) return;
  shown->show();
  const QString caption = shown->Caption();
  if (!caption.isEmpty()) m_pageArea->setTitle(caption);
}

void OptionsDialog::OnOK() {
  // On a refusal the dialog stays open with the user's entries still on the pages.
  if (TransferOptions(true)) accept();
}

// The defaults go onto the pages only; they reach the record with OK.
void OptionsDialog::OnSetDefault() {
  const platform::MessageAnswer answer =
      ui::ShowMessage(this, QStringLiteral("Gridscribe Pro"),
                      QStringLiteral("Are you sure you want to set the options to the dafault values?"),
                      platform::MessageButtons::YesNo, platform::MessageIcon::None);
  if (answer == platform::MessageAnswer::No) return;
  OptionParams defaults;
  ResetOptions(defaults);
  LoadPages(defaults);
}

// Gives null for a null item, as with the previous item of the first selection, so callers can
// pass the tree's items unchecked.
OptionPage* OptionsDialog::PageOf(const QTreeWidgetItem* item) const {
  if (!item) return nullptr;
  return qobject_cast<OptionPage*>(item->data(0, kPageRole).value<QObject*>());
}
