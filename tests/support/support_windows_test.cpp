/*
 * Builds the real link, banner, About box and help window, sends them mouse and key input, and
 * reads back geometry, colours, grabbed pixels and notifications. Controls are looked up by object
 * name, which holds the control's number as text. Links report clicks to their parent dialog
 * through a custom event, and message boxes are caught by a script set for the time of a test. The
 * program has its own main because widgets need a QApplication before the first test runs.
 */
#include "support/ui/about_box.h"
#include "support/ui/help_window.h"
#include "support/ui/hyperlink.h"
#include "support/ui/side_banner.h"
#include "support/ui/web_links.h"
#include "ui/message_box.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>

namespace {

// The pictures saved here are for people to look at; no test compares them with anything.
QString ScreenshotPath(const QString& name) {
  const QString folder = QStringLiteral(TEST_BINARY_DIR "/screenshots");
  QDir().mkpath(folder);
  return folder + u'/' + name;
}

// Records the links' notifications as the About box receives them.
class NotifiedDialog : public QDialog {
 public:
  std::vector<int> clicked;

 protected:
  // Takes only the link's own event and hands the rest to QDialog, which needs them to show, move
  // the focus and close. The cast is valid because the type was checked first.
  bool event(QEvent* event) override {
    if (event->type() != WM_XHYPERLINK_CLICKED) return QDialog::event(event);
    clicked.push_back(static_cast<HyperLinkClickedEvent*>(event)->ControlId());
    return true;
  }
};

// The object name carries the number that the notification later reports: a link named "1005"
// arrives as ControlId 1005. The parent owns the link and deletes it.
HyperLink* AddLink(QWidget* parent, int id, const QString& text, const QRect& geometry) {
  auto* link = new HyperLink(text, parent);
  link->setObjectName(QString::number(id));
  link->setGeometry(geometry);
  return link;
}

// With EnableURL(false) a click opens nothing and only notifies the parent, yet it still has to
// count as a visit and change the colour.
TEST(XHyperLinkTest, NotifyOnlyClickCountsAsSuccess) {
  NotifiedDialog dialog;
  HyperLink* link = AddLink(&dialog, 1005, "Open Help File", QRect(10, 10, 200, 14));
  link->Attach();
  link->EnableURL(false);
  link->SetNotifyParent(true);
  link->SetColours(Qt::blue, QColor(85, 26, 139), Qt::red);
  EXPECT_EQ(link->CurrentColour(), QColor(Qt::blue));

  QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(3, 3));
  EXPECT_TRUE(link->GetVisited());
  EXPECT_EQ(link->CurrentColour(), QColor(85, 26, 139));
  // The palette is what the label paints with, so it has to follow the colour the link reports.
  EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(85, 26, 139));
  EXPECT_EQ(dialog.clicked, std::vector<int>({1005}));
}

