#pragma once
#include "convert/conversion_feedback.h"

#include <QHash>

#include <mutex>

// Lets several workers share one feedback: one call at a time reaches the wrapped
// feedback, and each workbook's phase is shown with that workbook's own position
// ("[3/20]"), whichever worker reports it.
class SerializedFeedback : public ConversionFeedback {
 public:
  explicit SerializedFeedback(ConversionFeedback& inner) : m_inner(inner) {}

  // The position shown with the phases of this workbook from now on.
  void SetPosition(const QString& workbookPath, const QString& position);

  platform::MessageAnswer Ask(const platform::MessageRequest& request) override;
  void ReportFailure(const QString& workbookPath, const QString& reason) override;
  void SetPhase(const QString& workbookPath, const QString& phase) override;
  void ShowAs(const QString& name, const QString& shown) override;
  void ReportNote(const QString& workbookPath, const QString& note) override;
  void SetProgress(int percent) override;
  void SetStatus(const QString& text) override;
  void OpenInDesktop(const QString& pathOrUrl) override;
  void ReportStartFailure(const QString& source, const QString& message) override;
  bool ConfirmReplace(const QString& pdfPath, QString& keptReason) override;
  void ReportPdfInUse(const QString& pdfPath) override;
  void ReportResult(const WorkbookResult& result) override;
  std::optional<QString> AskPassword(const QString& workbookPath, const QString& problem) override;
  const std::atomic<bool>* StopFlag() const override { return m_inner.StopFlag(); }

 private:
  ConversionFeedback& m_inner;
  std::mutex m_mutex;
  QHash<QString, QString> m_positions;
};
