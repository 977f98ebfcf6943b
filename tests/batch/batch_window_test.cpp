// The batch window and the ways of filling its list, with real widgets offscreen.
#include "batch/converted_pdfs_view.h"
#include "batch/entry_model.h"
#include "batch/main_window.h"
#include "batch/password_question.h"
#include "batch/toolbar_commands.h"
#include "batch/window_actions.h"
#include "batch/window_channel.h"
#include "batch/workbook_files.h"
#include "process_env.h"
#include "settings/options_store.h"
#include "small_screen.h"
#include "ui/screen_fit.h"
#include "window_test_support.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::MessageAnswer;

class BatchWindow : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_root.isValid());
    UseIsolatedEnvironment(m_root.path());
    m_files = m_root.filePath(QStringLiteral("files"));
    QDir().mkpath(m_files);
  }

  // The window as start-up makes it; a size set before the initialisation shapes the columns.
  MainWindow& Window(QSize size = {}) {
    m_window = std::make_unique<MainWindow>();
    if (size.isValid()) m_window->resize(size);
    m_window->Initialise();
    m_window->show();
    return *m_window;
  }
  QTableView* List() { return m_window->findChild<QTableView*>(QStringLiteral("1001")); }
  QString Cell(int row, int column, int role = Qt::DisplayRole) {
    return List()->model()->index(row, column).data(role).toString();
  }
  QString Pane(int id) { return m_window->findChild<QLabel*>(QString::number(id))->text(); }
  QString File(const QString& name, qint64 size = 10) {
    const QString path = m_files + u'/' + name;
    QDir().mkpath(path.left(path.lastIndexOf(u'/')));
    WriteFile(path, size);
    return path;
  }
  QStringList ListedPaths() {
    QStringList paths;
    for (const ListEntry& entry : m_window->Model().Entries()) paths << entry.filePath;
    return paths;
  }
  QStringList Column(int column) {
    QStringList texts;
    for (int row = 0; row < List()->model()->rowCount(); ++row) texts << Cell(row, column);
    return texts;
  }

  QTemporaryDir m_root;
  QString m_files;
  std::unique_ptr<MainWindow> m_window;
};

TEST_F(BatchWindow, ToolbarListAndStatusBarAsBuilt) {
  MainWindow& window = Window(QSize(600, 400));
  SaveScreenshot(&window, QStringLiteral("main_window_empty_600"));

  EXPECT_EQ(window.windowTitle(), QStringLiteral("Gridscribe Pro"));
  QTableView* list = List();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->geometry().left(), 4);
  EXPECT_EQ(list->geometry().right(), window.width() - 1);
  const QStringList titles = {QStringLiteral("File Name"), QStringLiteral("File Path"),
                              QStringLiteral("File Size"), QStringLiteral("Status")};
  // The path column takes the room the others leave: nothing to scroll sideways.
  const int widths[] = {100, -1, 100, 110};
  for (int column = 0; column < 4; ++column) {
    EXPECT_EQ(list->model()->headerData(column, Qt::Horizontal).toString(), titles[column]);
    if (widths[column] > 0) {
      EXPECT_EQ(list->columnWidth(column), widths[column]);
    }
  }
  EXPECT_EQ(list->horizontalHeader()->length(), list->viewport()->width());
  EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
  EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);

  // Slots in order: a command's text and tooltip, or a separator without either.
  struct Slot {
    int id;
    const char* text;
    const char* tooltip;
  };
  const Slot expected[] = {
      {105, "+ Files", "Add files to the convert list"},
      {113, "+ Folder", "Add the whole files in the folder to the convert list"},
      {106, "Convert", "Convert the files now"},
      {0, "", ""},
      {107, "Options", "Settings for converting"},
      {115, "Log", "Open the log folder"},
      {0, "", ""},
      {108, "Help", "Get help"},
      {109, "About", "Who make this program"},
      {0, "", ""},
      {112, "Exit", "Exits application"},
  };
  auto* toolbar = window.findChild<QToolBar*>(QStringLiteral("59392"));
  ASSERT_NE(toolbar, nullptr);
  const QList<QAction*> actions = toolbar->actions();
  ASSERT_EQ(actions.size(), 11);
  for (int slot = 0; slot < 11; ++slot) {
    SCOPED_TRACE(slot);
    QAction* action = actions[slot];
    QWidget* button = toolbar->widgetForAction(action);
    EXPECT_EQ(action->isSeparator(), expected[slot].id == 0);
    EXPECT_EQ(button->toolTip(), QString::fromLatin1(expected[slot].tooltip));
    if (expected[slot].id == 0) continue;
    EXPECT_EQ(button->objectName(), QString::number(expected[slot].id));
    EXPECT_EQ(action->iconText(), QString::fromLatin1(expected[slot].text));
    EXPECT_EQ(static_cast<QToolButton*>(button)->text(), QString::fromLatin1(expected[slot].text));
    EXPECT_FALSE(action->icon().pixmap(16, 16).isNull());
  }

  // The counters: their first texts until the list is refreshed, then filled in.
  EXPECT_EQ(Pane(103), QStringLiteral("Files:           "));
  EXPECT_EQ(Pane(104), QStringLiteral("0 files converted successfully.             "));
  window.RefreshFileList();
  EXPECT_EQ(Pane(103), QStringLiteral("Files: 0"));
  EXPECT_EQ(Pane(104), QStringLiteral("0 files converted successfully."));
}

