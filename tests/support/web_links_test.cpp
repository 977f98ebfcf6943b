/*
 * Checks how a desktop entry's command turns into the arguments of a started browser, first
 * through the list-building functions alone and then by really starting a program. The fixture
 * points the XDG variables into a temporary folder and registers a shell script there as the
 * browser. That script runs as a separate process, so a test registers it, calls an opener and
 * then waits for the record it writes. Dialogs are answered by a message script that a test
 * installs and TearDown removes.
 */
#include "support/ui/browser_command.h"
#include "support/ui/web_links.h"

#include "ui/message_box.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

namespace {

TEST(BrowserCommandTest, CommandsBecomeArguments) {
  struct Case {
    const char* command;
    QStringList browser;  // what OpenUrl starts for "https://a.test/x y"
    QStringList link;     // what OpenLinkTarget starts for the same address
  };
  // The space checks that the address stays one argument and is not split as the command is.
  const QString address = "https://a.test/x y";
  // Both lists start with the program, but only the link form keeps the command's own options. In
  // the "web" row %i, %c and %k vanish, 100%% becomes 100% and %u becomes the address. Whatever
  // follows the address code is dropped, as --after is, and a command without a code gets the
  // address appended. A command that names no program gives an empty list.
  const Case cases[] = {
      {R"("/opt/Web Browser/browser" --profile "my one" "%u")",
       {"/opt/Web Browser/browser", address},
       {"/opt/Web Browser/browser", "--profile", "my one", address}},
      {"/usr/bin/firefox-esr %u", {"/usr/bin/firefox-esr", address}, {"/usr/bin/firefox-esr", address}},
      {R"(browser --new-window "%U" --after)", {"browser", address}, {"browser", "--new-window", address}},
      {"viewer -p %F", {"viewer", address}, {"viewer", "-p", address}},
      {"plainbrowser --flag", {"plainbrowser", address}, {"plainbrowser", "--flag", address}},
      {"web --icon %i --name %c %k --rate 100%% %u",
       {"web", address},
       {"web", "--icon", "--name", "--rate", "100%", address}},
      {R"("/opt/a \"b\" \\c/run" %u)", {R"(/opt/a "b" \c/run)", address}, {R"(/opt/a "b" \c/run)", address}},
      {"  spaced\t  %u  ", {"spaced", address}, {"spaced", address}},
      {"%u", {}, {}},
      {"", {}, {}},
  };
  for (const Case& c : cases) {
    // Names the command in a failure, since all rows share the same two expectations.
    SCOPED_TRACE(c.command);
    EXPECT_EQ(BrowserLaunch(c.command, address), c.browser);
    EXPECT_EQ(LinkTargetLaunch(c.command, address), c.link);
  }
}

// An address that starts with a dash would be read by the browser as an option, so both functions
// give an empty list, meaning nothing to start.
TEST(BrowserCommandTest, AddressNeverBecomesAnOption) {
  EXPECT_TRUE(BrowserLaunch("browser %u", "--remote-debugging-port=1").isEmpty());
  EXPECT_TRUE(LinkTargetLaunch("browser %u", "-new-instance").isEmpty());
  // A quote or a semicolon in an address is only text of its one argument.
  const QString odd = "https://a.test/\"; rm -rf ~ ;\"";
  EXPECT_EQ(LinkTargetLaunch("browser %u", odd), QStringList({"browser", odd}));
}

// The desktop registers a browser of our own (a script that writes the arguments it
// was started with); offscreen, the desktop itself opens nothing, so every opener
// goes through its fallback.
class WebLinksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    for (const char* folder : {"config", "data/applications", "empty", "bin"})
      ASSERT_TRUE(QDir().mkpath(Path(folder)));
    Set("XDG_CONFIG_HOME", Path("config"));
    // The system-wide search folders point at an empty folder, so browsers installed on the
    // machine can't be found and a test without RegisterBrowser has no handler.
    Set("XDG_CONFIG_DIRS", Path("empty"));
    Set("XDG_DATA_HOME", Path("data"));
    Set("XDG_DATA_DIRS", Path("empty"));
    Set("XDG_CURRENT_DESKTOP", QString());
  }
  void TearDown() override {
    // A null value marks a variable that was not set before the test; it is unset again, not left
    // behind as an empty one.
    for (const auto& [name, value] : saved_) {
      if (value.isNull())
        qunsetenv(name.constData());
      else
        qputenv(name.constData(), value);
    }
    // The installed scripts capture local variables of their tests by reference, so none may stay
    // in place once its test has ended.
    ui::SetMessageScript({});
  }

  QString Path(const QString& name) const { return root_.filePath(name); }
  void Set(const QByteArray& name, const QString& value) {
    // Only the first change of a name saves its value; a second Set in the same test would
    // otherwise save the test's own value as the original.
    if (!saved_.contains(name))
      saved_[name] = qEnvironmentVariableIsSet(name.constData()) ? qgetenv(name.constData()) : QByteArray();
    qputenv(name.constData(), value.toUtf8());
  }

  // Registers the recording browser for the MIME type with the Exec arguments given.
  void RegisterBrowser(const QString& mimeType, const QString& execArguments) {
    const QString program = Path("bin/browse");
    // The script writes one argument a line to a temporary name and then renames it. StartedWith
    // waits for the final name to exist, so it can't read a half-written record.
    WriteFile(program,
              "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args.tmp\"\nmv \"$0.args.tmp\" "
              "\"$0.args\"\n");
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    WriteFile(Path("data/applications/recorder.desktop"),
              "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" +
                  (program + " " + execArguments).toUtf8() + "\n");
    WriteFile(Path("config/mimeapps.list"),
              "[Default Applications]\n" + mimeType.toUtf8() + "=recorder.desktop\n");
  }

  // The arguments the recording browser was started with, one a line.
  QStringList StartedWith() const {
    const QString record = Path("bin/browse.args");
    // Gives the browser up to 20 seconds, looking every 20 ms. When no record appears, opening it
    // fails and the empty list fails the caller's comparison.
    QDeadlineTimer deadline(20000);
    while (!QFile::exists(record) && !deadline.hasExpired()) QThread::msleep(20);
    QFile file(record);
    if (!file.open(QIODevice::ReadOnly)) return {};
    // Skipping empty parts removes the one after the last newline, but it also means that an empty
    // argument would not show up in the list.
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
  }

  // Returns void because ASSERT_TRUE needs it: a failure leaves only this helper, and the caller
  // goes on with the test already marked as failed.
  static void WriteFile(const QString& path, const QByteArray& contents) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(contents);
  }

  QTemporaryDir root_;
  std::map<QByteArray, QByteArray> saved_;
};

