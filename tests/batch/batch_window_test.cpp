// The batch window and the ways of filling its list, with real widgets offscreen.
#include "batch/converted_pdfs_view.h"
#include "batch/password_dialog.h"
#include "batch/toolbar_list_dlg.h"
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
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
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
  CToolbarListDlg& Window(QSize size = {}) {
    m_window = std::make_unique<CToolbarListDlg>();
    if (size.isValid()) m_window->resize(size);
    m_window->OnInitDialog();
    m_window->show();
    return *m_window;
  }
  QTableWidget* List() { return m_window->findChild<QTableWidget*>(QStringLiteral("1001")); }
  QString Pane(int id) { return m_window->findChild<QLabel*>(QString::number(id))->text(); }
  QString File(const QString& name, qint64 size = 10) {
    const QString path = m_files + u'/' + name;
    QDir().mkpath(path.left(path.lastIndexOf(u'/')));
    WriteFile(path, size);
    return path;
  }
  QStringList ListedPaths() {
    QStringList paths;
    for (const ListParams& entry : m_window->Entries()) paths << entry.strFilePath;
    return paths;
  }
  QStringList Column(int column) {
    QStringList texts;
    for (int row = 0; row < List()->rowCount(); ++row) texts << List()->item(row, column)->text();
    return texts;
  }

  QTemporaryDir m_root;
  QString m_files;
  std::unique_ptr<CToolbarListDlg> m_window;
};

TEST_F(BatchWindow, ToolbarListAndStatusBarAsBuilt) {
  CToolbarListDlg& window = Window(QSize(600, 400));
  SaveScreenshot(&window, QStringLiteral("main_window_empty_600"));

  EXPECT_EQ(window.windowTitle(), QStringLiteral("Gridscribe Pro"));
  QTableWidget* list = List();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->geometry().left(), 4);
  EXPECT_EQ(list->geometry().right(), window.width() - 1);
  const QStringList titles = {QStringLiteral("File Name"), QStringLiteral("File Path"),
                              QStringLiteral("File Size"), QStringLiteral("Status")};
  // The path column takes the room the others leave: nothing to scroll sideways.
  const int widths[] = {100, -1, 100, 110};
  for (int column = 0; column < 4; ++column) {
    EXPECT_EQ(list->horizontalHeaderItem(column)->text(), titles[column]);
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
    EXPECT_EQ(action->text(), QString::fromLatin1(expected[slot].text));
    EXPECT_FALSE(action->icon().pixmap(16, 16).isNull());
  }

  // The counters: their first texts until the list is refreshed, then filled in.
  EXPECT_EQ(Pane(103), QStringLiteral("Files:           "));
  EXPECT_EQ(Pane(104), QStringLiteral("0 files converted successfully.             "));
  window.RefreshFileList();
  EXPECT_EQ(Pane(103), QStringLiteral("Files: 0"));
  EXPECT_EQ(Pane(104), QStringLiteral("0 files converted successfully."));
}

TEST_F(BatchWindow, RefreshShowsEveryEntryAndCountsAllCompleted) {
  CToolbarListDlg& window = Window();
  const QString sized = File(QStringLiteral("sized.xls"), 1025);
  window.AddFileToList(sized);
  window.AddFileToList(m_files + QStringLiteral("/vanished.xlsx"));  // listed, size unknown
  window.Entries()[0].nStatus = FS_COMPLETED;
  window.Entries()[1].nStatus = FS_FAILED;
  ListParams earlier = window.Entries()[0];
  earlier.strFilePath += QStringLiteral("x");
  window.Entries().push_back(earlier);
  ListParams odd = earlier;
  odd.nStatus = 7;
  window.Entries().push_back(odd);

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
  CToolbarListDlg& window = Window(QSize(600, 400));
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
  EXPECT_EQ(List()->item(0, 0)->toolTip(), window.Entries()[0].strFilePath);
  EXPECT_EQ(List()->item(0, 1)->toolTip(), window.Entries()[0].strFilePath);
  EXPECT_TRUE(window.windowFlags() & Qt::WindowMaximizeButtonHint);

  List()->setColumnWidth(0, 180);
  MessageRecorder yes(MessageAnswer::Yes);
  window.close();
  // The next start takes the size and the columns the window was left with, as far as the
  // screen has room for it.
  CToolbarListDlg& again = Window();
  EXPECT_EQ(again.size(), QSize(1000, 700).boundedTo(ui::RoomOnScreen(&again)));
  EXPECT_EQ(List()->columnWidth(0), 180);
}