// The menu bar holds every command of the toolbar and the context menu, as the same action
// (one shortcut, one tip, one enabled state), under menus with mnemonics.
TEST_F(BatchWindow, MenusToolbarAndContextMenuShareOneActionPerCommand) {
  MainWindow& window = Window();
  QStringList titles;
  QList<QAction*> inMenus;
  for (QAction* menu : window.menuBar()->actions()) {
    titles << menu->text();
    inMenus << menu->menu()->actions();
  }
  EXPECT_EQ(titles, (QStringList{QStringLiteral("&File"), QStringLiteral("&List"), QStringLiteral("&Tools"),
                                 QStringLiteral("&Help")}));
  auto* toolbar = window.findChild<QToolBar*>(QStringLiteral("59392"));
  for (QAction* action : toolbar->actions()) {
    if (!action->isSeparator()) {
      EXPECT_TRUE(inMenus.contains(action)) << action->iconText().toStdString();
    }
  }
  QList<QAction*> inContextMenu;
  WhenModalShows([&](QWidget* shown) {
    for (QAction* action : shown->actions()) {
      if (!action->isSeparator()) inContextMenu << action;  // the menu's separators go with it
    }
    shown->close();
  });
  emit List()->customContextMenuRequested(QPoint(10, 10));
  QTRY_VERIFY(!inContextMenu.isEmpty());
  for (QAction* action : inContextMenu) EXPECT_TRUE(inMenus.contains(action)) << action->text().toStdString();
  const WindowActions& actions = window.Actions();
  EXPECT_EQ(actions.addFiles->shortcut(), QKeySequence(QKeySequence::Open));
  EXPECT_EQ(actions.help->shortcut(), QKeySequence(QKeySequence::HelpContents));
  EXPECT_EQ(actions.convert->statusTip(), QStringLiteral("Convert the files now"));
}

TEST_F(BatchWindow, RefreshShowsEveryEntryAndCountsAllCompleted) {
  MainWindow& window = Window();
  const QString sized = File(QStringLiteral("sized.xls"), 1025);
  window.AddFileToList(sized);
  window.AddFileToList(m_files + QStringLiteral("/vanished.xlsx"));  // listed, size unknown
  window.Model().SetStatus(0, FS_COMPLETED, {});
  window.Model().SetStatus(1, FS_FAILED, {});
  ListEntry earlier = window.Model().At(0);
  earlier.filePath += QStringLiteral("x");
  window.Model().Append(earlier);
  ListEntry odd = earlier;
  odd.status = 7;
  window.Model().Append(odd);

  window.RefreshFileList();

  EXPECT_EQ(Column(0), (QStringList{QStringLiteral("sized.xls"), QStringLiteral("vanished.xlsx"),
                                    QStringLiteral("sized.xls"), QStringLiteral("sized.xls")}));
  EXPECT_EQ(Column(1)[1], m_files + QStringLiteral("/vanished.xlsx"));
  EXPECT_EQ(Column(2),
            (QStringList{QStringLiteral("1K"), QString(), QStringLiteral("1K"), QStringLiteral("1K")}));
  EXPECT_EQ(Column(3), (QStringList{QStringLiteral("Completed"), QStringLiteral("Failed"),
                                    QStringLiteral("Completed"), QString()}));
  EXPECT_EQ(Pane(103), QStringLiteral("Files: 4"));
  EXPECT_EQ(Pane(104), QStringLiteral("2 files converted successfully."));
}

TEST_F(BatchWindow, ResizesWithItsColumnsAndRemembersItsShape) {
  MainWindow& window = Window(QSize(600, 400));
  window.AddFileToList(File(QStringLiteral("a/very/long/folder/name/for/the/tooltip/book.xlsx")));
  window.RefreshFileList();
  const int pathWidth = List()->columnWidth(1);
  window.resize(1000, 700);
  QApplication::processEvents();
  SaveScreenshot(&window, QStringLiteral("main_window_resized_1000"));

  EXPECT_EQ(List()->geometry().right(), 999);
  EXPECT_GT(List()->height(), 500);
  EXPECT_EQ(List()->columnWidth(1), pathWidth + 400);
  EXPECT_EQ(List()->horizontalHeader()->length(), List()->viewport()->width());
  EXPECT_FALSE(List()->horizontalScrollBar()->isVisible());
  // The whole path, whatever the column shows.
  EXPECT_EQ(Cell(0, 0, Qt::ToolTipRole), window.Model().At(0).filePath);
  EXPECT_EQ(Cell(0, 1, Qt::ToolTipRole), window.Model().At(0).filePath);
  EXPECT_TRUE(window.windowFlags() & Qt::WindowMaximizeButtonHint);

  List()->setColumnWidth(0, 180);
  MessageRecorder yes(MessageAnswer::Yes);
  window.close();
  // The next start takes the size and the columns the window was left with, as far as the
  // screen has room for it.
  MainWindow& again = Window();
  EXPECT_EQ(again.size(), QSize(1000, 700).boundedTo(ui::RoomOnScreen(&again)));
  EXPECT_EQ(List()->columnWidth(0), 180);
}

