#include "support/ui/about_box.h"

#include "support/ui/help_window.h"
#include "support/ui/hyperlink.h"
#include "support/ui/program_icon.h"
#include "support/ui/web_links.h"
#include "ui/dialog_units.h"
#include "ui/screen_fit.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kProductName = QStringLiteral("Gridscribe Pro");
const QString kMakerNotice = QStringLiteral("Copyright (C) Tarnwick Software. All rights reserved.");
const QString kHomePageUrl = QStringLiteral("https://www.tarnwick.example/gridscribe/");
constexpr int kBannerIconSize = 32;

const QColor kLinkColour(0, 0, 255);
const QColor kLinkHoverColour(100, 100, 255);

// Plain text is forced because a QLabel otherwise guesses whether its text is rich text. The id
// becomes the object name by which FillIn finds the label.
QLabel* AddStatic(QWidget* dialog, int id) {
  auto* label = new QLabel(dialog);
  label->setObjectName(QString::number(id));
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return label;
}

}  // namespace

AboutBox::AboutBox(QWidget* parent) : QDialog(parent) {
  // Resizable, so that it fits a small screen.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  // FillIn uses the links, the layout and the labels, so the controls must exist first.
  CreateControls();
  FillIn();
}

// The texts and links top to bottom, OK at the bottom right; the banner takes the top later.
void AboutBox::CreateControls() {
  const QFontMetrics font(this->font());
  const auto units = [&font](int width, int height) {
    return ui::DialogUnitsToPixels(font, 0, 0, width, height);
  };
  QLabel* caption = AddStatic(this, 1001);
  QLabel* notice = AddStatic(this, 1002);
  m_homePageLink = new HyperLink(QStringLiteral("Visit HomePage"), this);
  m_homePageLink->setObjectName(QStringLiteral("1004"));
  m_helpLink = new HyperLink(QStringLiteral("Open Help File"), this);
  m_helpLink->setObjectName(QStringLiteral("1005"));
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("1"));
  ok->setDefault(true);
  ok->setFocus();  // Return and Space close the box, as before; Tab goes on to the links
  ok->setMinimumSize(units(54, 16).size());
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  m_layout = new QVBoxLayout(this);
  m_layout->addWidget(caption);
  m_layout->addWidget(notice);
  m_layout->addSpacing(units(0, 20).height());
  m_layout->addWidget(m_homePageLink, 0, Qt::AlignLeft);
  m_layout->addWidget(m_helpLink, 0, Qt::AlignLeft);
  // The stretch takes up spare height, which keeps the texts at the top and OK at the bottom when
  // the dialog grows.
  m_layout->addStretch(1);
  m_layout->addWidget(ok, 0, Qt::AlignRight);
  resize(units(271, 140).size());
}

void AboutBox::FillIn() {
  m_homePageLink->Attach();
  m_helpLink->Attach();
  m_icon = ProgramIcon();

  m_banner.Attach(this);
  // The band lies over the dialog's top: the controls start below it.
  QMargins margins = m_layout->contentsMargins();
  // Adds to the style's own margin: a margin of 9 and a band of 50 would give 59. A second call
  // would add the band again, so FillIn is to run once per dialog.
  margins.setTop(margins.top() + m_banner.BannerSize());
  m_layout->setContentsMargins(margins);
  m_banner.SetColours(QColor(235, 235, 255), QColor(128, 128, 255), QColor(0, 0, 0));
  m_banner.SetIcon(m_icon.pixmap(kBannerIconSize, kBannerIconSize));
  // GRIDSCRIBE_VERSION has to be a string literal, as it is joined to " V" at compile time.
  m_banner.SetTitle(kProductName + QStringLiteral(" V" GRIDSCRIBE_VERSION));  // as --version says
  m_banner.SetCaption(
      QStringLiteral("Convert excel document into professional-quality and popular PDF files."));

  setWindowIcon(m_icon);
  const QString caption = QStringLiteral("About %1").arg(kProductName);
  setWindowTitle(caption);
  // The names here and on the next line must match the ids given in CreateControls, since
  // findChild returns null for an unknown name.
  findChild<QLabel*>(QStringLiteral("1001"))->setText(caption);
  findChild<QLabel*>(QStringLiteral("1002"))->setText(kMakerNotice);

  m_homePageLink->SetVisited(false);
  m_homePageLink->SetAutoSize(true);
  m_homePageLink->SetUnderline(1);
  m_homePageLink->SetColours(kLinkColour, kLinkColour, kLinkHoverColour);
  m_homePageLink->SetURL(kHomePageUrl);

  // The help link only tells this dialog; its target is never opened.
  m_helpLink->EnableTooltip(false);
  m_helpLink->SetNotifyParent(true);
  m_helpLink->EnableURL(false);
  m_helpLink->SetUnderline(1);
  m_helpLink->SetColours(kLinkColour, kLinkColour, kLinkHoverColour);
  // Comes last, when the larger top margin and the texts already count towards the size the dialog
  // needs.
  ui::FitToScreen(this);
}

// The band spans the dialog whatever its width.
void AboutBox::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // The banner is not in the layout, so its width has to follow the dialog by hand; its height
  // stays BannerSize.
  m_banner.resize(width(), m_banner.BannerSize());
}

// The event type is checked before the cast, which is valid only for link clicks. Other events go
// on to QDialog. A click reported by a link other than 1005, the help link, is consumed without
// action.
bool AboutBox::event(QEvent* event) {
  if (event->type() != WM_XHYPERLINK_CLICKED) return QDialog::event(event);
  if (static_cast<HyperLinkClickedEvent*>(event)->ControlId() == 1005) HelpWindow::Show(this);
  return true;
}
