// The one way children are started: what they inherit, how a start that cannot exec fails,
// and that a child bound to its thread ends with that thread.
#include "platform/child_start.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

using platform::ChildStart;
using platform::StartChild;

int ExitCodeOf(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string ReadAll(const QString& path) {
  std::ifstream file(path.toStdString());
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The child sees the channel at its place, no other descriptor of ours, exactly the given
// environment, a group of its own, and no signal ignored (SIGPIPE is ignored here).
TEST(ChildStart, ChildInheritsOnlyTheChannelAndTheGivenEnvironment) {
  QTemporaryDir scratch;
  const QString report = scratch.filePath(QStringLiteral("report"));
  // Without close-on-exec, as a careless open leaves it; high, clear of what the shell uses.
  const int opened = open("/dev/null", O_RDONLY);
  const int leaked = fcntl(opened, F_DUPFD, 50);
  close(opened);
  int channel[2];
  ASSERT_EQ(pipe2(channel, O_CLOEXEC), 0);
  signal(SIGPIPE, SIG_IGN);
  ChildStart start;
  start.argv = {"/bin/sh", "-c",
                "{ ls /proc/$$/fd | sort -n | tr '\\n' ' '; echo; env; cut -d' ' -f5 /proc/$$/stat;"
                "  grep SigIgn /proc/$$/status; } > \"$REPORT\""};
  start.environment = {"REPORT=" + report.toStdString(), "PATH=/usr/bin:/bin", "ONLY=this"};
  start.channelFd = channel[1];
  const pid_t pid = StartChild(start);
  signal(SIGPIPE, SIG_DFL);
  close(leaked);
  close(channel[0]);
  close(channel[1]);
  ASSERT_GT(pid, 0);
  EXPECT_EQ(ExitCodeOf(pid), 0);
  const std::string said = ReadAll(report);
  // 0 to 2 on /dev/null, 3 the channel; the shell's own 255 or one for ls may follow.
  EXPECT_EQ(said.substr(0, 8), "0 1 2 3 ") << said;
  EXPECT_EQ(said.find(" " + std::to_string(leaked) + " "), std::string::npos) << said;
  EXPECT_NE(said.find("ONLY=this\n"), std::string::npos) << said;
  EXPECT_EQ(said.find("HOME="), std::string::npos) << said;
  EXPECT_NE(said.find(std::to_string(pid) + "\n"), std::string::npos) << said;  // its own group
  EXPECT_NE(said.find("SigIgn:\t0000000000000000"), std::string::npos) << said;
}

TEST(ChildStart, AProgramThatCannotRunFailsTheStartNamingIt) {
  ChildStart start;
  start.argv = {"/nonexistent/helper", "--serve"};
  QString error;
  EXPECT_EQ(StartChild(start, &error), -1);
  EXPECT_TRUE(error.startsWith(QStringLiteral("/nonexistent/helper: "))) << error.toStdString();
}

// A child started for a watchdog must not outlive the watchdog's thread.
TEST(ChildStart, AChildBoundToItsThreadEndsWithIt) {
  pid_t pid = -1;
  std::thread([&pid] {
    ChildStart start;
    start.argv = {"/bin/sleep", "60"};
    start.dieWithThread = true;
    pid = StartChild(start);
  }).join();
  ASSERT_GT(pid, 0);
  EXPECT_EQ(ExitCodeOf(pid), 128 + SIGKILL);
}

}  // namespace