TEST_F(BatchWindow, KeyboardReachesEveryCommand) {
  CToolbarListDlg& window = Window();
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
  CToolbarListDlg& window = Window(QSize(700, 300));
  window.AddFileToList(File(QStringLiteral("broken.xlsx")));
  window.AddFileToList(File(QStringLiteral("done.xlsx")));
  const QString reason = QStringLiteral(
      "the spreadsheet application could not open the workbook: General Error. General input/output error.");
  window.Entries()[0].nStatus = FS_FAILED;
  window.Entries()[0].strReason = reason;
  window.Entries()[1].nStatus = FS_COMPLETED;
  window.RefreshFileList();
  SaveScreenshot(&window, QStringLiteral("main_window_failed_row"));

  EXPECT_EQ(Column(3)[0], QStringLiteral("Failed: ") + reason.left(59) + QStringLiteral("…"));
  EXPECT_EQ(List()->item(0, 3)->toolTip(), reason);
  EXPECT_EQ(Column(3)[1], QStringLiteral("Completed"));
  EXPECT_EQ(List()->item(1, 3)->toolTip(), QString());
  EXPECT_EQ(ShortReason(QStringLiteral("short")), QStringLiteral("short"));
  EXPECT_EQ(ShortReason(QStringLiteral("first line\nsecond")), QStringLiteral("first line"));

  // A failed row is worth another run ("No convert operation needed." only when all are
  // done): the run starts, and here it finds no engine and asks for the driver.
  qputenv("GRIDSCRIBE_SYSTEM_FOLDER", QFile::encodeName(m_root.filePath(QStringLiteral("no-driver"))));
  MessageRecorder messages;
  window.OnCommand(106);
  ASSERT_EQ(messages.texts.size(), 1);
  EXPECT_TRUE(messages.texts[0].startsWith(QStringLiteral("In order to complete the conversion")));
  EXPECT_EQ(Pane(104), QStringLiteral("Nothing was converted."));
  qunsetenv("GRIDSCRIBE_SYSTEM_FOLDER");
}

// The closing message counts this run's workbooks: rows completed earlier are not in it.
TEST_F(BatchWindow, RunEndCountsThisRunOnly) {
  CToolbarListDlg& window = Window();
  for (const char* name : {"done1.xlsx", "done2.xlsx", "done3.xlsx", "new1.xlsx", "new2.xlsx"})
    window.AddFileToList(File(QString::fromLatin1(name)));
  for (int done = 0; done < 3; ++done) window.Entries()[done].nStatus = FS_COMPLETED;
  window.RefreshFileList();
  // An output folder that cannot be made fails the run's entries before any office starts.
  ResetOptions();
  g_optionParams.outputFolderChoice = 1;
  g_optionParams.outputFolder = File(QStringLiteral("a-file")) + QStringLiteral("/pdfs");
  MessageRecorder messages;
  window.OnCommand(106);
  ResetOptions();

  ASSERT_EQ(messages.texts.size(), 1);
  EXPECT_EQ(messages.texts[0],
            QStringLiteral("Convert operation completed, but 2 of 2 files failed. The Status "
                           "column says why; the log has the whole reason."));
  EXPECT_EQ(Column(3).mid(0, 3), QStringList(3, QStringLiteral("Completed")));
}

TEST_F(BatchWindow, EnterAndEscapeDoNothing) {
  CToolbarListDlg& window = Window();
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
  EXPECT_EQ(window.Entries().size(), 1u);
}

// Idle, nothing is lost by ending: Exit and the close box end the window without a question.
TEST_F(BatchWindow, ExitAndCloseBoxEndAnIdleWindowWithoutAsking) {
  CToolbarListDlg& window = Window();
  MessageRecorder messages(MessageAnswer::No);
  window.close();
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(window.result(), QDialog::Rejected);

  window.show();
  window.OnCommand(112);
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(window.result(), QDialog::Accepted);
  EXPECT_TRUE(messages.texts.isEmpty());
}