// Tab reaches each link in turn, then the button; Space and Return click the link that has
// the focus, and Return there does not close the dialog through its default button.
TEST(XHyperLinkTest, KeyboardReachesAndClicksTheLinks) {
  NotifiedDialog dialog;
  HyperLink* first = AddLink(&dialog, 1004, "Visit HomePage", QRect(10, 10, 200, 14));
  HyperLink* second = AddLink(&dialog, 1005, "Open Help File", QRect(10, 30, 200, 14));
  auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
  ok->setGeometry(10, 50, 80, 24);
  ok->setDefault(true);
  // Gives a stray Return a visible effect: if it got past the focused link to the default button,
  // the dialog would be accepted and hidden.
  QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  for (HyperLink* link : {first, second}) {
    link->Attach();
    link->EnableURL(false);
    link->SetNotifyParent(true);
  }
  dialog.show();
  dialog.activateWindow();
  // Focus changes show up in focusWidget only while the window is active, so the keys have to wait
  // for that.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  ok->setFocus();
  QTest::keyClick(ok, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), first);
  QTest::keyClick(first, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), second);
  EXPECT_FALSE(second->grab().toImage().isNull());  // paints its focus frame

  QTest::keyClick(second, Qt::Key_Space);
  QTest::keyClick(second, Qt::Key_Return);
  EXPECT_EQ(dialog.clicked, std::vector<int>({1005, 1005}));
  EXPECT_TRUE(dialog.isVisible());
  QTest::keyClick(second, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), ok);
  QTest::keyClick(ok, Qt::Key_Return);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(XHyperLinkTest, TargetThatCannotOpenClearsVisitedAndStillNotifies) {
  // Offscreen the desktop opens nothing, and with no handler registered for web pages
  // there is no fallback either.
  QTemporaryDir empty;
  // The environment belongs to the whole process, so the values are kept here and put back at the
  // end of the test.
  const QByteArray dataDirs = qgetenv("XDG_DATA_DIRS"), dataHome = qgetenv("XDG_DATA_HOME"),
                   configHome = qgetenv("XDG_CONFIG_HOME"), configDirs = qgetenv("XDG_CONFIG_DIRS");
  for (const char* name : {"XDG_DATA_DIRS", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"})
    qputenv(name, empty.path().toUtf8());

  NotifiedDialog dialog;
  HyperLink* link = AddLink(&dialog, 1004, "Visit HomePage", QRect(10, 10, 200, 14));
  link->Attach();
  link->SetURL("https://www.example.invalid/");
  link->SetNotifyParent(true);
  // Marked as visited beforehand, so that the failed opening has something to clear.
  link->SetVisited(true);
  QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(3, 3));
  EXPECT_FALSE(link->GetVisited());
  // No colours were set in this test, so this is the link's own colour for a target not yet
  // visited.
  EXPECT_EQ(link->CurrentColour(), QColor(0, 0, 238));
  EXPECT_EQ(dialog.clicked, std::vector<int>({1004}));

  qputenv("XDG_DATA_DIRS", dataDirs);
  qputenv("XDG_DATA_HOME", dataHome);
  qputenv("XDG_CONFIG_HOME", configHome);
  qputenv("XDG_CONFIG_DIRS", configDirs);
}

// Attach shrinks the link to its text, and the alignment decides which edge stays in place: the
// left, the right, or the middle with both sides moving in.
TEST(XHyperLinkTest, FittingKeepsTheAlignedEdge) {
  QDialog dialog;
  struct Case {
    Qt::Alignment alignment;
    QRect before;
  };
  const Case cases[] = {
      {Qt::AlignLeft | Qt::AlignTop, QRect(20, 30, 300, 40)},
      {Qt::AlignRight | Qt::AlignTop, QRect(20, 30, 300, 40)},
      {Qt::AlignHCenter | Qt::AlignVCenter, QRect(20, 30, 300, 40)},
  };
  for (const Case& c : cases) {
    HyperLink* link = AddLink(&dialog, 1004, "Visit HomePage", c.before);
    link->setAlignment(c.alignment);
    link->Attach();
    // Measured with an underlined copy of the font, to match the link as it is drawn.
    QFont underlined = link->font();
    underlined.setUnderline(true);
    const QFontMetrics metrics(underlined);
    const int textWidth = metrics.horizontalAdvance("Visit HomePage");
    const QRect after = link->geometry();
    if (c.alignment & Qt::AlignRight) {
      EXPECT_EQ(after.width(), textWidth);
      // Compares x plus width because QRect::right() is one less than that for historical reasons
      // in Qt.
      EXPECT_EQ(after.x() + after.width(), c.before.x() + c.before.width());
    } else if (c.alignment & Qt::AlignHCenter) {
      // Both sides move by half the difference, rounded down: an odd one leaves a pixel.
      EXPECT_EQ(after.width(), c.before.width() - (c.before.width() - textWidth) / 2 * 2);
      // With a text 95 pixels wide in 300, the difference of 205 halves to 102, so the link keeps
      // 300 - 204 = 96 pixels. The spare pixel and the rounding of the centre explain the
      // tolerance of 1.
      EXPECT_NEAR(after.center().x(), c.before.center().x(), 1);
      EXPECT_NEAR(after.center().y(), c.before.center().y(), 1);
    } else {
      EXPECT_EQ(after.width(), textWidth);
      EXPECT_EQ(after.topLeft(), c.before.topLeft());
      EXPECT_EQ(after.height(), metrics.height());
    }
    delete link;
  }
}

TEST(XHyperLinkTest, HoverColoursAndUnderlinesUntilTheMouseLeaves) {
  QDialog dialog;
  // Mode -1 underlines only while the mouse is over the link; mode 1 underlines all the time.
  for (int mode : {-1, 1}) {
    SCOPED_TRACE(mode);
    HyperLink* link = AddLink(&dialog, 1004, "Visit HomePage", QRect(10, 10, 200, 14));
    link->Attach();
    link->SetUnderline(mode);
    link->SetColours(Qt::blue, Qt::darkBlue, Qt::red);
    EXPECT_EQ(link->font().underline(), mode == 1);

    // The event is built and sent by hand, so the result does not depend on where the real pointer
    // is. The same goes for the Leave event below.
    QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), link->mapToGlobal(QPointF(3, 3)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(link, &move);
    EXPECT_TRUE(link->IsHovering());
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_TRUE(link->font().underline());

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(link, &leave);
    EXPECT_FALSE(link->IsHovering());
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(Qt::blue));
    EXPECT_EQ(link->font().underline(), mode == 1);
    delete link;
  }
}

