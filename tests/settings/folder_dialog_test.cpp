// The folder browser on real widgets: its status line and what can be chosen.
#include "ui/folder_dialog.h"

#include "tests/settings/option_dialog_helpers.h"
#include "tests/settings/qstring_printer.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

using namespace option_dialog;

// Opens the folder dialog for real, works its widgets as a user would and checks what DoModal and
// GetFolderPath give back. DoModal holds the test until the window closes, so each browser test
// first hands WhenModalOpens a lambda, which a timer runs once the window is up and which has to
// close it. The FolderBrowser fixture gives each of these tests a fresh folder with one subfolder
// and one file. The shortening rule is tested by itself, without a window.
TEST(FolderDialog, StatusTextKeepsAtMost35Characters) {
  struct Case {
    QString text;
    QString shown;
  };
  const QString forty = QStringLiteral("/home/user/reports/2026/quarter-four/xyz");
  // 35 characters is the last length shown whole. At 36 the text is cut to 35 and gains three
  // dots, so what is shown is 38 characters long.
  const Case cases[] = {
      {forty, forty.left(35) + QStringLiteral("...")},
      {forty.left(36), forty.left(35) + QStringLiteral("...")},
      {forty.left(35), forty.left(35)},
      {QStringLiteral("/"), QStringLiteral("/")},
      {QString(), QString()},
  };
  // The cases are cut from this text: were it shorter than 36 characters, left(36) and left(35)
  // could be the same string and the boundary would go untested.
  ASSERT_EQ(forty.size(), 40);
  for (const Case& c : cases)
    EXPECT_EQ(FolderDialog::ShortenForStatus(c.text), c.shown) << c.text.toStdString();
}

class FolderBrowser : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_root.isValid());
    // A folder whose path is longer than the status line.
    m_folder = m_root.path() + QStringLiteral("/a-folder-with-a-rather-long-name");
    // Creates both m_folder and its subfolder, the only entry the browser should list.
    ASSERT_TRUE(QDir().mkpath(m_folder + QStringLiteral("/inner")));
    QFile file(m_folder + QStringLiteral("/book.xlsx"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }

  static QString Status(QWidget* browser) { return Control<QLabel>(browser, 14147)->text(); }
  static QAbstractButton* OkButton(QWidget* browser) { return Control<QAbstractButton>(browser, 1); }
  static QTreeView* Tree(QWidget* browser) { return Control<QTreeView>(browser, 14145); }
  // The cast works only while the tree shows the file system model directly. The tests pass this
  // model's indexes straight to the tree, which a proxy model in between would not accept.
  static QFileSystemModel* Model(QWidget* browser) {
    return qobject_cast<QFileSystemModel*>(Tree(browser)->model());
  }

  QTemporaryDir m_root{QStringLiteral(TEST_BINARY_DIR "/gstest-folders-XXXXXX")};
  // Over 35 characters wherever the build folder is: the temporary folder adds 22 and this name
  // 33, slashes included.
  QString m_folder;
};

TEST_F(FolderBrowser, StatusLineFollowsTheHighlightedFolder) {
  FolderDialog dialog;
  dialog.m_strInitialFolder = m_folder;
  WhenModalOpens([&](QWidget* browser) {
    EXPECT_EQ(browser->findChild<QLabel*>(QStringLiteral("14146"))->text(),
              QStringLiteral("Current Selected:"));
    EXPECT_EQ(Status(browser), FolderDialog::ShortenForStatus(m_folder));
    EXPECT_TRUE(Status(browser).endsWith(QStringLiteral("...")));
    EXPECT_TRUE(OkButton(browser)->isEnabled());
    const QString inner = m_folder + QStringLiteral("/inner");
    Tree(browser)->setCurrentIndex(Model(browser)->index(inner));
    EXPECT_EQ(Status(browser), FolderDialog::ShortenForStatus(inner));
    SaveScreenshot(*browser, QStringLiteral("folder_picker"));
    OkButton(browser)->click();
  });
  EXPECT_EQ(dialog.DoModal(), FolderDialog::kOk);
  // The whole path comes back, not the shortened text. Both folders share their first 35
  // characters and look alike in the status line, so this is the check that tells them apart.
  EXPECT_EQ(dialog.GetFolderPath(), m_folder + QStringLiteral("/inner"));
}

