#include "engine/distiller.h"
#include "engine/engine_api.h"
#include "platform/message_request.h"
#include "settings/options_store.h"
#include "tests/engine/engine_fixture.h"
#include "tests/settings/qstring_printer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <dlfcn.h>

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
// the CAPI's own load and unload.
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

 private:
  void* m_handle;
};

// The list is still built, so the security warning is still given.
TEST_F(EngineBindingTest, NoEngineFoundIsReportedOnceAndNothingRuns) {
  g_optionParams.bUseSecurity = 1;
  {
    CAPI api(m_recorder.Notify());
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

TEST_F(EngineBindingTest, LibraryWithoutTheWholeApiMakesNoInstanceAndNoCall) {
  FakeEngine fake(FAKE_ENGINE_INCOMPLETE);
  InstallEngine(m_home, QStringLiteral(FAKE_ENGINE_INCOMPLETE));
  {
    CAPI api(m_recorder.Notify());
    EXPECT_TRUE(api.IsLoaded());
    EXPECT_NE(api.EntryPoints().m_pfnRunString, nullptr);  // resolved in order up to the missing name
    EXPECT_EQ(api.EntryPoints().m_pfnRunFile, nullptr);
    EXPECT_EQ(api.EntryPoints().m_pfnExit, nullptr);
    EXPECT_FALSE(api.IsBound());
    EXPECT_FALSE(ConvertPsToPdf(m_input, api, m_output, g_optionParams, m_recorder.Notify()));
  }
  EXPECT_EQ(fake.Log(), "");
  EXPECT_FALSE(QFileInfo::exists(m_output));
  EXPECT_TRUE(m_recorder.messages.empty());
  EXPECT_FALSE(g_bEngineInstance);
}

// Output callbacks refused: the engine would write to our own descriptors, so the run's
// instance is deleted again without running anything.
TEST_F(EngineBindingTest, RefusedCallbacksMeanNoRun) {
  FakeEngine fake(FAKE_ENGINE_STDIO_REFUSED);
  InstallEngine(m_home, QStringLiteral(FAKE_ENGINE_STDIO_REFUSED));
  const QString log = m_home.Path(QStringLiteral("work/fake.log"));
  qputenv("FAKE_ENGINE_LOG", QFile::encodeName(log));
  {
    CAPI api(m_recorder.Notify());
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
      CAPI api;
      converted[i] = ConvertPsToPdf(m_input, api, outputs[i], g_optionParams, {});
    });
  }
  for (std::thread& run : runs) run.join();
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(converted[i]) << i;
    EXPECT_GT(QFileInfo(outputs[i]).size(), 0) << i;
  }
  EXPECT_FALSE(g_bEngineInstance);
  EXPECT_TRUE(m_recorder.messages.empty());
}

TEST_F(EngineBindingTest, ConversionsInARowEachLoadBindAndUnload) {
  InstallEngine(m_home, QStringLiteral(TEST_ENGINE_LIBRARY));
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    {
      CAPI api(m_recorder.Notify());
      ASSERT_TRUE(api.IsBound());
      EXPECT_EQ(api.DllPath(), TEST_ENGINE_LIBRARY);
      EXPECT_TRUE(api.LibPath().isEmpty());
      EXPECT_TRUE(ConvertPsToPdf(m_input, api, m_output, g_optionParams, m_recorder.Notify()));
    }
    EXPECT_FALSE(g_bEngineInstance);
    EXPECT_GT(QFileInfo(m_output).size(), 0);
    void* stillLoaded = dlopen(TEST_ENGINE_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
    EXPECT_EQ(stillLoaded, nullptr);
    if (stillLoaded) dlclose(stillLoaded);
  }
  EXPECT_TRUE(m_recorder.messages.empty());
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
    CAPI api;
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(
        ConvertPsToPdf(endless, api, m_output, g_optionParams, {}, {QDeadlineTimer::Forever, &stop}));
    stopper.join();
    EXPECT_TRUE(api.WasInterrupted());
    EXPECT_LT(timer.elapsed(), 5000);  // it ended at all: the job alone never would
  }
  {
    CAPI api;
    EXPECT_FALSE(ConvertPsToPdf(endless, api, m_output, g_optionParams, {}, {QDeadlineTimer(300), nullptr}));
    EXPECT_TRUE(api.WasInterrupted());
  }
  EXPECT_FALSE(QFileInfo::exists(m_output));
  const QString broken = m_home.WriteFile(QStringLiteral("work/broken.ps"), "%!PS\nnosuchoperator\n");
  CAPI api;
  EXPECT_FALSE(ConvertPsToPdf(broken, api, m_output, g_optionParams));
  EXPECT_FALSE(api.WasInterrupted());
  EXPECT_TRUE(api.FirstErrorLine().contains(QStringLiteral("undefined")))
      << api.FirstErrorLine().toStdString();
}

}  // namespace
