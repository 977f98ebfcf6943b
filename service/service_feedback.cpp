/*
 * Answers a conversion's questions without a person and keeps the first failure's reason behind a
 * mutex, so that one thread may report while another reads.
 */
#include "service/service_feedback.h"

platform::MessageAnswer ServiceFeedback::Ask(const platform::MessageRequest& request) {
  return platform::SafeAnswer(request.buttons);
}

void ServiceFeedback::ReportFailure(const QString&, const QString& reason) {
  std::lock_guard lock(m_mutex);
  // Later reasons are dropped; an empty one leaves the place free for the next.
  if (m_failure.isEmpty()) m_failure = reason;
}

void ServiceFeedback::ReportStartFailure(const QString&, const QString& message) {
  ReportFailure(QString(), QStringLiteral("the spreadsheet application could not be started: ") + message);
}

// The service's PDFs are its own private files.
bool ServiceFeedback::ConfirmReplace(const QString&, QString&) {
  return true;
}

QString ServiceFeedback::FirstFailure() const {
  std::lock_guard lock(m_mutex);
  return m_failure;
}