TEST_F(BatchWindow, KeyboardReachesEveryCommand) {
  MainWindow& window = Window();
  for (const char* name : {"k0.xls", "k1.xls", "k2.xls"})
    window.AddFileToList(File(QString::fromLatin1(name)));
  window.RefreshFileList();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  // The focus alone gives the list a selected row: Delete removes it.
  List()->setFocus();
  QTest::keyClick(List(), Qt::Key_Delete);
  EXPECT_EQ(Column(0), (QStringList{QStringLiteral("k1.xls"), QStringLiteral("k2.xls")}));
  window.AddFileToList(File(QStringLiteral("k0.xls")));
  window.RefreshFileList();
  List()->selectRow(1);

  QTest::keyClick(List(), Qt::Key_Delete);
  EXPECT_EQ(Column(0), (QStringList{QStringLiteral("k1.xls"), QStringLiteral("k0.xls")}));
  EXPECT_EQ(Pane(103), QStringLiteral("Files: 2"));

  // The context-menu key opens the menu at the current row.
  List()->selectRow(1);
  QRect menuPlace;
  WhenModalShows([&](QWidget* shown) {
    menuPlace = shown->geometry();
    shown->close();
  });
  QTest::keyClick(List(), Qt::Key_Menu);
  QTRY_VERIFY(menuPlace.isValid());
  const QRect row = List()->visualRect(List()->model()->index(1, 0));
  EXPECT_LT(std::abs(menuPlace.top() - List()->viewport()->mapToGlobal(row.center()).y()), row.height() * 2);
  // With that key the X11 platform also sends a context-menu event of its own: it opens no
  // second menu.
  int menusShown = 0;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (QWidget* popup = QApplication::activePopupWidget()) {
      ++menusShown;
      popup->close();
    }
  });
  closer.start(10);
  QContextMenuEvent fromPlatform(QContextMenuEvent::Keyboard, QPoint(0, 0),
                                 List()->mapToGlobal(QPoint(0, 0)));
  QApplication::sendEvent(List(), &fromPlatform);
  QTest::qWait(200);
  closer.stop();
  EXPECT_EQ(menusShown, 0);

  // A popup or dialog that closed may leave the window inactive offscreen.
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  List()->setFocus();
  QString opened;
  WhenModalShows([&](QWidget* shown) {
    opened = QString::fromLatin1(shown->metaObject()->className());
    static_cast<QDialog*>(shown)->reject();
  });
  QTest::keyClick(List(), Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(opened, QStringLiteral("QFileDialog"));

  // F1: the help (beside the test program there are no pages, which the message says).
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  List()->setFocus();
  MessageRecorder messages;
  QTest::keyClick(List(), Qt::Key_F1);
  ASSERT_EQ(messages.texts.size(), 1);
  EXPECT_TRUE(messages.texts[0].startsWith(QStringLiteral("The help pages are not installed")))
      << messages.texts[0].toStdString();

  // Tab goes on from the list into the toolbar.
  List()->setFocus();
  bool reachedToolbar = false;
  for (int step = 0; step < 20 && !reachedToolbar; ++step) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    reachedToolbar = qobject_cast<QToolButton*>(QApplication::focusWidget()) != nullptr;
  }
  EXPECT_TRUE(reachedToolbar);
}

