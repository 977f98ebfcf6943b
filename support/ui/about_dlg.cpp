/*
 * Builds the dialog in two steps and answers its help link. The constructor first creates labels,
 * links and the OK button at template coordinates, then attaches links and banner and fills in the
 * texts, so the second step relies on the controls already existing. Numeric ids, kept as object
 * names, find the labels again and tell event() which link was clicked.
 */
#include "support/ui/about_dlg.h"

#include "support/ui/help_window.h"
#include "support/ui/program_icon.h"
#include "support/ui/web_links.h"
#include "support/ui/xhyperlink.h"
#include "ui/dialog_units.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

namespace {

const QString kProductName = QStringLiteral("Gridscribe Pro");
const QString kMakerNotice = QStringLiteral("Copyright (C) Tarnwick Software. All rights reserved.");
const QString kHomePageUrl = QStringLiteral("https://www.tarnwick.example/gridscribe/");
constexpr int kBannerIconSize = 32;

const QColor kLinkColour(0, 0, 255);
const QColor kLinkHoverColour(100, 100, 255);

// The id becomes the object name under which OnInitDialog finds the label again; the dialog owns
// the label as its parent.
QLabel* AddStatic(QWidget* dialog, int id, const QString& text, const QRect& geometry) {
  auto* label = new QLabel(text, dialog);
  label->setObjectName(QString::number(id));
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setGeometry(geometry);
  return label;
}

}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  CreateControls();
  OnInitDialog();
}

// The dialog as its template lays it out; the banner moves everything down later.
void CAboutDlg::CreateControls() {
  const QFontMetrics font(this->font());
  const auto units = [&font](int x, int y, int width, int height) {
    return ui::DialogUnitsToPixels(font, x, y, width, height);
  };
  // Dialog units make the layout follow the font. The texts end at 7 + 259 = 266 units, as does
  // the OK button at 212 + 54. Fixing the size makes minimum and maximum equal, which is what the
  // banner tests before growing the dialog.
  setFixedSize(units(0, 0, 271, 140).size());
  AddStatic(this, 1001, QString(), units(7, 11, 259, 8));
  AddStatic(this, 1002, QString(), units(7, 26, 259, 8));
  m_ctrlHomePage = new CXHyperLink(QStringLiteral("Visit HomePage"), this);
  m_ctrlHomePage->setObjectName(QStringLiteral("1004"));
  m_ctrlHomePage->setGeometry(units(7, 70, 259, 8));
  m_ctrlHelp = new CXHyperLink(QStringLiteral("Open Help File"), this);
  m_ctrlHelp->setObjectName(QStringLiteral("1005"));
  m_ctrlHelp->setGeometry(units(7, 87, 259, 8));
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("1"));
  ok->setDefault(true);
  ok->setGeometry(units(212, 117, 54, 16));
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

bool CAboutDlg::OnInitDialog() {
  // Attaching precedes the setters below because it puts the underline mode back to hover-only; an
  // earlier SetUnderline(1) would be lost.
  m_ctrlHomePage->Attach();
  m_ctrlHelp->Attach();
  m_hIcon = ProgramIcon();

  // The banner shifts the children present at this moment, so a control created later would not be
  // moved down.
  m_banner.Attach(this);
  m_banner.SetColours(QColor(235, 235, 255), QColor(128, 128, 255), QColor(0, 0, 0));
  m_banner.SetIcon(m_hIcon.pixmap(kBannerIconSize, kBannerIconSize));
  m_banner.SetTitle(kProductName + QStringLiteral(" V" GRIDSCRIBE_VERSION));  // as --version says
  m_banner.SetCaption(
      QStringLiteral("Convert excel document into professional-quality and popular PDF files."));

  setWindowIcon(m_hIcon);
  const QString caption = QStringLiteral("About %1").arg(kProductName);
  setWindowTitle(caption);
  findChild<QLabel*>(QStringLiteral("1001"))->setText(caption);
  findChild<QLabel*>(QStringLiteral("1002"))->setText(kMakerNotice);

  m_ctrlHomePage->SetVisited(false);
  m_ctrlHomePage->SetAutoSize(true);
  m_ctrlHomePage->SetUnderline(1);
  // Normal and visited share one colour, so a click leaves no lasting change in the link's look.
  m_ctrlHomePage->SetColours(kLinkColour, kLinkColour, kLinkHoverColour);
  m_ctrlHomePage->SetURL(kHomePageUrl);

  // The help link only tells this dialog; its target is never opened.
  m_ctrlHelp->EnableTooltip(false);
  m_ctrlHelp->SetNotifyParent(true);
  m_ctrlHelp->EnableURL(false);
  m_ctrlHelp->SetUnderline(1);
  m_ctrlHelp->SetColours(kLinkColour, kLinkColour, kLinkHoverColour);
  return true;
}

bool CAboutDlg::event(QEvent* event) {
  if (event->type() != WM_XHYPERLINK_CLICKED) return QDialog::event(event);
  // A link click is consumed whatever its id; 1005 is the object name CreateControls gave the help
  // link.
  if (static_cast<CXHyperLinkClickedEvent*>(event)->ControlId() == 1005) CHelpWindow::Show(this);
  return true;
}