TEST_F(WebLinksTest, EmptyTargetCountsAsOpenedAndStartsNothing) {
  RegisterBrowser("text/html", "%u");
  // Results above 32 count as opened and those up to 32 as failed, the convention of ShellExecute.
  EXPECT_GT(OpenLinkTarget(QString(), false), 32);
  // Gives a browser started by mistake time to write its record; checked at once, the missing file
  // would prove little.
  QThread::msleep(300);
  EXPECT_FALSE(QFile::exists(Path("bin/browse.args")));
}

TEST_F(WebLinksTest, LinkTargetFallsBackOnTheWebPageHandler) {
  // The quotes around %U belong to the command and disappear, while those in the target must
  // arrive unchanged. The option after the code is dropped.
  RegisterBrowser("text/html", "--new-tab \"%U\" --ignored");
  const QString target = "https://a.test/page?q=1&r=\"2\"";
  EXPECT_GT(OpenLinkTarget(target, true), 32);
  EXPECT_EQ(StartedWith(), QStringList({"--new-tab", target}));
}

TEST_F(WebLinksTest, LinkTargetWithoutAnyHandlerFails) {
  EXPECT_LE(OpenLinkTarget("https://a.test/", false), 32);
}

TEST_F(WebLinksTest, UrlStartsTheBrowserWithTheAddressAlone) {
  // The handler is registered for http although the address is https, and OpenUrl is expected to
  // find it; the OpenLinkTarget tests register text/html instead. The --private option must not
  // reach the browser.
  RegisterBrowser("x-scheme-handler/http", "--private %u");
  int messages = 0;
  ui::SetMessageScript([&](const platform::MessageRequest&) {
    ++messages;
    return platform::MessageAnswer::Ok;
  });
  OpenUrl("https://a.test/download");
  EXPECT_EQ(StartedWith(), QStringList({"https://a.test/download"}));
  EXPECT_EQ(messages, 0);
}

TEST_F(WebLinksTest, UrlWithoutBrowserAsksToTypeTheAddress) {
  std::vector<platform::MessageRequest> shown;
  ui::SetMessageScript([&](const platform::MessageRequest& request) {
    shown.push_back(request);
    return platform::MessageAnswer::Ok;
  });
  OpenUrl("https://a.test/download");
  // Stops the test here when no dialog was shown, because the lines below read the first element.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, "Gridscribe Pro");
  EXPECT_EQ(shown[0].text,
            "The url can't be opened, Please type \"https://a.test/download\" in the browser "
            "address bar and press Enter key to continue.");
  EXPECT_EQ(shown[0].buttons, platform::MessageButtons::Ok);
  EXPECT_EQ(shown[0].icon, platform::MessageIcon::Question);
}

// Needs no fixture, as only the end of the path is compared and the file need not exist.
TEST(WebLinksHelpTest, HelpOverviewLivesBesideTheProgram) {
  EXPECT_TRUE(HelpOverviewPath().endsWith("/help/overview.html"));
}

}  // namespace