TEST_F(BatchWindow, FailedRowSaysWhyAndAFailedRowRunsAgain) {
  MainWindow& window = Window(QSize(700, 300));
  window.AddFileToList(File(QStringLiteral("broken.xlsx")));
  window.AddFileToList(File(QStringLiteral("done.xlsx")));
  const QString reason = QStringLiteral(
      "the spreadsheet application could not open the workbook: General Error. General input/output error.");
  window.Model().SetStatus(0, FS_FAILED, reason);
  window.Model().SetStatus(1, FS_COMPLETED, {});
  window.RefreshFileList();
  // The details line under the list has the whole reason of the current row, and follows
  // the row that the keyboard moves to.
  auto* details = window.findChild<QLabel*>(QStringLiteral("details"));
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  List()->setFocus();
  List()->setCurrentIndex(List()->model()->index(1, 0));
  QTest::keyClick(List(), Qt::Key_Up);
  EXPECT_EQ(details->text(), QStringLiteral("Failed: ") + reason);
  SaveScreenshot(&window, QStringLiteral("main_window_failed_row"));
  QTest::keyClick(List(), Qt::Key_Down);
  EXPECT_EQ(details->text(), QStringLiteral("Completed"));
  QTest::keyClick(List(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), details);

  EXPECT_EQ(Column(3)[0], QStringLiteral("Failed: ") + reason.left(59) + QStringLiteral("…"));
  EXPECT_EQ(Cell(0, 3, Qt::ToolTipRole), reason);
  EXPECT_EQ(Column(3)[1], QStringLiteral("Completed"));
  EXPECT_EQ(Cell(1, 3, Qt::ToolTipRole), QString());
  EXPECT_EQ(ShortReason(QStringLiteral("short")), QStringLiteral("short"));
  EXPECT_EQ(ShortReason(QStringLiteral("first line\nsecond")), QStringLiteral("first line"));

  // A failed row is worth another run ("No convert operation needed." only when all are
  // done): the run starts, and here, as on a first start, it finds no engine: it asks for
  // the driver, says how to install it, and fails the rows not yet converted with that reason.
  const QString noDriver = m_root.filePath(QStringLiteral("no-driver"));
  qputenv("GRIDSCRIBE_SYSTEM_FOLDER", QFile::encodeName(noDriver));
  MessageRecorder messages;
  ASSERT_TRUE(ConvertAndWait(window));
  qunsetenv("GRIDSCRIBE_SYSTEM_FOLDER");
  ASSERT_EQ(messages.texts.size(), 1);
  EXPECT_TRUE(messages.texts[0].startsWith(QStringLiteral("In order to complete the conversion")));
  EXPECT_TRUE(messages.texts[0].endsWith(
      QStringLiteral("To install it, run: sudo ./scripts/setup (in the source folder)")))
      << messages.texts[0].toStdString();
  EXPECT_EQ(Pane(104), QStringLiteral("Nothing was converted."));
  const QString missing = QStringLiteral(
                              "the Tarnwick Print Driver is not installed (%1/prnconf.ini does not exist); "
                              "to install it, run: sudo ./scripts/setup (in the source folder)")
                              .arg(noDriver);
  EXPECT_EQ(Cell(0, 3, Qt::ToolTipRole), missing);
  EXPECT_EQ(Column(3)[1], QStringLiteral("Completed"));
}

// The closing message counts this run's workbooks: rows completed earlier are not in it.
TEST_F(BatchWindow, RunEndCountsThisRunOnly) {
  MainWindow& window = Window();
  for (const char* name : {"done1.xlsx", "done2.xlsx", "done3.xlsx", "new1.xlsx", "new2.xlsx"})
    window.AddFileToList(File(QString::fromLatin1(name)));
  for (int done = 0; done < 3; ++done) window.Model().SetStatus(done, FS_COMPLETED, {});
  window.RefreshFileList();
  // An output folder that cannot be made fails the run's entries before any office starts.
  ResetOptions();
  g_optionParams.outputFolderChoice = 1;
  g_optionParams.outputFolder = File(QStringLiteral("a-file")) + QStringLiteral("/pdfs");
  MessageRecorder messages;
  ASSERT_TRUE(ConvertAndWait(window));
  ResetOptions();

  ASSERT_EQ(messages.texts.size(), 1);
  EXPECT_EQ(messages.texts[0],
            QStringLiteral("Convert operation completed, but 2 of 2 files failed. The Status "
                           "column says why; the log has the whole reason."));
  EXPECT_EQ(Column(3).mid(0, 3), QStringList(3, QStringLiteral("Completed")));
}

TEST_F(BatchWindow, EnterAndEscapeDoNothing) {
  MainWindow& window = Window();
  window.AddFileToList(File(QStringLiteral("a.xlsx")));
  window.RefreshFileList();
  MessageRecorder messages(MessageAnswer::Yes);
  window.activateWindow();
  List()->setFocus();
  for (QWidget* target : {static_cast<QWidget*>(&window), static_cast<QWidget*>(List())}) {
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) QTest::keyClick(target, key);
  }
  QApplication::processEvents();

  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(messages.texts.isEmpty());
  EXPECT_EQ(window.Model().rowCount(), 1);
}

// Idle, nothing is lost by ending: Exit and the close box end the window without a question.
TEST_F(BatchWindow, ExitAndCloseBoxEndAnIdleWindowWithoutAsking) {
  MainWindow& window = Window();
  MessageRecorder messages(MessageAnswer::No);
  int ends = 0;
  QObject::connect(&window, &MainWindow::closed, [&ends] { ++ends; });
  window.close();
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(ends, 1);

  window.show();
  window.OnCommand(112);
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(ends, 2);
  EXPECT_TRUE(messages.texts.isEmpty());
}

TEST_F(BatchWindow, CommandsOpenTheirWindows) {
  MainWindow& window = Window();
  // The toolbar's About, the context menu's About item, the toolbar's Options.
  const std::pair<int, const char*> commands[] = {
      {109, "AboutBox"}, {16, "AboutBox"}, {107, "OptionsDialog"}};
  for (const auto& [command, windowClass] : commands) {
    QString shown;
    WhenModalShows([&](QWidget* box) {
      shown = QString::fromLatin1(box->metaObject()->className());
      box->close();
    });
    window.OnCommand(command);
    // The About box opens and returns at once; the options dialog runs until closed.
    ASSERT_TRUE(QTest::qWaitFor([&shown] { return !shown.isEmpty(); })) << command;
    EXPECT_EQ(shown, QString::fromLatin1(windowClass)) << command;
  }
}

