/*
 * Edits an options record on pages chosen from a tree. The constructor creates the pages before
 * the tree, whose items hold pointers to them, then loads and places them and finally selects the
 * first item. A change of page goes through the tree's current item to OnSelectionChanged, also
 * when a page asks to be shown. OK validates the pages, gathers their values in a copy and checks
 * the combination before it overwrites the caller's record.
 */
#include "settings/ui/option_dlg.h"

#include "settings/option_conflicts.h"
#include "settings/option_params.h"
#include "settings/options_store.h"
#include "settings/ui/of_colors.h"
#include "settings/ui/of_compress.h"
#include "settings/ui/of_fonts.h"
#include "settings/ui/of_general.h"
#include "settings/ui/of_security.h"
#include "settings/ui/og_general.h"
#include "ui/dialog_units.h"
#include "ui/message_box.h"

#include <QGroupBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTreeWidget>

#include <algorithm>

// The page icons live in a resource file of this static library.
static void InitOptionResources() {
  // The macro declares its function at global scope, so it has to stay outside the namespace
  // below. Without the call the linker may leave the resources out, and the icons would not be
  // found.
  Q_INIT_RESOURCE(options);
}

namespace {

constexpr int kPageRole = Qt::UserRole;

QPushButton* AddButton(QWidget* parent, int id, const QString& text, const QRect& place) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QString::number(id));
  // An auto-default button in a QDialog becomes the default one when it gets the focus. With that
  // off, Enter stays with OK.
  button->setAutoDefault(false);
  button->setGeometry(place);
  return button;
}

}  // namespace

