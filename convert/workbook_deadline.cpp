#include "convert/workbook_deadline.h"

#include "convert/conversion_feedback.h"
#include "convert/conversion_settings.h"
#include "convert/office_worker.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// How soon a stop request of the run reaches a bounded conversion.
constexpr std::chrono::milliseconds kStopPoll{20};

// The run's feedback, with a stop flag of the workbook's own: set when the run's flag is set
// or when the workbook's time is up. The office and the engine watch that flag, so the
// deadline ends them just as a stop request does. Failures reported after the deadline say
// that the time ran out.
class DeadlineFeedback : public ConversionFeedback {
 public:
  DeadlineFeedback(ConversionFeedback& inner, std::chrono::seconds limit)
      : m_inner(inner), m_limit(limit), m_watcher([this] { Watch(); }) {}
  ~DeadlineFeedback() override {
    {
      std::lock_guard lock(m_mutex);
      m_done = true;
    }
    m_wake.notify_all();
    m_watcher.join();
  }
  DeadlineFeedback(const DeadlineFeedback&) = delete;
  DeadlineFeedback& operator=(const DeadlineFeedback&) = delete;

  bool Expired() const { return m_expired.load(); }
  bool FailureReported() const { return m_reported.load(); }

  platform::MessageAnswer Ask(const platform::MessageRequest& request) override {
    return m_inner.Ask(request);
  }
  void ReportFailure(const QString& workbookPath, const QString& reason) override {
    m_reported = true;
    m_inner.ReportFailure(workbookPath, Expired() ? TimedOutReason(int(m_limit.count())) : reason);
  }
  // Everything else goes to the run's own feedback as it is.
  std::optional<QString> AskPassword(const QString& workbookPath, const QString& problem) override {
    return m_inner.AskPassword(workbookPath, problem);
  }
  void ReportStartFailure(const QString& source, const QString& message) override {
    m_inner.ReportStartFailure(source, message);
  }
  bool ConfirmReplace(const QString& pdfPath, QString& keptReason) override {
    return m_inner.ConfirmReplace(pdfPath, keptReason);
  }
  void ReportPdfInUse(const QString& pdfPath) override { m_inner.ReportPdfInUse(pdfPath); }
  void ReportResult(const WorkbookResult& result) override { m_inner.ReportResult(result); }
  void ReportPagesDone(const QString& workbookPath, int done, int total) override {
    m_inner.ReportPagesDone(workbookPath, done, total);
  }
  void SetPhase(const QString& workbookPath, const QString& phase) override {
    m_inner.SetPhase(workbookPath, phase);
  }
  void SetProgress(int percent) override { m_inner.SetProgress(percent); }
  void SetStatus(const QString& text) override { m_inner.SetStatus(text); }
  void OpenInDesktop(const QString& pathOrUrl) override { m_inner.OpenInDesktop(pathOrUrl); }
  const std::atomic<bool>* StopFlag() const override { return &m_stop; }

 private:
  void Watch() {
    const auto until = std::chrono::steady_clock::now() + m_limit;
    std::unique_lock lock(m_mutex);
    while (!m_done) {
      if (m_inner.StopRequested()) {
        m_stop = true;
      } else if (std::chrono::steady_clock::now() >= until) {
        m_expired = true;  // before the flag: whoever sees the stop sees why
        m_stop = true;
      }
      m_wake.wait_for(lock, kStopPoll);
    }
  }

  ConversionFeedback& m_inner;
  const std::chrono::seconds m_limit;
  std::atomic<bool> m_stop{false};
  std::atomic<bool> m_expired{false};
  std::atomic<bool> m_reported{false};
  std::mutex m_mutex;
  std::condition_variable m_wake;
  bool m_done = false;
  std::thread m_watcher;  // last: started once everything it reads is made
};

}  // namespace

QString TimedOutReason(int seconds) {
  return QStringLiteral("timed out after %1 s (--timeout); the office and the engine were ended")
      .arg(seconds);
}

bool ConvertWithinDeadline(const QString& workbookPath, OfficeWorker& worker,
                           const ConversionSettings& settings, ConversionFeedback& feedback,
                           const std::function<bool(ConversionFeedback&)>& convert, QString& timedOut) {
  if (settings.workbookTimeout.count() <= 0) return convert(feedback);
  DeadlineFeedback bounded(feedback, settings.workbookTimeout);
  const bool converted = convert(bounded);
  if (converted || !bounded.Expired()) return converted;
  timedOut = TimedOutReason(int(settings.workbookTimeout.count()));
  if (!bounded.FailureReported()) feedback.ReportFailure(workbookPath, timedOut);
  worker.Quit();  // an office stopped between calls may still run: the next workbook gets a fresh one
  return false;
}