TEST_F(BatchWindow, CommandsOpenTheirWindows) {
  CToolbarListDlg& window = Window();
  // The toolbar's About, the context menu's About item, the toolbar's Options.
  const std::pair<int, const char*> commands[] = {{109, "CAboutDlg"}, {16, "CAboutDlg"}, {107, "COptionDlg"}};
  for (const auto& [command, windowClass] : commands) {
    QString shown;
    WhenModalShows([&](QWidget* box) {
      shown = QString::fromLatin1(box->metaObject()->className());
      box->close();
    });
    window.OnCommand(command);
    EXPECT_EQ(shown, QString::fromLatin1(windowClass)) << command;
  }
}

// OK keeps the options in the store at once: a logout or a kill later loses nothing.
TEST_F(BatchWindow, OptionsAreStoredWhenTheDialogCloses) {
  CToolbarListDlg& window = Window();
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
  CToolbarListDlg& window = Window();
  const QString book = File(QStringLiteral("opened.xlsx"));
  const QString folderBook = File(QStringLiteral("folder/inside.xls"));
  EXPECT_FALSE(CWindowChannel::SendToRunningWindow({book}));  // nobody listens yet
  ASSERT_TRUE(window.AcceptLaterStarts());
  window.showMinimized();

  std::atomic<bool> sent{false};
  std::atomic<bool> finished{false};
  std::thread second([&] {
    sent = CWindowChannel::SendToRunningWindow({book, m_files + QStringLiteral("/folder")});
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
  m_window = std::make_unique<CToolbarListDlg>();
  m_window->OnInitDialog();
  m_window->AddPaths({book});
  EXPECT_EQ(ListedPaths(), QStringList{book});
  EXPECT_EQ(Column(3), QStringList{QStringLiteral("Ready")});
}

// A 1024x600 screen at scale 2: the main window and every window its commands open fit,
// their buttons on the screen.
TEST_F(BatchWindow, EveryWindowFitsASmallScreen) {
  CToolbarListDlg& window = Window();
  window.AddFileToList(File(QStringLiteral("a/rather/long/folder/name/of/a/workbook/book.xlsx")));
  window.RefreshFileList();
  EXPECT_EQ(ButtonsOutsideOnSmallScreen(window), QStringList());
  SaveScreenshot(&window, QStringLiteral("small_screen_main_window"));

  // About, Options, "+ Folder"'s picker.
  for (const int command : {109, 107, 113}) {
    QStringList outside;
    WhenModalShows([&](QWidget* shown) {
      outside = ButtonsOutsideOnSmallScreen(*shown);
      SaveScreenshot(shown, QStringLiteral("small_screen_%1").arg(command));
      shown->close();
    });
    window.OnCommand(command);
    EXPECT_EQ(outside, QStringList()) << command;
  }
  CPasswordDialog password(QStringLiteral("/a/rather/long/folder/name/of/a/workbook/book.xlsx"), QString());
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
  CToolbarListDlg& window = Window();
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
  CToolbarListDlg& window = Window();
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
  EXPECT_EQ(window.Entries()[2].strFileSize, QStringLiteral("2K"));
  EXPECT_EQ(window.Entries()[5].strFileName, QStringLiteral("inner.xlsx"));
}

TEST_F(BatchWindow, DuplicatesAreListedOnceWithLetterCaseCounted) {
  CToolbarListDlg& window = Window();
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
  CToolbarListDlg& window = Window();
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
  CToolbarListDlg& window = Window();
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
    for (QAction* action : menu->actions()) items << action->text();
    menu->findChild<QAction*>(QStringLiteral("32796"))->trigger();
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
  EXPECT_EQ(window.Entries().size(), 2u);
}

TEST_F(BatchWindow, FileDialogTakesTypedPaths) {
  CToolbarListDlg& window = Window();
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
  CToolbarListDlg& window = Window();
  File(QStringLiteral("one.xlsx"));
  WhenModalShows([](QWidget* shown) { static_cast<QDialog*>(shown)->reject(); });
  window.OnCommand(113);  // the folder picker: Cancel changes nothing, not even the counters
  EXPECT_EQ(Pane(103), QStringLiteral("Files:           "));
  WhenModalShows([](QWidget* shown) { static_cast<QDialog*>(shown)->reject(); });
  window.OnCommand(32795);  // the file dialog refreshes also after Cancel
  EXPECT_TRUE(window.Entries().empty());
  EXPECT_EQ(Pane(103), QStringLiteral("Files: 0"));
}

TEST_F(BatchWindow, FolderCommandScansTheChosenFolder) {
  CToolbarListDlg& window = Window();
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
