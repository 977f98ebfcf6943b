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

// Pages are told to the progress, when there is one.
EngineRunBounds RunBounds(ConversionFeedback& feedback, PageProgress* progress) {
  EngineRunBounds bounds{QDeadlineTimer(kEngineIdleLimit), feedback.StopFlag(),
                         std::chrono::milliseconds(kEngineIdleLimit).count()};
  if (progress) bounds.onPage = [progress] { progress->PageDone(); };
  return bounds;
}

// How a job is read. The engine's newer reader is about twice as fast as the established
// one, but it garbles the text of a glyph that stands for several UTF-16 units (ligatures
// such as "ti" or "ffi"); those texts are put back into the PDF from the job afterwards. A
// protected PDF cannot be mended afterwards: such a job is read the established way.
PdfReader ReaderFor(const PrintedGlyphTexts& texts, const ConversionSettings& settings) {
  if (texts.Longest() < 0) return PdfReader::Established;
  if (texts.Longest() > 1 && settings.options.bUseSecurity) return PdfReader::Established;
  return PdfReader::Newer;
}

// True when the texts of the PDF distilled with that reader are right, mended where needed.
bool TextsRight(const PrintedGlyphTexts& texts, PdfReader reader, const QString& pdfPath) {
  return reader == PdfReader::Established || texts.Longest() <= 1 || texts.RestoreInto(pdfPath);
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

// One run with an engine binding of its own, unloaded again before it returns.
bool DistilOnce(const QString& jobPath, const QString& pdfPath, const ConversionSettings& settings,
                ConversionFeedback& feedback, PageProgress* progress, const EngineNotify& notify,
                PdfReader reader, QString& reason) {
  CAPI api(notify);
  if (ConvertPsToPdf(jobPath, api, pdfPath, settings.options, notify, RunBounds(feedback, progress), reader))
    return true;
  reason = EngineFailure(api, pdfPath, feedback);
  return false;
}

// The texts could not be mended (an engine that does not garble them as expected): the job is
// read again the established way, without telling its pages a second time.
bool DistilAgain(const QString& jobPath, const QString& pdfPath, const ConversionSettings& settings,
                 ConversionFeedback& feedback, QString& reason) {
  return DistilOnce(jobPath, pdfPath, settings, feedback, nullptr, EngineNotify(), PdfReader::Established,
                    reason);
}

}  // namespace

bool DistilWithPreparedEngine(CAPI& engine, const QString& jobPath, const QString& pdfPath,
                              const ConversionSettings& settings, ConversionFeedback& feedback,
                              PageProgress& progress, QString& reason) {
  const PrintedGlyphTexts texts(jobPath);
  const PdfReader reader = ReaderFor(texts, settings);
  if (!FinishDistil(jobPath, engine, pdfPath, RunBounds(feedback, &progress), reader)) {
    reason = EngineFailure(engine, pdfPath, feedback);
    return false;
  }
  return TextsRight(texts, reader, pdfPath) || DistilAgain(jobPath, pdfPath, settings, feedback, reason);
}

bool DistilWithOwnEngine(const QString& jobPath, const QString& pdfPath, const ConversionSettings& settings,
                         ConversionFeedback& feedback, PageProgress& progress, const EngineNotify& notify,
                         QString& reason) {
  const PrintedGlyphTexts texts(jobPath);
  const PdfReader reader = ReaderFor(texts, settings);
  if (!DistilOnce(jobPath, pdfPath, settings, feedback, &progress, notify, reader, reason)) return false;
  return TextsRight(texts, reader, pdfPath) || DistilAgain(jobPath, pdfPath, settings, feedback, reason);
}

EngineNotify NotifyThrough(ConversionFeedback& feedback) {
  return [&feedback](const platform::MessageRequest& request) { feedback.Ask(request); };
}

QString DiskFullReason(const QString& path) {
  const QStorageInfo storage(QFileInfo(path).absolutePath());
  if (storage.isValid() && storage.bytesAvailable() == 0) return QStringLiteral(": the disk is full");
  return {};
}
