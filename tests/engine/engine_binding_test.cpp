#include "engine/distil_programs.h"
#include "engine/distiller.h"
#include "engine/distiller_args.h"
#include "engine/engine_handle.h"
#include "engine/engine_library.h"
#include "platform/folders.h"
#include "platform/message_request.h"
#include "settings/options_store.h"
#include "tests/engine/engine_fixture.h"
#include "tests/settings/qstring_printer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

class EngineBindingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetOptions();
    m_input = m_home.WriteFile(QStringLiteral("work/page.ps"), OnePagePostScript());
    m_output = m_home.Path(QStringLiteral("work/page.pdf"));
  }

  TempHome m_home;
  MessageRecorder m_recorder;
  QString m_input;
  QString m_output;
};

// Holds the fake engine loaded for the test's whole life, so its call log survives
// the EngineHandle's own load and unload.
class FakeEngine {
 public:
  explicit FakeEngine(const char* path) : m_handle(dlopen(path, RTLD_NOW | RTLD_LOCAL)) {}
  ~FakeEngine() {
    if (m_handle) dlclose(m_handle);
  }
  std::string Log() const {
    using LogFunction = const char* (*)();
    auto log = reinterpret_cast<LogFunction>(dlsym(m_handle, "fake_engine_log"));
    return log ? log() : "<no log>";
  }
  bool Exports(const char* name) const { return dlsym(m_handle, name) != nullptr; }

 private:
  void* m_handle;
};

// The list is still built, so the security warning is still given.
TEST_F(EngineBindingTest, NoEngineFoundIsReportedOnceAndNothingRuns) {
  g_optionParams.useSecurity = 1;
  {
    EngineHandle api(m_recorder.Notify());
    EXPECT_FALSE(api.IsLoaded());
    EXPECT_FALSE(api.IsBound());
    EXPECT_FALSE(ConvertPsToPdf(m_input, api, m_output, g_optionParams, m_recorder.Notify()));
  }
  EXPECT_FALSE(QFileInfo::exists(m_output));
  ASSERT_EQ(m_recorder.messages.size(), 2u);
  EXPECT_EQ(m_recorder.messages[1].caption, "Gridscribe Pro");
  EXPECT_EQ(m_recorder.messages[0].caption, "gridscribe");
  EXPECT_EQ(m_recorder.messages[0].text, "LoadModule failed.");
  EXPECT_EQ(m_recorder.messages[0].buttons, platform::MessageButtons::Ok);
  EXPECT_EQ(m_recorder.messages[0].icon, platform::MessageIcon::Exclamation);
}

TEST_F(EngineBindingTest, LibraryWithoutAnEntryPointItCallsMakesNoInstanceAndNoCall) {
  FakeEngine fake(FAKE_ENGINE_INCOMPLETE);
  InstallEngine(m_home, QStringLiteral(FAKE_ENGINE_INCOMPLETE));
  const QString log = m_home.Path(QStringLiteral("work/fake.log"));
  qputenv("FAKE_ENGINE_LOG", QFile::encodeName(log));
  {
    const EngineLibrary library;  // as the engine program binds it
    EXPECT_TRUE(library.IsLoaded());
    EXPECT_NE(library.EntryPoints().runString, nullptr);  // resolved in order up to the missing name
    EXPECT_EQ(library.EntryPoints().runFile, nullptr);
    EXPECT_EQ(library.EntryPoints().exit, nullptr);
    EXPECT_FALSE(library.IsBound());
  }
  {
    EngineHandle api(m_recorder.Notify());
    EXPECT_TRUE(api.IsLoaded());
    EXPECT_FALSE(api.IsBound());
    EXPECT_FALSE(ConvertPsToPdf(m_input, api, m_output, g_optionParams, m_recorder.Notify()));
  }
  qunsetenv("FAKE_ENGINE_LOG");
  EXPECT_FALSE(QFileInfo::exists(log));  // the program called nothing
  EXPECT_EQ(fake.Log(), "");
  EXPECT_FALSE(QFileInfo::exists(m_output));
  EXPECT_TRUE(m_recorder.messages.empty());
}

// Names the engine program never calls are not asked for: a library without them is used,
// and a job runs through it.
TEST_F(EngineBindingTest, LibraryWithoutUncalledNamesIsUsed) {
  FakeEngine fake(FAKE_ENGINE_UNCALLED_MISSING);
  ASSERT_FALSE(fake.Exports("gsapi_set_display_callback"));
  InstallEngine(m_home, QStringLiteral(FAKE_ENGINE_UNCALLED_MISSING));
  const QString log = m_home.Path(QStringLiteral("work/fake.log"));
  qputenv("FAKE_ENGINE_LOG", QFile::encodeName(log));
  {
    const EngineLibrary library;
    EXPECT_TRUE(library.IsBound());
  }
  {
    EngineHandle api(m_recorder.Notify());
    EXPECT_TRUE(api.IsBound());
    ConvertPsToPdf(m_input, api, m_output, g_optionParams, m_recorder.Notify());  // the fake writes no PDF
  }
  qunsetenv("FAKE_ENGINE_LOG");
  QFile file(log);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().contains("run_file"));
}

