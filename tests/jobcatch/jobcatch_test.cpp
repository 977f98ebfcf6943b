// Runs the built jobcatch as a process with a private TMPDIR and checks its capture
// file and exit code.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class ScratchFolder {
 public:
  // path_ is set only when mkdtemp has made the folder; it stays empty otherwise, and SetUp stops
  // the test on that.
  ScratchFolder() {
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts like an unset one. mkdtemp overwrites the six X in place, so the
    // pattern has to be a writable string.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/jobcatch-test-XXXXXX";
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~ScratchFolder() {
    // With an error code remove_all reports a failed removal without a file system exception,
    // which must not leave a destructor.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// A file that cannot be opened reads as an empty string.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Starts jobcatch with the arguments behind its own path, input on standard input and
// TMPDIR set to tmpdir; returns the exit status as the shell sees it (0..255), -1 on failure.
int RunJobcatch(const std::vector<std::string>& arguments, const std::string& input, const fs::path& tmpdir,
                const fs::path& scratch) {
  const fs::path inputFile = scratch / "stdin.bin";
  // The input goes through a file and not a pipe, so nobody has to feed the child while this
  // process waits for it.
  WriteFile(inputFile, input);
  std::vector<std::string> words{JOBCATCH_EXE};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // argv points into the strings of words, so it is filled only after the last insert: a growing
  // vector could move them.
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    const int in = open(inputFile.c_str(), O_RDONLY);
    // The child is a copy of the test program. _exit ends it without running exit handlers or
    // flushing inherited output a second time.
    if (in < 0 || dup2(in, STDIN_FILENO) < 0) _exit(127);
    // Set in the child only; the test program keeps its own TMPDIR.
    setenv("TMPDIR", tmpdir.c_str(), 1);
    execv(JOBCATCH_EXE, argv.data());
    _exit(127);
  }
  int status = 0;
  // A child ended by a signal has no exit status and gives -1, which no expected code equals.
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

std::string PrintJob() {
  std::string job;
  // Line ends, a zero byte, 0x1a and 0xff are bytes that a copy in text mode or by C strings could
  // change or stop at. The loop may run past 2500, so the job is cut to that size afterwards.
  for (int i = 0; job.size() < 2500; ++i) {
    job += "%!PS line " + std::to_string(i) + "\r\n";
    job += '\0';
    job += '\x1a';
    job += static_cast<char>(0xff);
  }
  job.resize(2500);
  return job;
}

fs::path PrivateFolder(const fs::path& tmpdir) {
  // For the effective user id 1000 this is gridscribe-1000 below tmpdir.
  return tmpdir / ("gridscribe-" + std::to_string(geteuid()));
}

// An exit status keeps only the low eight bits, so -2 arrives as 256 - 2 = 254.
constexpr int kNoTempFolder = 254;  // -2
constexpr int kCannotCreate = 253;  // -3
constexpr int kNoSwitch = 252;      // -4

class JobcatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(scratch_.path().empty());
    tmpdir_ = scratch_.path() / "tmp";
    fs::create_directories(PrivateFolder(tmpdir_));
    // Replaces whatever rights the umask left. Rights for others make jobcatch refuse the folder,
    // as RefusedTemporaryFolderTouchesNothing checks.
    fs::permissions(PrivateFolder(tmpdir_), fs::perms::owner_all, fs::perm_options::replace);
    capture_ = PrivateFolder(tmpdir_) / "spoolcap.tmp";
  }
  int Run(const std::vector<std::string>& arguments, const std::string& input) {
    return RunJobcatch(arguments, input, tmpdir_, scratch_.path());
  }

  // tmpdir_ lies inside this folder and stdin.bin beside tmpdir_, so a run still gets its input
  // when a test turns tmpdir_ into a file.
  ScratchFolder scratch_;
  fs::path tmpdir_;
  fs::path capture_;
};

