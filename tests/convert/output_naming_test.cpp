/*
 * Checks how a PDF path is derived from a workbook path and when that path is cleared for writing.
 * Most tests go through Prepare, which builds the settings from g_optionParams and the two
 * file-level flags, picks a feedback object and calls PrepareOutputPath. The fixture scripts the
 * message function, so a window's questions land in asked_ and get answer_ back instead of opening
 * a box. That state is shared by the whole process, so the flags and options must be set before
 * Prepare is called, and the fixture resets them around each test.
 */
#include "convert/output_naming.h"

#include "app/command_line_feedback.h"
#include "convert/conversion_feedback.h"
#include "convert/conversion_settings.h"
#include "settings/option_params.h"
#include "ui/message_box.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <functional>
#include <optional>
#include <vector>

namespace {

using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;
using platform::MessageRequest;

// Who clears the path (the command line's feedback or a window's) and whether -r was given.
bool s_commandLine = false;
bool s_overwrite = false;

// A window's side as the core sees it: questions go through the message function.
class WindowFeedback : public ConversionFeedback {
 public:
  MessageAnswer Ask(const MessageRequest& r) override {
    return ui::ShowMessage(nullptr, r.caption, r.text, r.buttons, r.icon);
  }
  // Does nothing, so a failure reported this way never shows up in asked_; only what passes
  // through the message function is counted.
  void ReportFailure(const QString&, const QString&) override {}
};

// Clears the path with the options record; questions go through the message function,
// which the tests script.
bool Prepare(QString& pdfPath, const QString& workbookPath) {
  // Built anew on each call, so a test may change the options or flags between two calls and the
  // next one sees them.
  ConversionSettings settings;
  settings.options = g_optionParams;
  settings.replaceExisting = s_overwrite;
  CommandLineFeedback commandLine;
  WindowFeedback window;
  ConversionFeedback& feedback = s_commandLine ? static_cast<ConversionFeedback&>(commandLine) : window;
  return PrepareOutputPath(pdfPath, workbookPath, settings, feedback);
}

TEST(MakeOutputPathTest, Table) {
  struct Case {
    const char* workbook;
    const char* folder;
    const char* result;
  };
  // Only the last extension of the file name goes: "Book.final.xls" keeps ".final". A dot in a
  // folder does not count, or "/data.v2/Book1" would become "/data.pdf". The folder may end in a
  // slash or not, and an empty one means the workbook's own.
  const Case cases[] = {
      {"/data/Book1.xlsx", "", "/data/Book1.pdf"},
      {"/data/Book1.xls", "/out", "/out/Book1.pdf"},
      {"/data/Book1.xls", "/out/", "/out/Book1.pdf"},
      {"/data/Book.final.xls", "", "/data/Book.final.pdf"},
      {"/data.v2/Book1", "", "/data.v2/Book1.pdf"},
      {"Book1.xls", "", "Book1.pdf"},
      {"/Book1.xls", "", "/Book1.pdf"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MakeOutputPath(c.workbook, c.folder, ".pdf"), c.result) << c.workbook;
  }
}

class PrepareOutputPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch_.isValid());
    g_optionParams = OptionParams();
    s_overwrite = false;
    s_commandLine = false;
    // The script captures this and reads answer_ at the time of the question, so a test can change
    // the answer between calls.
    ui::SetMessageScript([this](const MessageRequest& request) {
      asked_.push_back(request);
      return answer_;
    });
  }
  void TearDown() override {
    // The script points into this fixture, so it must be gone before the object is.
    ui::SetMessageScript({});
    g_optionParams = OptionParams();
    s_overwrite = false;
    s_commandLine = false;
  }
  QString Scratch(const QString& name) const { return scratch_.filePath(name); }
  // Returns the full path of a 7-byte file. The contents are flushed when the QFile is destroyed
  // on return.
  QString Existing(const QString& name) {
    QFile file(Scratch(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old pdf");
    return file.fileName();
  }

  QTemporaryDir scratch_;
  MessageAnswer answer_ = MessageAnswer::No;
  std::vector<MessageRequest> asked_;
};

TEST_F(PrepareOutputPathTest, FreePathIsDerivedOrTakenAsGiven) {
  QDir(scratch_.path()).mkdir("out");
  struct Case {
    int outputFolderChoice;
    QString outputFolder;
    QString given;
    QString result;
  };
  // Choice 0 ignores the output folder even when one is set, choice 1 uses it unless it is empty,
  // and a path already given wins over both and gets no extension added.
  const Case cases[] = {
      {0, Scratch("out"), "", Scratch("data.xls/Book1.pdf")},
      {1, Scratch("out"), "", Scratch("out/Book1.pdf")},
      {1, "", "", Scratch("data.xls/Book1.pdf")},
      {1, Scratch("out"), Scratch("report"), Scratch("report")},
  };
  // The workbook's folder must exist, as a path in a missing folder is refused. Its name ends in
  // ".xls" to show that only the file name is changed.
  QDir(scratch_.path()).mkdir("data.xls");
  for (const Case& c : cases) {
    g_optionParams.outputFolderChoice = c.outputFolderChoice;
    g_optionParams.outputFolder = c.outputFolder;
    QString pdf = c.given;
    EXPECT_TRUE(Prepare(pdf, Scratch("data.xls/Book1.xlsx")));
    EXPECT_EQ(pdf, c.result);
  }
  EXPECT_TRUE(asked_.empty());
}

TEST_F(PrepareOutputPathTest, ExistingFileIsReplacedOnlyWhenAllowed) {
  struct Case {
    const char* name;
    bool commandLine;
    bool overwrite;
    MessageAnswer answer;
    bool result;
    bool asked;
  };
  // On the command line the scripted answer is the opposite of the expected result, so the result
  // can only come from the overwrite flag.
  const Case cases[] = {
      {"command line with -r", true, true, MessageAnswer::No, true, false},
      {"command line without -r", true, false, MessageAnswer::Yes, false, false},
      {"window, Yes", false, false, MessageAnswer::Yes, true, true},
      {"window, No", false, false, MessageAnswer::No, false, true},
      {"window, Yes to all", false, false, MessageAnswer::YesToAll, true, true},
      {"window, No to all", false, false, MessageAnswer::NoToAll, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    s_commandLine = c.commandLine;
    s_overwrite = c.overwrite;
    answer_ = c.answer;
    asked_.clear();
    QString pdf = Existing("Book1.pdf");

    EXPECT_EQ(Prepare(pdf, "/data/Book1.xls"), c.result);
    EXPECT_TRUE(QFile::exists(pdf));  // replaced only by a complete new PDF
    // Stops the test on a mismatch, since asked_[0] below needs an element.
    ASSERT_EQ(asked_.size(), c.asked ? 1u : 0u);
    if (!c.asked) continue;
    EXPECT_EQ(asked_[0].caption, "Gridscribe Pro");
    EXPECT_EQ(asked_[0].text, "Do you want to replace the file: " + pdf);
    EXPECT_EQ(asked_[0].buttons, MessageButtons::YesNoAll);
    EXPECT_EQ(asked_[0].icon, MessageIcon::None);
  }
}

TEST_F(PrepareOutputPathTest, FolderOrMissingFolderIsRefusedSilently) {
  // Replacing is allowed here, so the refusal can only come from the path itself.
  s_overwrite = true;
  QDir(scratch_.path()).mkdir("Book1.pdf");
  for (const QString& path : {Scratch("Book1.pdf"), Scratch("missing/Book1.pdf")}) {
    QString pdf = path;
    EXPECT_FALSE(Prepare(pdf, "/data/Book1.xls")) << path.toStdString();
  }
  EXPECT_TRUE(QDir(Scratch("Book1.pdf")).exists());
  EXPECT_TRUE(asked_.empty());
}

// A copy of a small program that runs until it is ended: the kernel refuses to open a
// running program's file for writing, for root too, like a PDF held open by a viewer.
class RunningProgram {
 public:
  explicit RunningProgram(const QString& path) {
    if (!QFile::copy("/bin/sleep", path)) return;
    // The owner may write to the copy, so a failed open is due to the running program and not to
    // the file mode.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Both ends close on exec, which lets the parent wait for the moment the child has become the
    // new program.
    int started[2];
    if (pipe2(started, O_CLOEXEC) != 0) return;
    const QByteArray program = QFile::encodeName(path);
    pid_ = fork();
    if (pid_ == 0) {
      close(started[0]);
      execl(program.constData(), program.constData(), "600", static_cast<char*>(nullptr));
      _exit(127);
    }
    // The parent's own write end must go first: while it is open, the read below would never see
    // the end of the pipe.
    close(started[1]);
    char byte = 0;
    // Nothing is ever written, so read blocks until the last write end closes and then returns 0.
    // Only an interrupted call is repeated.
    while (read(started[0], &byte, 1) < 0 && errno == EINTR) {
    }
    close(started[0]);  // the write end closed on exec: the program runs now
  }
  ~RunningProgram() {
    // Needed when nothing was started: kill with -1 would signal every process this user may
    // signal.
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    // Reaps the child, so no zombie stays and the file is no longer in use when the scratch folder
    // is removed.
    waitpid(pid_, nullptr, 0);
  }
  bool running() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
};

struct NotWritableCase {
  const char* name;
  // Makes the file at path; returns why the case cannot run here, or nullptr.
  std::function<const char*(const QString& path, std::optional<RunningProgram>& program)> make;
};

class NotWritableTest : public PrepareOutputPathTest,
                        public ::testing::WithParamInterface<NotWritableCase> {};

// Replacing is not allowed here, yet a window gets one message, the notice, and no question about
// replacing: a file that cannot be written is turned down before the user is asked.
TEST_P(NotWritableTest, InUseMessageInWindowModeOnly) {
  const QString path = Scratch("Book1.pdf");
  std::optional<RunningProgram> program;  // must outlive the checks
  if (const char* skip = GetParam().make(path, program)) GTEST_SKIP() << skip;
  for (const bool commandLine : {false, true}) {
    s_commandLine = commandLine;
    asked_.clear();
    QString pdf = path;
    EXPECT_FALSE(Prepare(pdf, "/data/Book1.xls"));
    EXPECT_TRUE(QFileInfo::exists(path));
    ASSERT_EQ(asked_.size(), commandLine ? 0u : 1u);
    if (commandLine) continue;
    EXPECT_EQ(asked_[0].caption, "gridscribe");
    EXPECT_EQ(asked_[0].text,
              "The file you are converting into is currently in use. Please try again later.");
    EXPECT_EQ(asked_[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(asked_[0].icon, MessageIcon::Information);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, NotWritableTest,
    ::testing::Values(NotWritableCase{"running program",
                                      [](const QString& path, std::optional<RunningProgram>& program) {
                                        // Built in place, because the destructor of a temporary
                                        // would kill the program at once.
                                        program.emplace(path);
                                        return program->running() ? nullptr : "cannot start a program here";
                                      }},
                      NotWritableCase{"pipe without reader",
                                      [](const QString& path, std::optional<RunningProgram>&) {
                                        // With no reader, a non-blocking open for writing fails at
                                        // once, while a blocking one would wait for a reader.
                                        const bool made =
                                            mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
                                        return made ? nullptr : "cannot make a pipe here";
                                      }},
                      NotWritableCase{"read-only file",
                                      [](const QString& path, std::optional<RunningProgram>&) -> const char* {
                                        // Root bypasses the mode bits, so the file would still be
                                        // writable. The return type is spelled out because the
                                        // returns mix string literals and nullptr, which cannot be
                                        // deduced together.
                                        if (geteuid() == 0) return "root may write to read-only files";
                                        QFile file(path);
                                        if (!file.open(QIODevice::WriteOnly)) return "cannot make the file";
                                        file.setPermissions(QFile::ReadOwner);
                                        return nullptr;
                                      }}),
    [](const auto& info) {
      std::string name = info.param.name;
      // Test names may hold only letters, digits and underscores, so "read-only file" becomes
      // "read_only_file". The cast keeps a negative char from reaching isalnum, which is
      // undefined.
      for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

}  // namespace