// Output callbacks refused: the engine would write to our own descriptors, so the run's
// instance is deleted again without running anything.
TEST_F(EngineBindingTest, RefusedCallbacksMeanNoRun) {
  FakeEngine fake(FAKE_ENGINE_STDIO_REFUSED);
  InstallEngine(m_home, QStringLiteral(FAKE_ENGINE_STDIO_REFUSED));
  const QString log = m_home.Path(QStringLiteral("work/fake.log"));
  qputenv("FAKE_ENGINE_LOG", QFile::encodeName(log));
  {
    EngineHandle api(m_recorder.Notify());
    EXPECT_TRUE(api.IsBound());
    EXPECT_FALSE(ConvertPsToPdf(m_input, api, m_output, g_optionParams, m_recorder.Notify()));
  }
  qunsetenv("FAKE_ENGINE_LOG");
  QFile file(log);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), "new_instance set_stdio delete_instance ");
  EXPECT_EQ(fake.Log(), "");  // nothing ran in this process
  EXPECT_FALSE(QFileInfo::exists(m_output));
}

// The library is never loaded into this process: the engine program loads it.
bool EngineLoadedHere() {
  void* loaded = dlopen(TEST_ENGINE_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
  if (loaded) dlclose(loaded);
  return loaded != nullptr;
}

// A process that is gone, or only waits to be reaped by whoever adopted it.
bool ProcessGone(qint64 pid, int waitMs = 5000) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < waitMs) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return true;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0 || text.mid(close + 2, 1) == "Z") return true;
    QThread::msleep(10);
  }
  return false;
}

// The engine's temporary files and the programs' scratch folders.
QStringList Leftovers(const TempHome& home) {
  QStringList found = QDir(home.Path(QStringLiteral("tmp"))).entryList({QStringLiteral("gs_*")}, QDir::Files);
  const QString privateFolder = platform::TempFolder();
  if (!privateFolder.isEmpty()) {
    for (const QString& name : QDir(privateFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
      found << privateFolder + name;
  }
  return found;
}

// Each run makes its instance in a process of its own: two conversions may go on at once,
// and this process never holds an instance.
TEST_F(EngineBindingTest, TwoEnginesRunSideBySide) {
  InstallEngine(m_home, QStringLiteral(TEST_ENGINE_LIBRARY));
  const QString outputs[] = {m_home.Path(QStringLiteral("work/a.pdf")),
                             m_home.Path(QStringLiteral("work/b.pdf"))};
  bool converted[] = {false, false};
  std::vector<std::thread> runs;
  for (int i = 0; i < 2; ++i) {
    runs.emplace_back([&, i] {
      EngineHandle api;
      converted[i] = ConvertPsToPdf(m_input, api, outputs[i], g_optionParams, {});
    });
  }
  for (std::thread& run : runs) run.join();
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(converted[i]) << i;
    EXPECT_GT(QFileInfo(outputs[i]).size(), 0) << i;
  }
  EXPECT_TRUE(m_recorder.messages.empty());
}

// A worker's program serves its jobs one after another, a failed one among them; it ends
// with the worker's programs, and neither the engine's temporary files nor the program's
// scratch folder stay behind.
TEST_F(EngineBindingTest, OneProgramServesJobsInTurnAndLeavesNoFiles) {
  InstallEngine(m_home, QStringLiteral(TEST_ENGINE_LIBRARY));
  const QString broken = m_home.WriteFile(QStringLiteral("work/broken.ps"), "%!PS\nnosuchoperator\n");
  qint64 pid = -1;
  {
    DistilPrograms programs;
    const struct {
      const QString& input;
      bool converts;
    } jobs[] = {{m_input, true}, {broken, false}, {m_input, true}};
    for (const auto& job : jobs) {
      SCOPED_TRACE(job.input.toStdString());
      EngineHandle api(programs, m_recorder.Notify());
      ASSERT_TRUE(api.IsBound());
      EXPECT_EQ(api.DllPath(), TEST_ENGINE_LIBRARY);
      EXPECT_TRUE(api.LibPath().isEmpty());
      if (pid < 0) pid = api.ProgramPid();
      EXPECT_EQ(api.ProgramPid(), pid);  // the same program, started once
      EXPECT_EQ(ConvertPsToPdf(job.input, api, m_output, g_optionParams, m_recorder.Notify()), job.converts);
      EXPECT_EQ(QFileInfo(m_output).size() > 0, job.converts);
      EXPECT_TRUE(QDir(api.ScratchFolder()).entryList(QDir::Files).isEmpty());
    }
    EXPECT_FALSE(EngineLoadedHere());
  }
  EXPECT_TRUE(ProcessGone(pid));
  EXPECT_EQ(Leftovers(m_home), QStringList());
  EXPECT_TRUE(m_recorder.messages.empty());
}

// A stop request kills the program at once; the next job of the worker gets a new one. A
// program that is gone when it is given its go (writing to it fails) is a failed run, never
// the end of this process.
TEST_F(EngineBindingTest, StopKillsTheProgramAndTheNextJobGetsAnother) {
  InstallEngine(m_home, QStringLiteral(TEST_ENGINE_LIBRARY));
  const QString endless = m_home.WriteFile(QStringLiteral("work/endless.ps"), "%!PS\n{ 1 pop } loop\n");
  DistilPrograms programs;
  qint64 killed = -1;
  {
    std::atomic<bool> stop{false};
    std::thread stopper([&stop] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      stop = true;
    });
    EngineHandle api(programs);
    killed = api.ProgramPid();
    EXPECT_FALSE(
        ConvertPsToPdf(endless, api, m_output, g_optionParams, {}, {QDeadlineTimer::Forever, &stop}));
    stopper.join();
    EXPECT_TRUE(api.WasInterrupted());
    EXPECT_TRUE(ProcessGone(killed));
  }
  {
    EngineHandle api(programs);
    EXPECT_NE(api.ProgramPid(), killed);
    DistillerArgs args;
    BuildDistillerArgs(m_input, m_output, api.LibPath(), g_optionParams, args);
    ASSERT_TRUE(api.PrepareRun(args));
    kill(static_cast<pid_t>(api.ProgramPid()), SIGKILL);
    EXPECT_TRUE(ProcessGone(api.ProgramPid()));
    EXPECT_NE(api.FinishRun(), 0);
    EXPECT_FALSE(api.WasInterrupted());
    EXPECT_FALSE(api.FirstErrorLine().isEmpty());
  }
  EngineHandle api(programs);
  EXPECT_TRUE(ConvertPsToPdf(m_input, api, m_output, g_optionParams));
  EXPECT_TRUE(Leftovers(m_home).filter(QStringLiteral("gs_")).isEmpty());
}