// Every run starts with an older, longer capture file in place: a success must replace
// it, not append to it; a refusal must leave it as it was.
TEST_F(JobcatchTest, CopiesInputOnlyWithTheSwitch) {
  // Longer than the 2500 bytes of the job: overwriting without cutting the file would leave 1500
  // of these behind.
  const std::string oldCapture(4000, 'o');
  const std::string job = PrintJob();
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string input;
    int exitCode;
  };
  // The switch counts anywhere inside one argument, in lower case only, and is not pieced together
  // from two.
  const std::vector<Case> cases = {
      {"binary job", {"-rtof"}, job, 0},
      {"switch inside a longer word", {"-rtofx"}, "abc", 0},
      {"switch inside another argument", {"port=a-rtof", "x"}, "abc", 0},
      {"empty input", {"-rtof"}, "", 0},
      {"very long command line", {std::string(100000, 'a'), "-rtof"}, job, 0},
      {"no arguments", {}, job, kNoSwitch},
      {"switch in other case", {"-RTOF"}, job, kNoSwitch},
      {"switch split over arguments", {"-rt", "of"}, job, kNoSwitch},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Put back for each case, since a successful run has replaced it.
    WriteFile(capture_, oldCapture);
    EXPECT_EQ(Run(c.arguments, c.input), c.exitCode);
    EXPECT_EQ(ReadFile(capture_), c.exitCode == 0 ? c.input : oldCapture);
  }
  // WriteFile keeps the mode of an existing file, so this still sees the mode from the last
  // successful run, although refused runs came after it.
  EXPECT_EQ(fs::status(capture_).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

// The capture file must take the place of the link itself, and the file the link points to must
// keep its contents.
TEST_F(JobcatchTest, PlantedLinkIsNotFollowed) {
  const fs::path target = scratch_.path() / "victim.txt";
  WriteFile(target, "keep me");
  fs::create_symlink(target, capture_);

  EXPECT_EQ(Run({"-rtof"}, "job"), 0);
  EXPECT_EQ(ReadFile(target), "keep me");
  EXPECT_FALSE(fs::is_symlink(capture_));
  EXPECT_EQ(ReadFile(capture_), "job");
}

// A folder in the way of the capture file gives an error code of its own and is left standing.
TEST_F(JobcatchTest, CaptureFileThatCannotBeCreated) {
  fs::create_directory(capture_);  // a folder of that name
  EXPECT_EQ(Run({"-rtof"}, "job"), kCannotCreate);
  EXPECT_TRUE(fs::is_directory(capture_));
}

TEST_F(JobcatchTest, RefusedTemporaryFolderTouchesNothing) {
  const fs::path target = scratch_.path() / "elsewhere";
  fs::create_directory(target);
  struct Case {
    const char* name;
    void (*prepare)(const fs::path& privateFolder, const fs::path& elsewhere);
  };
  const Case cases[] = {
      {"TMPDIR is a file",
       [](const fs::path& privateFolder, const fs::path&) {
         // The parent of the private folder is tmpdir_ itself, so a plain file now stands where
         // TMPDIR points.
         fs::remove_all(privateFolder.parent_path());
         WriteFile(privateFolder.parent_path(), "not a folder");
       }},
      {"private folder is a link",
       [](const fs::path& privateFolder, const fs::path& elsewhere) {
         fs::remove_all(privateFolder);
         fs::create_directory_symlink(elsewhere, privateFolder);
       }},
      {"private folder open to others",
       [](const fs::path& privateFolder, const fs::path&) {
         // Adds to the owner's rights: 0700 becomes 0705.
         fs::permissions(privateFolder, fs::perms::others_read | fs::perms::others_exec,
                         fs::perm_options::add);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts over because the case before may have left a file or a link here. remove_all removes
    // a link without touching its target.
    fs::remove_all(tmpdir_);
    fs::create_directories(PrivateFolder(tmpdir_));
    fs::permissions(PrivateFolder(tmpdir_), fs::perms::owner_all, fs::perm_options::replace);
    c.prepare(PrivateFolder(tmpdir_), target);
    EXPECT_EQ(Run({"-rtof"}, "job"), kNoTempFolder);
    // Catches a capture written through the link, which would land in this folder.
    EXPECT_TRUE(fs::is_empty(target));
  }
}

}  // namespace
