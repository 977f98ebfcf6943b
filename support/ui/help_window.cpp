/*
 * Shows local help pages in a single reusable window and decides where each clicked link goes.
 * Show looks for a window that is already open before it checks the overview page and builds a new
 * one. The constructor wires the browser's signals to the buttons and title before loading the
 * first page, so that page updates them like later ones. Link clicks come back through OnLink,
 * which keeps existing local files in the window and hands the rest on.
 */
#include "support/ui/help_window.h"

#include "support/ui/program_icon.h"
#include "support/ui/web_links.h"
#include "ui/message_box.h"
#include "ui/screen_fit.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QStyle>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Show recognises the open window by this name together with its type, so the constructor has to
// set it.
const QString kObjectName = QStringLiteral("helpWindow");

QToolButton* NavigationButton(QWidget* parent, const QString& name, const QString& text,
                              QStyle::StandardPixmap icon) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setText(text);
  button->setIcon(parent->style()->standardIcon(icon));
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  button->setAutoRaise(true);
  return button;
}

}  // namespace

HelpWindow* HelpWindow::Show(QWidget* owner) {
  // The window already up is found among the top-level windows: no state of its own.
  for (QWidget* window : QApplication::topLevelWidgets()) {
    auto* help = qobject_cast<HelpWindow*>(window);
    if (!help || help->objectName() != kObjectName) continue;
    help->show();
    help->raise();
    help->activateWindow();
    return help;
  }
  const QString overview = HelpOverviewPath();
  // Checked before a window is built, so a missing overview page gives a message instead of an
  // empty window.
  if (!QFileInfo(overview).isFile()) {
    ui::ShowMessage(owner, QStringLiteral("Gridscribe Pro"),
                    QStringLiteral("The help pages are not installed:\n%1").arg(overview),
                    platform::MessageButtons::Ok, platform::MessageIcon::Information);
    // Callers get null here and have to allow for it.
    return nullptr;
  }
  // No owner: the help stays open when the window that asked for it closes.
  auto* help = new HelpWindow(QUrl::fromLocalFile(overview));
  // With no parent to free it, the window deletes itself on closing; the next Show then finds none
  // and starts again at the overview page.
  help->setAttribute(Qt::WA_DeleteOnClose);
  help->show();
  return help;
}

HelpWindow::HelpWindow(const QUrl& home, QWidget* parent) : QDialog(parent), m_home(home) {
  setObjectName(kObjectName);
  setWindowTitle(QStringLiteral("Gridscribe Pro Help"));
  setWindowIcon(ProgramIcon());
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                 Qt::WindowCloseButtonHint);
  setSizeGripEnabled(true);

  m_browser = new QTextBrowser(this);
  m_browser->setObjectName(QStringLiteral("helpBrowser"));
  // Links are followed here, so that web addresses can go to the desktop instead.
  m_browser->setOpenLinks(false);
  connect(m_browser, &QTextBrowser::anchorClicked, this, &HelpWindow::OnLink);

  QToolButton* back =
      NavigationButton(this, QStringLiteral("helpBack"), QStringLiteral("&Back"), QStyle::SP_ArrowBack);
  QToolButton* forward = NavigationButton(this, QStringLiteral("helpForward"), QStringLiteral("&Forward"),
                                          QStyle::SP_ArrowForward);
  QToolButton* start =
      NavigationButton(this, QStringLiteral("helpHome"), QStringLiteral("&Contents"), QStyle::SP_DirHomeIcon);
  // There is no history yet. From here on the browser's availability signals switch these two
  // buttons.
  back->setEnabled(false);
  forward->setEnabled(false);
  connect(back, &QToolButton::clicked, m_browser, &QTextBrowser::backward);
  connect(forward, &QToolButton::clicked, m_browser, &QTextBrowser::forward);
  // home() goes back to the first document the browser loaded, which is why m_home has to be the
  // first source set.
  connect(start, &QToolButton::clicked, m_browser, &QTextBrowser::home);
  connect(m_browser, &QTextBrowser::backwardAvailable, back, &QToolButton::setEnabled);
  connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QToolButton::setEnabled);
  // The title follows each page; one without a title gets the general window title, so the
  // previous page's title does not linger.
  connect(m_browser, &QTextBrowser::sourceChanged, this, [this] {
    const QString title = m_browser->documentTitle();
    setWindowTitle(title.isEmpty() ? QStringLiteral("Gridscribe Pro Help") : title);
  });

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(back);
  buttons->addWidget(forward);
  buttons->addWidget(start);
  buttons->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(m_browser, 1);
  resize(760, 560);
  ui::FitToScreen(this);
  ui::CentreOnScreen(this);

  // Loaded last, once the connections above are in place, so that the first page's title reaches
  // the window.
  m_browser->setSource(m_home);
}

void HelpWindow::OnLink(const QUrl& link) {
  const QUrl target = m_browser->source().resolved(link);
  if (target.isLocalFile()) {
    if (QFileInfo(target.toLocalFile()).isFile()) {
      m_browser->setSource(target);
      return;
    }
    // Reached for a local path that is not an existing file, such as a folder or a missing page.
    OpenLocalPath(this, target.toLocalFile());
    return;
  }
  OpenUrl(target.toString());
}