TEST(XHyperLinkTest, EmptyTextShowsTheTarget) {
  QDialog dialog;
  HyperLink* link = AddLink(&dialog, 1004, QString(), QRect(5, 5, 400, 20));
  // The target is set before Attach, so it is known when the empty text is filled in and the width
  // is fitted to it.
  link->SetURL("https://a.test/");
  link->Attach();
  EXPECT_EQ(link->text(), "https://a.test/");
  EXPECT_EQ(link->toolTip(), "https://a.test/");
  EXPECT_EQ(link->width(), QFontMetrics(link->font()).horizontalAdvance("https://a.test/"));
}

TEST(SideBannerTest, AttachGrowsTheDialogAndMovesItsControlsDown) {
  QDialog dialog;
  dialog.setFixedSize(300, 200);
  auto* control = new QPushButton("OK", &dialog);
  control->setGeometry(7, 11, 60, 20);
  // Declared after the dialog so that it is destroyed first and takes itself off its parent; in
  // the other order the dialog would try to delete an object on the stack.
  SideBanner banner;
  ASSERT_TRUE(banner.Attach(&dialog));
  // The banner takes 50 pixels: the height grows from 200 to 250 and the button moves from y 11 to
  // 61, with widths and x positions unchanged.
  EXPECT_EQ(dialog.size(), QSize(300, 250));
  EXPECT_EQ(control->geometry(), QRect(7, 61, 60, 20));
  EXPECT_EQ(banner.geometry(), QRect(0, 0, 300, 50));
  EXPECT_EQ(banner.objectName(), "65520");
  for (QWidget* child : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child != &banner) {
      EXPECT_GE(child->y(), 50);
    }
  }
  EXPECT_FALSE(SideBanner().Attach(nullptr));
}

TEST(SideBannerTest, DrawsGradientIconAndText) {
  QDialog dialog;
  dialog.resize(300, 100);
  SideBanner banner;
  banner.Attach(&dialog);
  // The first colour is the left end of the gradient, the second the right end, and the third the
  // line along the bottom, as the pixels checked below show.
  banner.SetColours(QColor(235, 235, 255), QColor(128, 128, 255), QColor(0, 0, 0));
  QPixmap icon(32, 32);
  icon.fill(QColor(255, 0, 0));
  ASSERT_TRUE(banner.SetIcon(icon));
  banner.SetTitle("Title");
  banner.SetCaption(QString());
  const QImage first = banner.grab().toImage();
  const QImage second = banner.grab().toImage();
  // Two paintings in a row must match, so painting may not change what the next one draws.
  EXPECT_EQ(first, second);

  EXPECT_EQ(first.pixelColor(0, 25), QColor(235, 235, 255));
  EXPECT_EQ(first.pixelColor(299, 25), QColor(128, 128, 255));
  EXPECT_EQ(first.pixelColor(150, 49), QColor(0, 0, 0));  // the line towards the dialog
  // The red icon covers exactly (5, 9) to (36, 40).
  QRect red;
  // Grows a rectangle around each pure red pixel. The 32-pixel icon is centred in the 50-pixel
  // banner, so its top is (50 - 32) / 2 = 9.
  for (int y = 0; y < first.height(); ++y)
    for (int x = 0; x < first.width(); ++x)
      if (first.pixelColor(x, y) == QColor(255, 0, 0)) red |= QRect(x, y, 1, 1);
  EXPECT_EQ(red, QRect(5, 9, 32, 32));
  // With an empty caption nothing is drawn in the second line's place, right of the icon.
  for (int x = 37; x < 300; x += 7) {
    const QColor background = first.pixelColor(x, 45);
    EXPECT_EQ(background.red(), background.green()) << x;
  }
  first.save(ScreenshotPath("side_banner.png"));
}

