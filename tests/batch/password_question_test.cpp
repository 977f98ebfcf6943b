// The password dialog, and the window's password questions asked from a batch's worker thread.
#include "batch/password_question.h"
#include "batch/window_feedback.h"
#include "window_test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

namespace {

const QString kWorkbook = QStringLiteral("/data/reports/Q1 <sales>.xlsx");

// Names the workbook by its file name, says what went wrong, masks what is typed; Tab goes
// from the field to the box, Enter answers with OK, Escape cancels (not the repeat of a held one).
TEST(PasswordDialog, AsksMaskedAndAnswersFromTheKeyboard) {
  struct Case {
    const char* problem;
    const char* question;
    Qt::Key key;
    bool accepted;
    const char* screenshot;
  };
  const Case cases[] = {
      {"the workbook is protected by a password",
       "The workbook \"Q1 <sales>.xlsx\" is protected by a password. Type the password that opens it.",
       Qt::Key_Return, true, "password_dialog"},
      {"wrong password",
       "The password given for \"Q1 <sales>.xlsx\" is wrong. Type the password that opens it.",
       Qt::Key_Escape, false, "password_dialog_wrong_password"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.problem);
    PasswordQuestion dialog(kWorkbook, QString::fromUtf8(row.problem));
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("password"));
    auto* box = dialog.findChild<QCheckBox*>(QStringLiteral("useForRemaining"));
    QPushButton* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("question"))->text(), QString::fromUtf8(row.question));
    EXPECT_EQ(QApplication::focusWidget(), field);
    EXPECT_FALSE(ok->isEnabled());  // nothing typed yet

    QTest::keyClicks(field, QStringLiteral("Tarnwick-2024"));
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(field->displayText().contains(QStringLiteral("Tarnwick")));
    EXPECT_TRUE(ok->isEnabled());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), box);
    QTest::keyClick(box, Qt::Key_Space);
    SaveScreenshot(&dialog, QString::fromUtf8(row.screenshot));

    QKeyEvent heldEscape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(field, &heldEscape);  // a held Escape's repeat cancels nothing
    EXPECT_TRUE(dialog.isVisible());
    QTest::keyClick(field, row.key);
    EXPECT_EQ(dialog.result() == QDialog::Accepted, row.accepted);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.Password(), QStringLiteral("Tarnwick-2024"));
    EXPECT_TRUE(dialog.UseForRemaining());
  }
}

// Runs feedback.AskPassword on a worker thread, keeping the GUI thread's events going.
std::optional<QString> AskFromWorker(WindowFeedback& feedback, const QString& workbook, const char* problem) {
  std::optional<QString> answer;
  std::atomic<bool> done{false};
  std::thread worker([&] {
    answer = feedback.AskPassword(workbook, QString::fromUtf8(problem));
    done = true;
  });
  while (!done) QApplication::processEvents(QEventLoop::AllEvents, 10);
  worker.join();
  return answer;
}

// A password kept "for the remaining workbooks" is given once to each later workbook without
// a question; when it is wrong there, the user is asked. It is gone when the run ends.
TEST(PasswordQuestion, AsksFromTheWorkerAndKeepsThePasswordForTheRunOnly) {
  QWidget owner;
  WindowFeedback feedback(&owner);
  std::atomic<bool> stop{false};
  feedback.SetStopFlag(&stop);
  const char* const kNone = "the workbook is protected by a password";
  const char* const kWrong = "wrong password";
  PasswordReplies replies({{QStringLiteral("first"), true, true},
                           {QStringLiteral("second"), false, true},
                           {QStringLiteral("typed"), true, false}});

  EXPECT_EQ(AskFromWorker(feedback, QStringLiteral("/a/one.xlsx"), kNone), QStringLiteral("first"));
  EXPECT_EQ(AskFromWorker(feedback, QStringLiteral("/a/two.xls"), kNone), QStringLiteral("first"));
  EXPECT_EQ(AskFromWorker(feedback, QStringLiteral("/a/two.xls"), kWrong), QStringLiteral("second"));
  EXPECT_EQ(AskFromWorker(feedback, QStringLiteral("/a/three.xlsx"), kNone), QStringLiteral("first"));
  EXPECT_EQ(AskFromWorker(feedback, QStringLiteral("/a/three.xlsx"), kWrong), std::nullopt);  // Cancel
  EXPECT_EQ(
      replies.questions,
      (QStringList{PasswordQuestion::Question(QStringLiteral("one.xlsx"), QString::fromUtf8(kNone)),
                   PasswordQuestion::Question(QStringLiteral("two.xls"), QString::fromUtf8(kWrong)),
                   PasswordQuestion::Question(QStringLiteral("three.xlsx"), QString::fromUtf8(kWrong))}));

  // The run ends; the next one asks afresh.
  feedback.SetStopFlag(nullptr);
  feedback.SetStopFlag(&stop);
  EXPECT_EQ(AskFromWorker(feedback, QStringLiteral("/a/four.xlsx"), kNone), std::nullopt);
  EXPECT_EQ(replies.questions.size(), 4);
}

// A stop while the question is up ends the wait with no answer and closes the dialog.
TEST(PasswordQuestion, StopEndsTheQuestionWithoutAnAnswer) {
  QWidget owner;
  WindowFeedback feedback(&owner);
  std::atomic<bool> stop{false};
  feedback.SetStopFlag(&stop);
  QString shown;
  WhenModalShows([&](QWidget* dialog) {
    shown = dialog->objectName();
    stop = true;
  });
  EXPECT_EQ(AskFromWorker(feedback, QStringLiteral("/a/one.xlsx"), "wrong password"), std::nullopt);
  EXPECT_EQ(shown, QStringLiteral("passwordDialog"));
  EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 2000));
  feedback.SetStopFlag(nullptr);
}

}  // namespace