// The record is held by reference, so the caller must keep it alive as long as the dialog.
COptionDlg::COptionDlg(OptionParams& options, QWidget* parent) : QDialog(parent), m_options(options) {
  InitOptionResources();
  setWindowTitle(QStringLiteral("PDF Options"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  const QFontMetrics font(this->font());
  setFixedSize(ui::DialogUnitsToPixels(font, 0, 0, 344, 234).size());

  auto* treeFrame = new QGroupBox(QStringLiteral("Options"), this);
  treeFrame->setGeometry(ui::DialogUnitsToPixels(font, 5, 0, 91, 210));
  m_pageArea = new QGroupBox(this);
  m_pageArea->setObjectName(QStringLiteral("1002"));
  // In dialog units the tree frame ends at 5 + 91 = 96 and this one runs from 100 to 341, within
  // the dialog's width of 344.
  m_pageArea->setGeometry(ui::DialogUnitsToPixels(font, 100, 0, 241, 210));
  // Created first, so that it is the first control to take the focus.
  m_tree = new QTreeWidget(this);
  m_tree->setObjectName(QStringLiteral("1000"));
  m_tree->setGeometry(ui::DialogUnitsToPixels(font, 10, 10, 83, 194));
  m_tree->setHeaderHidden(true);
  m_tree->setRootIsDecorated(true);
  m_tree->setDragDropMode(QAbstractItemView::NoDragDrop);

  QPushButton* ok = AddButton(this, 1, QStringLiteral("OK"), ui::DialogUnitsToPixels(font, 234, 214, 50, 14));
  ok->setDefault(true);
  QPushButton* cancel =
      AddButton(this, 2, QStringLiteral("Cancel"), ui::DialogUnitsToPixels(font, 289, 214, 50, 14));
  QPushButton* setDefault =
      AddButton(this, 201, QStringLiteral("Set Default"), ui::DialogUnitsToPixels(font, 10, 214, 50, 14));
  connect(ok, &QPushButton::clicked, this, &COptionDlg::OnOK);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(setDefault, &QPushButton::clicked, this, &COptionDlg::OnSetDefault);

  CreatePages();
  BuildTree();
  TransferOptions(false);
  PlacePages();
  // Pages that are not hidden here would all appear with the dialog, one on top of another.
  for (COptionPage* page : m_pages) page->setVisible(page == m_output);
  m_initialized = true;
  // Connected once the pages are loaded and placed. The selection below then calls
  // OnSelectionChanged, which gives the frame its first title.
  connect(m_tree, &QTreeWidget::currentItemChanged, this, &COptionDlg::OnSelectionChanged);
  m_tree->setCurrentItem(m_tree->topLevelItem(0));
  m_tree->setFocus();
}

COptionDlg::~COptionDlg() = default;

bool COptionDlg::TransferOptions(bool save) {
  if (!save) {
    LoadPages(m_options);
    return true;
  }
  // The pages are asked before the first one is saved; a refusal ends the transfer at once and
  // leaves the later pages unasked.
  for (COptionPage* page : m_pages) {
    if (!page->Validate()) return false;
  }
  // Starting from the current record keeps the values of fields that no page writes.
  OptionParams edited = m_options;
  for (const COptionPage* page : m_pages) page->Save(edited);
  // A combination the engine would refuse is explained now, not as failed conversions later.
  const QString conflict = SecurityConflictAdvice(edited);
  if (!conflict.isEmpty()) {
    SelectPage(m_security);
    ui::ShowMessage(this, QStringLiteral("Gridscribe Pro"), conflict, platform::MessageButtons::Ok,
                    platform::MessageIcon::Exclamation);
    return false;
  }
  m_options = edited;
  return true;
}

void COptionDlg::CreatePages() {
  m_output = new COGGeneral(this);
  m_security = new COFSecurity(this);
  m_format = new COFGeneral(this);
  m_fonts = new COFFonts(this);
  m_compress = new COFCompress(this);
  m_colors = new COFColors(this);
  m_pages = {m_output, m_security, m_format, m_fonts, m_compress, m_colors};
  for (COptionPage* page : m_pages)
    connect(page, &COptionPage::showRequested, this, [this, page] { SelectPage(page); });
  // PDF/A forbids encryption: choosing one clears the other.
  connect(m_format, &COFGeneral::pdfaChosen, m_security, &COFSecurity::ClearSecurity);
  // The two links do not chase each other: securityChosen comes from a click, while ClearSecurity
  // unchecks the box with setChecked, which sends no click.
  connect(m_security, &COFSecurity::securityChosen, m_format, &COFGeneral::ClearPdfA);
}

void COptionDlg::BuildTree() {
  const auto addItem = [](QTreeWidgetItem* parent, const QString& text, COptionPage* page) {
    auto* item = new QTreeWidgetItem(parent, {text});
    // The cast makes the variant hold a QObject*, the type PageOf reads back before it casts down
    // to the page.
    item->setData(0, kPageRole, QVariant::fromValue(static_cast<QObject*>(page)));
    return item;
  };
  // Each heading shares its page with its first child, so selecting the heading shows a page too.
  QTreeWidgetItem* general = addItem(nullptr, QStringLiteral("General"), m_output);
  m_tree->addTopLevelItem(general);
  addItem(general, QStringLiteral("Output"), m_output);
  // Expanding works only on an item that is already in the tree, so this follows addTopLevelItem.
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

// Inside the frame, below its caption: 12 pixels, or more where the style puts the
// caption above the frame line.
void COptionDlg::PlacePages() {
  QStyleOptionGroupBox option;
  option.initFrom(m_pageArea);
  // The frame has no title yet when the constructor calls this; the text gives the style a label
  // to measure.
  option.text = QStringLiteral("Caption");
  option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
  const QRect caption =
      m_pageArea->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, m_pageArea);
  // A caption ending at pixel 6 gives max(12, 9) = 12, one ending at pixel 15 gives 18.
  const int top = std::max(12, caption.bottom() + 3);
  // The pages are children of the dialog, as the frame is, so the frame's geometry serves them
  // without conversion.
  const QRect area = m_pageArea->geometry().adjusted(5, top, -5, -5);
  for (COptionPage* page : m_pages) page->setGeometry(area);
}

void COptionDlg::LoadPages(const OptionParams& options) {
  for (COptionPage* page : m_pages) page->Load(options);
}

void COptionDlg::SelectPage(const COptionPage* page) {
  // Without this test a user on "Output" would be moved to the heading "General", which leads to
  // the same page and is found first.
  if (PageOf(m_tree->currentItem()) == page) return;
  for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
    if (PageOf(*it) != page) continue;
    m_tree->setCurrentItem(*it);
    return;
  }
}

void COptionDlg::OnSelectionChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous) {
  if (!m_initialized) return;
  // Hiding comes before showing: between a heading and its first child both items name the same
  // page, and the other order would leave it hidden.
  if (COptionPage* left = PageOf(previous)) left->hide();
  COptionPage* shown = PageOf(current);
  if (!shown) return;
  shown->show();
  const QString caption = shown->Caption();
  if (!caption.isEmpty()) m_pageArea->setTitle(caption);
}

void COptionDlg::OnOK() {
  if (TransferOptions(true)) accept();
}

// The defaults go onto the pages only; they reach the record with OK.
void COptionDlg::OnSetDefault() {
  const platform::MessageAnswer answer =
      ui::ShowMessage(this, QStringLiteral("Gridscribe Pro"),
                      QStringLiteral("Are you sure you want to set the options to the dafault values?"),
                      platform::MessageButtons::YesNo, platform::MessageIcon::None);
  if (answer == platform::MessageAnswer::No) return;
  OptionParams defaults;
  // The defaults fill a local record, so a later Cancel still leaves the caller's record as it
  // was.
  ResetOptions(defaults);
  LoadPages(defaults);
}

COptionPage* COptionDlg::PageOf(const QTreeWidgetItem* item) const {
  if (!item) return nullptr;
  return qobject_cast<COptionPage*>(item->data(0, kPageRole).value<QObject*>());
}
