/*
 * Puts one mutex around the calls that reach the wrapped feedback and around the table of
 * positions, so workers on different threads take turns. Most methods lock and forward; SetPhase
 * and ShowAs also use the positions stored by SetPosition. The mutex is not recursive: the wrapped
 * feedback must not call a locking method of this object from inside a forwarded call, or the
 * thread would deadlock.
 */
#include "convert/serialized_feedback.h"

void SerializedFeedback::SetPosition(const QString& workbookPath, const QString& position) {
  std::lock_guard lock(m_mutex);
  m_positions.insert(workbookPath, position);
}

// The lock is held until the answer is there, so other workers' reports wait behind an open
// question.
platform::MessageAnswer SerializedFeedback::Ask(const platform::MessageRequest& request) {
  std::lock_guard lock(m_mutex);
  return m_inner.Ask(request);
}

void SerializedFeedback::ReportFailure(const QString& workbookPath, const QString& reason) {
  std::lock_guard lock(m_mutex);
  m_inner.ReportFailure(workbookPath, reason);
}

void SerializedFeedback::SetPhase(const QString& workbookPath, const QString& phase) {
  std::lock_guard lock(m_mutex);
  // Status and phase go out under one lock, so no other worker's position can slip in between. A
  // workbook without a position gets an empty status.
  m_inner.SetStatus(m_positions.value(workbookPath));
  m_inner.SetPhase(workbookPath, phase);
}

void SerializedFeedback::ReportNote(const QString& workbookPath, const QString& note) {
  std::lock_guard lock(m_mutex);
  m_inner.ReportNote(workbookPath, note);
}

// A stand-in takes the position of the workbook it stands for.
void SerializedFeedback::ShowAs(const QString& name, const QString& shown) {
  std::lock_guard lock(m_mutex);
  // Copies the position as it is now: if "[3/20]" belongs to shown, later phases of name carry
  // "[3/20]" too. A later SetPosition for shown does not reach name.
  if (m_positions.contains(shown)) m_positions[name] = m_positions.value(shown);
  m_inner.ShowAs(name, shown);
}

void SerializedFeedback::SetProgress(int percent) {
  std::lock_guard lock(m_mutex);
  m_inner.SetProgress(percent);
}

void SerializedFeedback::SetStatus(const QString& text) {
  std::lock_guard lock(m_mutex);
  m_inner.SetStatus(text);
}

void SerializedFeedback::OpenInDesktop(const QString& pathOrUrl) {
  std::lock_guard lock(m_mutex);
  m_inner.OpenInDesktop(pathOrUrl);
}

void SerializedFeedback::ReportStartFailure(const QString& source, const QString& message) {
  std::lock_guard lock(m_mutex);
  m_inner.ReportStartFailure(source, message);
}

bool SerializedFeedback::ConfirmReplace(const QString& pdfPath, QString& keptReason) {
  std::lock_guard lock(m_mutex);
  return m_inner.ConfirmReplace(pdfPath, keptReason);
}

void SerializedFeedback::ReportPdfInUse(const QString& pdfPath) {
  std::lock_guard lock(m_mutex);
  m_inner.ReportPdfInUse(pdfPath);
}

void SerializedFeedback::ReportResult(const WorkbookResult& result) {
  std::lock_guard lock(m_mutex);
  m_inner.ReportResult(result);
}

std::optional<QString> SerializedFeedback::AskPassword(const QString& workbookPath, const QString& problem) {
  std::lock_guard lock(m_mutex);
  return m_inner.AskPassword(workbookPath, problem);
}
