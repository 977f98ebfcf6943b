// A termination request (SIGTERM, as at a logout) while a dialog of the idle window is open:
// the dialog ends and the window with it, the options kept. A test program of its own: the
// request is process-wide.
#include "batch/main_window.h"
#include "platform/stop_signals.h"
#include "process_env.h"
#include "settings/option_params.h"
#include "settings/options_store.h"
#include "window_test_support.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>

namespace {

TEST(WindowSignal, TerminationWhileTheOptionsDialogIsOpenEndsBoth) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  UseIsolatedEnvironment(root.path());
  LoadOptions();
  MainWindow window;
  window.Initialise();
  window.show();
  platform::CatchStopSignals();
  QWidget* dialog = nullptr;
  bool leftOpen = false;
  WhenModalShows([&](QWidget* shown) {
    dialog = shown;
    // Only so that a dialog the request leaves open cannot hold the test up for ever.
    QTimer::singleShot(30000, shown, [&leftOpen, shown] {
      leftOpen = true;
      shown->close();
    });
    g_optionParams.resolution = 2;  // changed meanwhile: kept, as the dialog's end keeps it
    std::raise(SIGTERM);
  });
  window.OnCommand(107);  // returns once the request has ended the dialog

  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(leftOpen);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(platform::CaughtStopSignal(), SIGTERM);
  g_optionParams.resolution = 0;
  LoadOptions();
  EXPECT_EQ(g_optionParams.resolution, 2);
}

}  // namespace
