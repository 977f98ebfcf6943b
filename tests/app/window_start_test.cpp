// The batch window as start-up runs it, with real widgets offscreen: an ordinary window of
// the application's event loop, beside which the help stays usable.
#include "app/ui/window_application.h"
#include "batch/main_window.h"
#include "process_env.h"
#include "settings/option_params.h"
#include "settings/options_store.h"
#include "support/ui/help_window.h"
#include "tests/batch/window_test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

MainWindow* ShownMainWindow() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (auto* main = qobject_cast<MainWindow*>(window); main && main->isVisible()) return main;
  }
  return nullptr;
}

QString PageName(const HelpWindow& help) {
  return help.Browser()->source().fileName();
}

TEST(WindowStart, HelpTakesClicksWhileTheMainWindowIsOpenAndClosingEndsTheProgram) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  UseIsolatedEnvironment(root.path());
  MessageRecorder messages(platform::MessageAnswer::Yes);
  bool mainWindowShown = false;
  QWidget* modalBesideMain = nullptr;
  QString pageAfterClick;

  QTimer::singleShot(0, [&] {
    MainWindow* main = ShownMainWindow();
    ASSERT_NE(main, nullptr);
    mainWindowShown = true;
    modalBesideMain = QApplication::activeModalWidget();
    // Changed while the program runs: kept when it ends.
    g_optionParams.resolution = 3;

    HelpWindow help(QUrl::fromLocalFile(QStringLiteral(TEST_SOURCE_DIR "/help/overview.html")));
    help.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&help));
    help.Browser()->setSource(QUrl::fromLocalFile(QStringLiteral(TEST_SOURCE_DIR "/help/batch-window.html")));
    // Through the window, as the display delivers it: a window that a modal one blocks takes none.
    auto* contents = help.findChild<QAbstractButton*>(QStringLiteral("helpHome"));
    QTest::mouseClick(help.windowHandle(), Qt::LeftButton, {},
                      contents->mapTo(&help, contents->rect().center()));
    pageAfterClick = PageName(help);
    main->close();
  });
  WindowApplication app({});
  app.InitInstance();
  const int exitCode = app.ExitInstance();

  EXPECT_TRUE(mainWindowShown);
  EXPECT_EQ(modalBesideMain, nullptr);
  EXPECT_EQ(pageAfterClick, QStringLiteral("overview.html"));
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(ShownMainWindow(), nullptr);
  g_optionParams.resolution = 0;
  LoadOptions();
  EXPECT_EQ(g_optionParams.resolution, 3);
}

}  // namespace