// OK keeps the options in the store at once: a logout or a kill later loses nothing.
TEST_F(BatchWindow, OptionsAreStoredWhenTheDialogCloses) {
  MainWindow& window = Window();
  LoadOptions();  // as start-up does: the first start writes the defaults
  WhenModalShows([](QWidget* dialog) {
    auto* format = dialog->findChild<QWidget*>(QStringLiteral("130"));
    format->findChild<QComboBox*>(QStringLiteral("1010"))->setCurrentIndex(4);  // resolution 1200
    dialog->findChild<QAbstractButton*>(QStringLiteral("1"))->click();
  });
  window.OnCommand(107);
  EXPECT_EQ(g_optionParams.resolution, 4);
  g_optionParams.resolution = 0;
  LoadOptions();
  EXPECT_EQ(g_optionParams.resolution, 4);
}

// A second start finds the running window: it comes to the front with the workbooks the
// second start was given (as "Open with" in the file manager gives them).
TEST_F(BatchWindow, SecondStartHandsItsWorkbooksToTheRunningWindow) {
  MainWindow& window = Window();
  const QString book = File(QStringLiteral("opened.xlsx"));
  const QString folderBook = File(QStringLiteral("folder/inside.xls"));
  EXPECT_FALSE(WindowChannel::SendToRunningWindow({book}));  // nobody listens yet
  ASSERT_TRUE(window.AcceptLaterStarts());
  window.showMinimized();

  std::atomic<bool> sent{false};
  std::atomic<bool> finished{false};
  std::thread second([&] {
    sent = WindowChannel::SendToRunningWindow({book, m_files + QStringLiteral("/folder")});
    finished = true;
  });
  while (!finished) QApplication::processEvents(QEventLoop::AllEvents, 20);
  second.join();
  QApplication::processEvents();

  EXPECT_TRUE(sent);
  EXPECT_EQ(ListedPaths(), (QStringList{book, folderBook}));
  EXPECT_FALSE(window.isMinimized());
  EXPECT_EQ(Pane(103), QStringLiteral("Files: 2"));
}

// "Open with" starts the window with the workbooks listed, not a hidden conversion.
TEST_F(BatchWindow, WindowSwitchListsTheWorkbooks) {
  const QString book = File(QStringLiteral("chosen.xlsx"));
  m_window = std::make_unique<MainWindow>();
  m_window->Initialise();
  m_window->AddPaths({book});
  EXPECT_EQ(ListedPaths(), QStringList{book});
  EXPECT_EQ(Column(3), QStringList{QStringLiteral("Ready")});
}

// A 1024x600 screen at scale 2: the main window and every window its commands open fit,
// their buttons on the screen.
TEST_F(BatchWindow, EveryWindowFitsASmallScreen) {
  MainWindow& window = Window();
  window.AddFileToList(File(QStringLiteral("a/rather/long/folder/name/of/a/workbook/book.xlsx")));
  window.RefreshFileList();
  EXPECT_EQ(ButtonsOutsideOnSmallScreen(window), QStringList());
  SaveScreenshot(&window, QStringLiteral("small_screen_main_window"));

  // About, Options, "+ Folder"'s picker.
  for (const int command : {109, 107, 113}) {
    QStringList outside;
    bool seen = false;
    WhenModalShows([&](QWidget* shown) {
      outside = ButtonsOutsideOnSmallScreen(*shown);
      SaveScreenshot(shown, QStringLiteral("small_screen_%1").arg(command));
      shown->close();
      seen = true;
    });
    window.OnCommand(command);
    // The About box returns at once; the others run until closed.
    ASSERT_TRUE(QTest::qWaitFor([&seen] { return seen; })) << command;
    EXPECT_EQ(outside, QStringList()) << command;
  }
  PasswordQuestion password(QStringLiteral("/a/rather/long/folder/name/of/a/workbook/book.xlsx"), QString());
  EXPECT_EQ(ButtonsOutsideOnSmallScreen(password), QStringList());
}

// "View the converted PDF.": each of a few PDFs, else each folder they went to, once.
TEST(ConvertedPdfsView, AFewPdfsOpenEachMoreOpenEachFolder) {
  const struct {
    QStringList pdfs;
    QStringList opened;
  } cases[] = {
      {{}, {}},
      {{"/a/1.pdf", "/b/2.pdf", "/a/3.pdf"}, {"/a/1.pdf", "/b/2.pdf", "/a/3.pdf"}},
      {{"/a/1.pdf", "/b/2.pdf", "/a/3.pdf", "/a/4.pdf"}, {"/a", "/b"}},
      {{"/a/1.pdf", "/a/2.pdf", "/a/3.pdf", "/a/4.pdf", "/a/5.pdf"}, {"/a"}},
  };
  for (const auto& test : cases)
    EXPECT_EQ(PdfViewTargets(test.pdfs), test.opened) << test.pdfs.join(u' ').toStdString();
}

