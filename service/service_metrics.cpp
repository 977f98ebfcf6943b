/*
 * Keeps the service's metrics in one Prometheus registry and writes them out as text. The
 * constructor registers each family once and stores references into the registry, which stay valid
 * because m_registry lives as long as the object. Conversions and refusals are counted as they
 * happen, while the gauges and the restart counter change only in Text, from the snapshot passed
 * to it.
 */
#include "service/service_metrics.h"

#include <prometheus/counter.h>
#include <prometheus/family.h>
#include <prometheus/gauge.h>
#include <prometheus/histogram.h>
#include <prometheus/registry.h>
#include <prometheus/text_serializer.h>

#include <algorithm>
#include <sstream>

namespace {

// Returns the family, so that counters can be added later for each label value, or a single one
// without labels at once, as for m_restarts.
prometheus::Family<prometheus::Counter>& Counters(prometheus::Registry& registry, const char* name,
                                                  const char* help) {
  return prometheus::BuildCounter().Name(name).Help(help).Register(registry);
}

prometheus::Gauge& OneGauge(prometheus::Registry& registry, const char* name, const char* help) {
  return prometheus::BuildGauge().Name(name).Help(help).Register(registry).Add({});
}

// From a small workbook on a warm office to the longest bound a request may ask for.
const prometheus::Histogram::BucketBoundaries kDurationBuckets{0.5, 1,  2,  3,   5,   10,
                                                               20,  30, 60, 120, 300, 600};

}  // namespace

// Members are initialised in the order of their declaration, so m_registry has to stay declared
// before the references, whose initialisers use it.
ServiceMetrics::ServiceMetrics()
    : m_registry(std::make_shared<prometheus::Registry>()),
      m_conversions(
          Counters(*m_registry, "gridscribe_conversions_total", "Workbooks converted into a whole PDF")),
      m_failures(
          Counters(*m_registry, "gridscribe_conversion_failures_total", "Conversions that failed, by kind")),
      m_refusals(Counters(*m_registry, "gridscribe_requests_refused_total",
                          "Requests answered without converting, by reason")),
      m_durations(prometheus::BuildHistogram()
                      .Name("gridscribe_conversion_duration_seconds")
                      .Help("Time from taking an office to the answer, converted or failed")
                      .Register(*m_registry)
                      .Add({}, kDurationBuckets)),
      m_waiting(OneGauge(*m_registry, "gridscribe_queue_depth", "Requests waiting for an office")),
      m_busy(OneGauge(*m_registry, "gridscribe_conversions_running", "Offices converting now")),
      m_warm(OneGauge(*m_registry, "gridscribe_offices_warm", "Offices started and ready or converting")),
      m_restarts(Counters(*m_registry, "gridscribe_office_restarts_total",
                          "Offices renewed after a failure, a timeout or their share of conversions")
                     .Add({})),
      m_memory(OneGauge(*m_registry, "gridscribe_resident_memory_bytes",
                        "Resident memory of the service process")) {
  // Creates the counter without labels now, so a scrape before the first conversion shows it as 0.
  // Failures and refusals appear only once a kind or reason has been counted.
  m_conversions.Add({});
}

ServiceMetrics::~ServiceMetrics() = default;

void ServiceMetrics::CountConversion(ErrorKind kind, double seconds) {
  m_durations.Observe(seconds);
  if (kind == ErrorKind::kNone) {
    // Add returns the existing counter when the labels are the same, so this raises the one made
    // in the constructor.
    m_conversions.Add({}).Increment();
    return;
  }
  m_failures.Add({{"kind", ErrorKindName(kind).toStdString()}}).Increment();
}

void ServiceMetrics::CountRefusal(const QString& reason) {
  // Each new reason creates a time series that stays in the registry, so reasons should come from
  // a small fixed set and not contain request data.
  m_refusals.Add({{"reason", reason.toStdString()}}).Increment();
}

std::string ServiceMetrics::Text(const Snapshot& snapshot) {
  m_waiting.Set(snapshot.waiting);
  m_busy.Set(snapshot.busy);
  m_warm.Set(snapshot.warm);
  // A Prometheus counter can only rise, so just the difference is added: with 3 counted and 5 in
  // the snapshot, 2. A lower snapshot adds nothing, and the max below keeps the higher figure so
  // that no restart is counted twice.
  if (snapshot.restarts > m_restartsCounted)
    m_restarts.Increment(double(snapshot.restarts - m_restartsCounted));
  m_restartsCounted = std::max(m_restartsCounted, snapshot.restarts);
  m_memory.Set(double(snapshot.residentBytes));
  std::ostringstream text;
  // Collect copies the current values, so it has to come after the updates above.
  prometheus::TextSerializer().Serialize(text, m_registry->Collect());
  return text.str();
}