TEST_F(FolderBrowser, WithoutInitialFolderNothingIsChosenYet) {
  FolderDialog dialog;
  WhenModalOpens([&](QWidget* browser) {
    EXPECT_EQ(Status(browser), QString());
    EXPECT_FALSE(OkButton(browser)->isEnabled());
    // OK is disabled while nothing is highlighted, so the window is closed with Cancel, which lets
    // DoModal return.
    Control<QAbstractButton>(browser, 2)->click();
  });
  EXPECT_EQ(dialog.DoModal(), FolderDialog::kCancel);
}

// A path typed (or pasted) into the field is highlighted once it exists; "~" is the home;
// the usual places are a click away.
TEST_F(FolderBrowser, TypedPathsAndPlaces) {
  qputenv("HOME", QFile::encodeName(m_root.path()));  // a home that exists (earlier tests' are gone)
  FolderDialog dialog;
  WhenModalOpens([&](QWidget* browser) {
    auto* typed = Control<QLineEdit>(browser, 14148);
    // Typed letter by letter: the last folder that existed on the way stays highlighted.
    QTest::keyClicks(typed, m_folder + QStringLiteral("/inn"));
    EXPECT_EQ(Status(browser), FolderDialog::ShortenForStatus(m_folder));
    QTest::keyClicks(typed, QStringLiteral("er"));
    EXPECT_EQ(Status(browser), FolderDialog::ShortenForStatus(m_folder + QStringLiteral("/inner")));
    EXPECT_TRUE(OkButton(browser)->isEnabled());

    auto* home = browser->findChild<QAbstractButton*>(QStringLiteral("place:Home"));
    ASSERT_NE(home, nullptr);
    EXPECT_NE(browser->findChild<QAbstractButton*>(QStringLiteral("place:Computer")), nullptr);
    home->click();
    // homePath() reads HOME, so this is the temporary folder set at the top of the test.
    EXPECT_EQ(Status(browser), FolderDialog::ShortenForStatus(QDir::homePath()));
    // keyClicks adds to what the field already holds, so it is emptied before each new path.
    typed->clear();
    QTest::keyClicks(typed, QStringLiteral("~"));
    EXPECT_EQ(Status(browser), FolderDialog::ShortenForStatus(QDir::homePath()));
    SaveScreenshot(*browser, QStringLiteral("folder_picker_typed"));

    typed->clear();
    QTest::keyClicks(typed, m_folder);
    OkButton(browser)->click();
  });
  EXPECT_EQ(dialog.DoModal(), FolderDialog::kOk);
  // The path typed last wins over the home folder highlighted before it.
  EXPECT_EQ(dialog.GetFolderPath(), m_folder);
}

TEST_F(FolderBrowser, TheRootCanBeChosen) {
  FolderDialog dialog;
  WhenModalOpens([&](QWidget* browser) {
    Tree(browser)->setCurrentIndex(Model(browser)->index(QStringLiteral("/")));
    EXPECT_EQ(Status(browser), QStringLiteral("/"));
    OkButton(browser)->click();
  });
  EXPECT_EQ(dialog.DoModal(), FolderDialog::kOk);
  EXPECT_EQ(dialog.GetFolderPath(), QStringLiteral("/"));
}

// The browser lists folders only, and a file given as the starting point cannot be
// confirmed, not even by accepting the window directly.
TEST_F(FolderBrowser, AFileCannotBeChosen) {
  FolderDialog dialog;
  dialog.m_strInitialFolder = m_folder + QStringLiteral("/book.xlsx");
  WhenModalOpens([&](QWidget* browser) {
    EXPECT_FALSE(OkButton(browser)->isEnabled());
    QFileSystemModel* model = Model(browser);
    const QModelIndex folder = model->index(m_folder);
    // QFileSystemModel reads a folder only on request and in the background, so the rows appear
    // later, while the event loop runs.
    if (model->canFetchMore(folder)) model->fetchMore(folder);
    const auto listed = [&] {
      QStringList names;
      for (int row = 0; row < model->rowCount(folder); ++row)
        names << model->index(row, 0, folder).data().toString();
      return names;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return !listed().isEmpty(); }, 5000));
    // Leaves time for a late row: if the file were listed after the subfolder, the exact
    // comparison below would still see it.
    QTest::qWait(100);
    EXPECT_EQ(listed(), QStringList{QStringLiteral("inner")});
    // Goes around the disabled OK button. DoModal must still report a cancel, as there is no
    // folder to return.
    qobject_cast<QDialog*>(browser)->accept();
  });
  EXPECT_EQ(dialog.DoModal(), FolderDialog::kCancel);
}

}  // namespace
