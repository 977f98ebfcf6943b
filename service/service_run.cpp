#include "service/service_run.h"

#include "convert/conversion_settings.h"
#include "convert/office_slot.h"
#include "office/office_application.h"
#include "platform/process_memory.h"
#include "platform/stop_signals.h"
#include "platform/usable_cores.h"
#include "service/connection_queue.h"
#include "service/conversion_service.h"
#include "service/http_routes.h"
#include "service/office_pool.h"
#include "service/serve_arguments.h"
#include "service/service_metrics.h"
#include "settings/option_overrides.h"
#include "settings/options_store.h"

#include <httplib.h>

#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

constexpr int kExitBadArguments = 253;
constexpr int kExitCannotServe = 254;
// Each office takes a few hundred MB; past this a machine gains no speed.
constexpr int kMaxOffices = 8;
// Threads beyond offices and queue answer /health and /metrics while every office works;
// as many connections again may wait for a thread before the next is refused at once.
constexpr int kSpareThreads = 4;
constexpr std::chrono::milliseconds kStopPoll{100};
// The request threads share a few allocator arenas rather than one each (bench/SERVICE.md).
constexpr int kAllocatorArenas = 2;

void Say(const QString& line) {
  std::fprintf(stderr, "gridscribe serve: %s\n", line.toUtf8().constData());
}

// The user's options, then each --set of the service; "" or why not.
QString ReadOptions(const ServiceSettings& service, ConversionSettings& settings) {
  if (QString problem = LoadOptions(); !problem.isEmpty()) return problem;
  settings.options = g_optionParams;
  for (const QString& setting : service.settings) {
    if (QString problem = ApplyOptionSetting(setting, settings.options); !problem.isEmpty()) return problem;
  }
  settings.securityProblem = UnreadablePasswordProblem();
  return {};
}

bool Bind(httplib::Server& server, const ServiceSettings& service) {
  if (service.socketPath.isEmpty()) return server.bind_to_port(service.host.toStdString(), service.port);
  server.set_address_family(AF_UNIX);
  return server.bind_to_port(service.socketPath.toStdString(), 80);
}

QString Address(const ServiceSettings& service) {
  if (!service.socketPath.isEmpty()) return QStringLiteral("unix:") + service.socketPath;
  const QString host = service.host.contains(u':') ? u'[' + service.host + u']' : service.host;
  return QStringLiteral("http://%1:%2").arg(host).arg(service.port);
}

// Running conversions get the grace to finish; past it they are stopped as a stop request would.
void Drain(ConversionService& service, std::chrono::seconds grace) {
  const auto until = std::chrono::steady_clock::now() + grace;
  while (service.Running() > 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(kStopPoll);
  service.StopRunning();
}

int Serve(ServiceSettings service) {
  ConversionSettings settings;
  if (const QString problem = ReadOptions(service, settings); !problem.isEmpty()) {
    Say(problem);
    return kExitCannotServe;
  }
  if (service.offices <= 0) service.offices = std::clamp(platform::UsableCores(), 1, kMaxOffices);
  settings.officesAtOnce = service.offices;  // they share the memory
  platform::LimitAllocatorArenas(kAllocatorArenas);
  RemoveStaleSlotJobs();
  ConversionService::RemoveFilesOfEndedServices();
  office::OfficeApplication::PrepareRuntime();  // sets an environment variable: before any thread
  platform::CatchStopSignals();
  OfficePool pool(service.offices, service.queue, service.recycleAfter, settings);
  ServiceMetrics metrics;
  ConversionService conversions(service, settings, pool, metrics);
  httplib::Server server;
  const size_t threads = size_t(service.offices) + size_t(service.queue) + size_t(kSpareThreads);
  server.new_task_queue = [threads] { return new ConnectionQueue(threads, kSpareThreads); };
  InstallRoutes(server, service, conversions, pool, metrics);
  if (!Bind(server, service)) {
    Say(QStringLiteral("cannot listen on %1").arg(Address(service)));
    return kExitCannotServe;
  }
  pool.Start();
  std::thread listener([&server] { server.listen_after_bind(); });
  Say(QStringLiteral("listening on %1 with %2 offices").arg(Address(service)).arg(service.offices));
  const std::atomic<bool>* stop = platform::StopSignalFlag();
  while (!stop->load()) std::this_thread::sleep_for(kStopPoll);
  Say(QStringLiteral("stopping"));
  pool.Close();
  server.stop();
  Drain(conversions, service.stopGrace);
  listener.join();
  pool.Shutdown();
  if (!service.socketPath.isEmpty()) std::remove(service.socketPath.toLocal8Bit().constData());
  Say(QStringLiteral("stopped"));
  return 0;
}

}  // namespace

bool WantsService(const QStringList& arguments) {
  return arguments.size() > 1 && arguments[1] == QStringLiteral("serve");
}

int RunService(const QStringList& arguments) {
  const ServeArguments read = ReadServeArguments(arguments);
  if (read.help) {
    std::fputs(ServeHelp().toUtf8().constData(), stdout);
    return 0;
  }
  if (!read.error.isEmpty()) {
    std::fprintf(stderr, "gridscribe: %s\n", read.error.toUtf8().constData());
    return kExitBadArguments;
  }
  return Serve(read.settings);
}