TEST(SideBannerTest, EqualColoursGiveAPlainBand) {
  QDialog dialog;
  dialog.resize(200, 80);
  SideBanner banner;
  banner.Attach(&dialog);
  // Both ends of the gradient and the line share one colour and both texts are empty, so each
  // pixel must be that colour, even though the gradient has no difference to spread.
  banner.SetColours(QColor(10, 120, 200), QColor(10, 120, 200), QColor(10, 120, 200));
  banner.SetTitle(QString());
  banner.SetCaption(QString());
  const QImage image = banner.grab().toImage();
  // ASSERT_EQ stops at the first wrong pixel; a fault across the band would otherwise print
  // thousands of messages.
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      ASSERT_EQ(image.pixelColor(x, y), QColor(10, 120, 200)) << x << "," << y;
}

TEST(AboutDialogTest, LayoutTextsAndLinks) {
  AboutBox about;
  about.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
  EXPECT_EQ(about.windowTitle(), "About Gridscribe Pro");
  EXPECT_EQ(about.findChild<QLabel*>("1001")->text(), "About Gridscribe Pro");
  EXPECT_FALSE(about.findChild<QLabel*>("1002")->text().isEmpty());
  EXPECT_FALSE(about.windowIcon().isNull());

  auto* home = about.findChild<HyperLink*>("1004");
  auto* help = about.findChild<HyperLink*>("1005");
  ASSERT_TRUE(home && help);
  EXPECT_EQ(home->text(), "Visit HomePage");
  EXPECT_TRUE(home->GetURL().startsWith("https://"));
  EXPECT_EQ(home->toolTip(), home->GetURL());
  EXPECT_EQ(help->text(), "Open Help File");
  // The help link has no target to show, unlike the home page link, whose tip is its address.
  EXPECT_TRUE(help->toolTip().isEmpty());
  EXPECT_TRUE(home->font().underline());
  EXPECT_EQ(home->CurrentColour(), QColor(0, 0, 255));

  // Everything sits below the 50-pixel banner, which spans the dialog.
  const QFontMetrics font(about.font());
  // The height is laid down as 140 dialog units, each an eighth of the font height, plus the
  // banner. A font 16 pixels high gives 140 * 16 / 8 + 50 = 330.
  EXPECT_EQ(about.height(), 140 * font.height() / 8 + 50);
  // Top to bottom: the caption, the notice, the two links, OK.
  int above = 50;
  // Each control must start strictly below the one before it. Starting from 50 also keeps the
  // first one clear of the banner.
  for (const char* id : {"1001", "1002", "1004", "1005", "1"}) {
    const int top = about.findChild<QWidget*>(id)->y();
    EXPECT_GT(top, above) << id;
    above = top;
  }
  EXPECT_EQ(about.findChild<QWidget*>("65520")->geometry(), QRect(0, 0, about.width(), 50));

  // The help link opens no target of its own; it leaves the link in its visited colour.
  QTest::mouseClick(help, Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_TRUE(help->GetVisited());
  // In this dialog the visited colour is the same blue as the normal one, so only GetVisited tells
  // that the click was taken.
  EXPECT_EQ(help->CurrentColour(), QColor(0, 0, 255));

  QTest::mouseClick(about.findChild<QPushButton*>("1"), Qt::LeftButton);
  EXPECT_EQ(about.result(), QDialog::Accepted);
}

TEST(AboutDialogTest, Screenshot) {
  AboutBox about;
  about.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
  EXPECT_TRUE(about.grab().save(ScreenshotPath("about.png")));
}

// The help in the program's own window: links between the pages, Back and Forward, and
// no browser needed. A web address goes to the desktop; with nothing to open it (no
// browser registered, as here), the message tells the address instead.
TEST(HelpWindowTest, PagesLinksAndHistoryWithoutABrowser) {
  QTemporaryDir empty;
  ASSERT_TRUE(empty.isValid());
  for (const char* name : {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"})
    qputenv(name, QFile::encodeName(empty.path()));
  HelpWindow help(QUrl::fromLocalFile(QStringLiteral(TEST_SOURCE_DIR "/help/overview.html")));
  help.show();
  // It has no owner to be placed over: it stands in the middle of the screen with room for
  // the title bar the window manager adds (Qt alone put its top at the screen's edge).
  const QRect room = help.screen()->availableGeometry();
  EXPECT_TRUE(room.contains(QRect(help.pos(), help.size() + QSize(8, 32))))
      << help.x() << "," << help.y() << " " << help.width() << "x" << help.height();
  EXPECT_GT(help.y(), room.y());
  QTextBrowser* browser = help.Browser();
  EXPECT_TRUE(browser->source().path().endsWith(QStringLiteral("/help/overview.html")));
  EXPECT_EQ(help.windowTitle(), QStringLiteral("Gridscribe Pro Help: Overview"));
  EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("Gridscribe Pro turns Excel workbooks")));
  auto* back = help.findChild<QAbstractButton*>(QStringLiteral("helpBack"));
  auto* forward = help.findChild<QAbstractButton*>(QStringLiteral("helpForward"));
  EXPECT_FALSE(back->isEnabled());

  // Emitting the signal stands in for a click on a link in the text. The address is relative, so
  // the window has to resolve it against the page it shows.
  emit browser->anchorClicked(QUrl(QStringLiteral("batch-window.html")));
  EXPECT_TRUE(browser->source().path().endsWith(QStringLiteral("/help/batch-window.html")));
  EXPECT_TRUE(back->isEnabled());
  QImage(help.grab().toImage()).save(ScreenshotPath(QStringLiteral("help_window.png")));
  back->click();
  EXPECT_TRUE(browser->source().path().endsWith(QStringLiteral("/help/overview.html")));
  // Going back keeps the page that was left, so Forward can return to it.
  EXPECT_TRUE(forward->isEnabled());

  std::vector<platform::MessageRequest> shown;
  // The script answers in place of a user, so no message box waits for a click, and it keeps each
  // request for the checks.
  ui::SetMessageScript([&](const platform::MessageRequest& request) {
    shown.push_back(request);
    return platform::MessageAnswer::Ok;
  });
  emit browser->anchorClicked(QUrl(QStringLiteral("https://a.test/help")));
  // The script refers to the local list, so it is taken out before that list goes out of scope.
  ui::SetMessageScript({});
  EXPECT_TRUE(browser->source().path().endsWith(QStringLiteral("/help/overview.html")));  // stays
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].text.contains(QStringLiteral("\"https://a.test/help\"")))
      << shown[0].text.toStdString();
}

// Asking for help twice gives one window; help that is not installed is said, not ignored.
TEST(HelpWindowTest, OneWindowAndMissingPagesAreSaid) {
  std::vector<platform::MessageRequest> shown;
  ui::SetMessageScript([&](const platform::MessageRequest& request) {
    shown.push_back(request);
    return platform::MessageAnswer::Ok;
  });
  EXPECT_EQ(HelpWindow::Show(nullptr), nullptr);  // no pages beside the test program
  // Removed straight after the call, before a failing assertion below could leave the test with
  // the script still pointing at its local list.
  ui::SetMessageScript({});
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, QStringLiteral("Gridscribe Pro"));
  EXPECT_EQ(shown[0].text, QStringLiteral("The help pages are not installed:\n") + HelpOverviewPath());
}

}  // namespace

int main(int argc, char** argv) {
  // Comes before GoogleTest so that Qt takes its own arguments, such as -platform, out of argv
  // first, and lives until all tests have finished with their widgets.
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