// The program never outlives the converter, however the converter ends: here a converter
// (a child of the test) is killed while its engine runs an endless job.
TEST_F(EngineBindingTest, TheProgramEndsWithItsConverter) {
  InstallEngine(m_home, QStringLiteral(TEST_ENGINE_LIBRARY));
  const QString endless = m_home.WriteFile(QStringLiteral("work/endless.ps"), "%!PS\n{ 1 pop } loop\n");
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  const pid_t converter = fork();
  ASSERT_GE(converter, 0);
  if (converter == 0) {
    close(report[0]);
    EngineHandle api;
    DistillerArgs args;
    BuildDistillerArgs(endless, m_output, api.LibPath(), g_optionParams, args);
    const qint64 program = api.PrepareRun(args) ? api.ProgramPid() : -1;
    [[maybe_unused]] const ssize_t written = write(report[1], &program, sizeof program);
    api.FinishRun();  // never ends by itself
    _exit(0);
  }
  close(report[1]);
  qint64 program = -1;
  ASSERT_EQ(read(report[0], &program, sizeof program), static_cast<ssize_t>(sizeof program));
  close(report[0]);
  ASSERT_GT(program, 0);
  QThread::msleep(200);  // the job runs
  kill(converter, SIGKILL);
  waitpid(converter, nullptr, 0);
  EXPECT_TRUE(ProcessGone(program));
  EXPECT_EQ(Leftovers(m_home), QStringList());
}

// A job that never ends (an endless loop) is ended by a stop request or by its deadline;
// the engine's own error text is kept for a job that fails.
TEST_F(EngineBindingTest, RunsEndOnStopOrDeadlineAndKeepTheEngineError) {
  InstallEngine(m_home, QStringLiteral(TEST_ENGINE_LIBRARY));
  const QString endless = m_home.WriteFile(QStringLiteral("work/endless.ps"), "%!PS\n{ 1 pop } loop\n");
  {
    std::atomic<bool> stop{false};
    std::thread stopper([&stop] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      stop = true;
    });
    EngineHandle api;
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(
        ConvertPsToPdf(endless, api, m_output, g_optionParams, {}, {QDeadlineTimer::Forever, &stop}));
    stopper.join();
    EXPECT_TRUE(api.WasInterrupted());
    EXPECT_LT(timer.elapsed(), 5000);  // it ended at all: the job alone never would
  }
  {
    EngineHandle api;
    EXPECT_FALSE(ConvertPsToPdf(endless, api, m_output, g_optionParams, {}, {QDeadlineTimer(300), nullptr}));
    EXPECT_TRUE(api.WasInterrupted());
  }
  EXPECT_FALSE(QFileInfo::exists(m_output));
  const QString broken = m_home.WriteFile(QStringLiteral("work/broken.ps"), "%!PS\nnosuchoperator\n");
  EngineHandle api;
  EXPECT_FALSE(ConvertPsToPdf(broken, api, m_output, g_optionParams));
  EXPECT_FALSE(api.WasInterrupted());
  EXPECT_TRUE(api.FirstErrorLine().contains(QStringLiteral("undefined")))
      << api.FirstErrorLine().toStdString();
}

}  // namespace
