#pragma once
#include "convert/conversion_feedback.h"

#include <QString>

#include <atomic>
#include <mutex>

// One request's side of a conversion: nobody can answer a question, so the safe answer is
// taken and no password is asked for beyond the request's own; the first failure's reason
// is kept for the answer. Its stop flag ends the office's and the engine's work when the
// service stops past its grace.
class ServiceFeedback : public ConversionFeedback {
 public:
  platform::MessageAnswer Ask(const platform::MessageRequest& request) override;
  void ReportFailure(const QString& workbookPath, const QString& reason) override;
  void ReportStartFailure(const QString& source, const QString& message) override;
  bool ConfirmReplace(const QString& pdfPath, QString& keptReason) override;
  void ReportPdfInUse(const QString&) override {}
  const std::atomic<bool>* StopFlag() const override { return &m_stop; }

  void RequestStop() { m_stop = true; }
  QString FirstFailure() const;

 private:
  std::atomic<bool> m_stop{false};
  mutable std::mutex m_mutex;
  QString m_failure;
};