// The children of this process that ended and were never reaped.
QStringList ZombieChildren() {
  QStringList zombies;
  for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) continue;
    const QString text = QString::fromLatin1(stat.readAll());
    const QStringList fields = text.mid(text.lastIndexOf(u')') + 2).split(u' ');
    if (fields.size() > 1 && fields[0] == u'Z' && fields[1].toInt() == ::getpid()) zombies << pid;
  }
  return zombies;
}

// The desktop's opener stood in for, first on PATH: it notes what it was asked to open and
// ends with the given code (xdg-open's 3 or 4: nothing could open it).
class DesktopOpener : public BatchWindow {
 protected:
  void SetUp() override {
    BatchWindow::SetUp();
    m_path = qgetenv("PATH");
    m_bin = m_root.filePath(QStringLiteral("bin"));
    QDir().mkpath(m_bin);
    qputenv("PATH", QFile::encodeName(m_bin) + ':' + m_path);
  }
  void TearDown() override { qputenv("PATH", m_path); }

  void OpenerEndsWith(int code) {
    QFile script(m_bin + QStringLiteral("/xdg-open"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
    script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1'\nexit %2\n")
                     .arg(Opened(), QString::number(code))
                     .toUtf8());
    script.setPermissions(script.permissions() | QFile::ExeOwner);
  }
  QString Opened() const { return m_bin + QStringLiteral("/opened"); }
  QStringList OpenedPaths() const {
    QFile file(Opened());
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
  }

  QByteArray m_path;
  QString m_bin;
};

// Log opens today's log; when the opener
// fails, the window says so, naming what it could not open; the opener is reaped either way.
TEST_F(DesktopOpener, LogOpensTodaysLogAndAFailureIsSaid) {
  MainWindow& window = Window();
  OpenerEndsWith(0);
  MessageRecorder messages;
  window.OnCommand(115);
  const QString logFile = window.Log().Path();
  QTRY_COMPARE(OpenedPaths(), QStringList{logFile});
  QTRY_COMPARE(ZombieChildren(), QStringList());
  EXPECT_TRUE(messages.texts.isEmpty());

  OpenerEndsWith(3);
  window.OnCommand(115);
  QTRY_COMPARE(messages.texts.size(), 1);
  EXPECT_EQ(messages.texts[0],
            QStringLiteral("Nothing on this desktop could open:\n%1\nPlease open it by hand.").arg(logFile));
  EXPECT_EQ(ZombieChildren(), QStringList());

  // No opener at all says the same at once.
  QFile::remove(m_bin + QStringLiteral("/xdg-open"));
  qputenv("PATH", QFile::encodeName(m_bin));
  window.OnCommand(115);
  EXPECT_EQ(messages.texts.size(), 2);
}

// "Open PDF" and "Open Folder" act on a converted row (the list's menu and the context
// menu); when the opener fails, the window says so, naming the PDF.
TEST_F(DesktopOpener, OpenPdfAndItsFolderOfAConvertedRow) {
  MainWindow& window = Window();
  window.AddFileToList(File(QStringLiteral("ready.xlsx")));
  window.AddFileToList(File(QStringLiteral("done.xlsx")));
  const QString pdf = m_files + QStringLiteral("/done.pdf");
  window.Model().SetPdfPath(1, pdf);
  window.Model().SetStatus(1, FS_COMPLETED, {});
  window.RefreshFileList();
  const WindowActions& actions = window.Actions();
  List()->setCurrentIndex(List()->model()->index(0, 0));
  EXPECT_FALSE(actions.openPdf->isEnabled());
  EXPECT_FALSE(actions.openFolder->isEnabled());
  List()->setCurrentIndex(List()->model()->index(1, 0));
  ASSERT_TRUE(actions.openPdf->isEnabled());

  OpenerEndsWith(0);
  MessageRecorder messages;
  window.OnCommand(kCmdOpenPdf);
  window.OnCommand(kCmdOpenFolder);
  QTRY_COMPARE(OpenedPaths(), (QStringList{pdf, m_files}));
  QTRY_COMPARE(ZombieChildren(), QStringList());

  OpenerEndsWith(3);
  QStringList items;
  WhenModalShows([&](QWidget* shown) {
    for (QAction* action : shown->actions()) {
      items << action->text();
      if (action == actions.openPdf) action->trigger();
    }
    shown->close();
  });
  emit List()->customContextMenuRequested(List()->visualRect(List()->model()->index(1, 0)).center());
  QTRY_COMPARE(messages.texts.size(), 1);
  EXPECT_EQ(messages.texts[0],
            QStringLiteral("Nothing on this desktop could open:\n%1\nPlease open it by hand.").arg(pdf));
  EXPECT_TRUE(items.contains(QStringLiteral("Open &PDF")) && items.contains(QStringLiteral("Open &Folder")))
      << items.join(u'|').toStdString();
}

TEST(WorkbookFiles, ConvertibleExtensions) {
  const struct {
    const char* path;
    bool accepted;
  } cases[] = {
      {"/data/Book1.XLSX", true},    {"/data/a.xls", true},
      {"/data/a.xlt", true},         {"/data/a.xla", true},
      {"/data/a.xlsb", true},        {"/data/a.XlTx", true},
      {"relative.xls", true},        {"/data/Book1.xlsm", false},
      {"/data/Book1", false},        {"/data/a.csv", false},
      {"/data/x.xls/readme", false}, {"/data/a.xls.pdf", false},
      {"/data/Book1.", false},       {"", false},
  };
  for (const auto& test : cases)
    EXPECT_EQ(IsConvertibleFile(QString::fromUtf8(test.path)), test.accepted) << test.path;
  // Components longer than any file system allows still get an answer.
  EXPECT_TRUE(IsConvertibleFile(QStringLiteral("/") + QString(300, u'd') + QStringLiteral("/") +
                                QString(300, u'n') + QStringLiteral(".xlsx")));
  EXPECT_FALSE(IsConvertibleFile(QStringLiteral("/data/a.") + QString(300, u'x')));
}

TEST(WorkbookFiles, SizeTexts) {
  const struct {
    uint64_t size;
    const char* text;
  } cases[] = {
      {0, "0.00K"},       {500, "0.49K"},     {1024, "1.00K"},
      {1025, "1K"},       {10000, "10K"},     {1048576, "1024K"},
      {1048577, "1.00M"}, {1500000, "1.43M"}, {5368709120ull, "5120.00M"},
  };
  for (const auto& test : cases)
    EXPECT_EQ(FormatFileSize(test.size), QString::fromLatin1(test.text)) << test.size;
}

TEST_F(BatchWindow, FolderScanIsDepthFirstSkipsOthersAndNeverLoops) {
  MainWindow& window = Window();
  const QString a = File(QStringLiteral("a.XLS"));
  const QString b = File(QStringLiteral("b.xlsx"), 2000);
  File(QStringLiteral("notes.txt"));
  File(QStringLiteral("z.xlsm"));
  const QString deep = File(QStringLiteral("sub/deeper/d.xlt"));
  const QString c = File(QStringLiteral("sub/c.xlsb"));
  const QString inner = File(QStringLiteral("x.xls/inner.xlsx"));  // a folder with a workbook's name
  const QString hidden = File(QStringLiteral(".hidden.xls"));
  ASSERT_EQ(::symlink(m_files.toLocal8Bit().constData(),
                      (m_files + QStringLiteral("/sub/loop")).toLocal8Bit().constData()),
            0);
  ASSERT_EQ(::mkfifo((m_files + QStringLiteral("/pipe.xls")).toLocal8Bit().constData(), 0600), 0);

  window.AddFolderToList(m_files, false);
  EXPECT_EQ(ListedPaths(), (QStringList{hidden, a, b}));

  window.AddFolderToList(m_files + u'/', true);  // a second scan adds only what is new
  EXPECT_EQ(ListedPaths(), (QStringList{hidden, a, b, c, deep, inner}));
  EXPECT_EQ(window.Model().At(2).fileSize, QStringLiteral("2K"));
  EXPECT_EQ(window.Model().At(5).fileName, QStringLiteral("inner.xlsx"));
}

TEST_F(BatchWindow, DuplicatesAreListedOnceWithLetterCaseCounted) {
  MainWindow& window = Window();
  const QString path = File(QStringLiteral("Book.xls"));
  const QString other = File(QStringLiteral("book.XLS"));
  window.AddFileToList(path);
  window.AddFileToList(path);
  window.AddFileToList(other);  // another file here: names are case-sensitive
  EXPECT_EQ(ListedPaths(), (QStringList{path, other}));
  EXPECT_TRUE(window.IsFileInList(path));
  EXPECT_FALSE(window.IsFileInList(m_files + QStringLiteral("/BOOK.xls")));
}

TEST_F(BatchWindow, DropAddsNewWorkbooksOnly) {
  MainWindow& window = Window();
  const QString listed = File(QStringLiteral("listed.xlsx"));
  const QString first = File(QStringLiteral("first.xls"));
  const QString second = File(QStringLiteral("second.xlsb"));
  window.AddFileToList(listed);
  const QString deep = File(QStringLiteral("sub/deep.xlsx"));
  QMimeData data;
  // A dropped folder gives its workbooks, as "+ Folder" does.
  data.setUrls({QUrl::fromLocalFile(listed), QUrl::fromLocalFile(first),
                QUrl::fromLocalFile(File("readme.txt")), QUrl::fromLocalFile(m_files),
                QUrl::fromLocalFile(second)});
  const QPoint where(200, 200);
  QDragEnterEvent enter(where, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &enter);
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent drop(where, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &drop);

  EXPECT_EQ(ListedPaths(), (QStringList{listed, first, second, deep}));
  EXPECT_EQ(Column(0), (QStringList{QStringLiteral("listed.xlsx"), QStringLiteral("first.xls"),
                                    QStringLiteral("second.xlsb"), QStringLiteral("deep.xlsx")}));
  EXPECT_EQ(Pane(103), QStringLiteral("Files: 4"));
}

TEST_F(BatchWindow, ContextMenuRemovesEverySelectedRow) {
  MainWindow& window = Window();
  for (const char* name : {"r0.xls", "r1.xls", "r2.xls", "r3.xls"})
    window.AddFileToList(File(QString::fromLatin1(name)));
  window.RefreshFileList();
  List()->selectRow(0);
  List()->selectionModel()->select(List()->model()->index(2, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
  QStringList items;
  WhenModalShows([&](QWidget* shown) {
    auto* menu = qobject_cast<QMenu*>(shown);
    if (!menu) return;
    for (QAction* action : menu->actions()) {
      items << action->text();
      if (action->objectName() == QStringLiteral("32796")) action->trigger();
    }
    menu->close();
  });
  emit List()->customContextMenuRequested(QPoint(10, 10));

  EXPECT_EQ(items, (QStringList{QStringLiteral("&Add File"), QStringLiteral("&Remove File"), QString(),
                                QStringLiteral("About Gridscribe Pro...")}));
  EXPECT_EQ(Column(0), (QStringList{QStringLiteral("r1.xls"), QStringLiteral("r3.xls")}));
  EXPECT_EQ(Pane(103), QStringLiteral("Files: 2"));

  // Nothing selected: nothing goes, but the list is refreshed.
  List()->clearSelection();
  window.OnCommand(32796);
  EXPECT_EQ(window.Model().rowCount(), 2);
}

TEST_F(BatchWindow, FileDialogTakesTypedPaths) {
  MainWindow& window = Window();
  const QString a = File(QStringLiteral("one.xlsx"));
  const QString b = File(QStringLiteral("two.xls"));
  QString filter;
  QStringList filters;
  WhenModalShows([&](QWidget* shown) {
    auto* dialog = qobject_cast<QFileDialog*>(shown);
    ASSERT_NE(dialog, nullptr);
    filter = dialog->selectedNameFilter();
    filters = dialog->nameFilters();
    EXPECT_EQ(dialog->directory().absolutePath(), QDir::homePath());  // the first time
    dialog->setDirectory(m_files);
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    name->setText(QStringLiteral("\"%1\" \"%2\"").arg(a, b));
    QTest::keyClick(name, Qt::Key_Return);
  });
  window.OnCommand(105);
  EXPECT_EQ(filter, QStringLiteral("Excel Files (*.xls *.xlt *.xla *.xlsx *.xlsb *.xltx)"));
  EXPECT_TRUE(filters.contains(QStringLiteral("All files (*)")));
  EXPECT_EQ(ListedPaths(), (QStringList{a, b}));
  EXPECT_EQ(Pane(103), QStringLiteral("Files: 2"));

  // One path typed as it is, through the context menu's command.
  const QString c = File(QStringLiteral("sub/three.XLSB"));
  QString startedAt;
  WhenModalShows([&](QWidget* shown) {
    startedAt = qobject_cast<QFileDialog*>(shown)->directory().absolutePath();
    auto* name = shown->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    name->setText(c);
    QTest::keyClick(name, Qt::Key_Return);
  });
  window.OnCommand(32795);
  EXPECT_EQ(ListedPaths(), (QStringList{a, b, c}));
  EXPECT_EQ(startedAt, m_files);  // where the last one was left
}

TEST_F(BatchWindow, CancelledDialogsAddNothing) {
  MainWindow& window = Window();
  File(QStringLiteral("one.xlsx"));
  WhenModalShows([](QWidget* shown) { static_cast<QDialog*>(shown)->reject(); });
  window.OnCommand(113);  // the folder picker: Cancel changes nothing, not even the counters
  EXPECT_EQ(Pane(103), QStringLiteral("Files:           "));
  WhenModalShows([](QWidget* shown) { static_cast<QDialog*>(shown)->reject(); });
  window.OnCommand(32795);  // the file dialog refreshes also after Cancel
  EXPECT_EQ(window.Model().rowCount(), 0);
  EXPECT_EQ(Pane(103), QStringLiteral("Files: 0"));
}

TEST_F(BatchWindow, FolderCommandScansTheChosenFolder) {
  MainWindow& window = Window();
  const QString nested = File(QStringLiteral("in/nested.xlsx"));
  QString startedAt;
  WhenModalShows([&](QWidget* browser) {
    auto* tree = browser->findChild<QTreeView*>(QStringLiteral("14145"));
    ASSERT_NE(tree, nullptr);
    auto* model = qobject_cast<QFileSystemModel*>(tree->model());
    startedAt = model->filePath(tree->currentIndex());
    tree->setCurrentIndex(qobject_cast<QFileSystemModel*>(tree->model())->index(m_files));
    browser->findChild<QAbstractButton*>(QStringLiteral("1"))->click();
  });
  window.OnCommand(113);
  EXPECT_EQ(startedAt, QDir::homePath());
  EXPECT_EQ(ListedPaths(), QStringList{nested});
}

}  // namespace
