#include "convert/engine_run.h"

#include "convert/conversion_feedback.h"
#include "convert/conversion_settings.h"
#include "convert/page_progress.h"
#include "engine/distiller.h"
#include "engine/engine_api.h"
#include "engine/pdf_parts.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QStorageInfo>

#include <chrono>

namespace {

// This long without a new page counts as a hang.
constexpr std::chrono::minutes kEngineIdleLimit{10};

EngineRunBounds RunBounds(ConversionFeedback& feedback, PageProgress& progress) {
  return {QDeadlineTimer(kEngineIdleLimit), feedback.StopFlag(),
          std::chrono::milliseconds(kEngineIdleLimit).count(), [&progress] { progress.PageDone(); }};
}

PdfReader ReaderFor(const QString& jobPath) {
  return MapsGlyphsToSeveralCharacters(jobPath) ? PdfReader::Established : PdfReader::Newer;
}

// Why a run of the engine failed, from what it reported.
QString EngineFailure(const CAPI& api, const QString& pdfPath, ConversionFeedback& feedback) {
  QString reason = QStringLiteral("the PDF engine could not convert the printed pages");
  if (feedback.StopRequested()) return QStringLiteral("the conversion was stopped");
  if (api.WasInterrupted()) {
    reason += QStringLiteral(": it wrote nothing for %1 minutes").arg(kEngineIdleLimit.count());
  } else if (const QString error = api.FirstErrorLine(); !error.isEmpty()) {
    reason += QStringLiteral(" (") + error + u')';
  }
  return reason + DiskFullReason(pdfPath);
}

}  // namespace

bool DistilWithPreparedEngine(CAPI& engine, const QString& jobPath, const QString& pdfPath,
                              ConversionFeedback& feedback, PageProgress& progress, QString& reason) {
  if (FinishDistil(jobPath, engine, pdfPath, RunBounds(feedback, progress), ReaderFor(jobPath))) return true;
  reason = EngineFailure(engine, pdfPath, feedback);
  return false;
}

bool DistilWithOwnEngine(const QString& jobPath, const QString& pdfPath, const ConversionSettings& settings,
                         ConversionFeedback& feedback, PageProgress& progress, const EngineNotify& notify,
                         QString& reason) {
  CAPI api(notify);
  if (ConvertPsToPdf(jobPath, api, pdfPath, settings.options, notify, RunBounds(feedback, progress),
                     ReaderFor(jobPath)))
    return true;
  reason = EngineFailure(api, pdfPath, feedback);
  return false;
}

EngineNotify NotifyThrough(ConversionFeedback& feedback) {
  return [&feedback](const platform::MessageRequest& request) { feedback.Ask(request); };
}

QString DiskFullReason(const QString& path) {
  const QStorageInfo storage(QFileInfo(path).absolutePath());
  if (storage.isValid() && storage.bytesAvailable() == 0) return QStringLiteral(": the disk is full");
  return {};
}
