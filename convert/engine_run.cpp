#include "convert/engine_run.h"

#include "engine/distil_programs.h"

#include "convert/conversion_feedback.h"
#include "convert/conversion_settings.h"
#include "convert/page_progress.h"
#include "engine/distiller.h"
#include "engine/engine_handle.h"
#include "engine/pdf_parts.h"
#include "platform/durable_file.h"

#include <QDeadlineTimer>
#include <QFileInfo>

#include <chrono>

namespace {

// This long without a new page counts as a hang.
constexpr std::chrono::minutes kEngineIdleLimit{10};

// Pages are told to the progress, when there is one.
EngineRunBounds RunBounds(ConversionFeedback& feedback, PageProgress* progress,
                          const std::atomic<bool>* cancel = nullptr) {
  EngineRunBounds bounds{QDeadlineTimer(kEngineIdleLimit), feedback.StopFlag(),
                         std::chrono::milliseconds(kEngineIdleLimit).count()};
  if (progress) bounds.onPage = [progress] { progress->PageDone(); };
  bounds.cancel = cancel;
  return bounds;
}

// How a job is read (see PrintedGlyphTexts::ReaderFor): a protected PDF cannot be mended.
PdfReader ReaderFor(const PrintedGlyphTexts& texts, const ConversionSettings& settings) {
  return texts.ReaderFor(settings.options.useSecurity != 0);
}

// Why a run of the engine failed, from what it reported.
QString EngineFailure(const EngineHandle& api, const QString& pdfPath, ConversionFeedback& feedback) {
  QString reason = QStringLiteral("the PDF engine could not convert the printed pages");
  if (feedback.StopRequested()) return QStringLiteral("the conversion was stopped");
  if (api.WasInterrupted()) {
    reason += QStringLiteral(": it wrote nothing for %1 minutes").arg(kEngineIdleLimit.count());
  } else if (!api.OutputProblem().isEmpty()) {
    return reason + QStringLiteral(": ") + api.OutputProblem();
  } else if (const QString error = api.FirstErrorLine(); !error.isEmpty()) {
    reason += QStringLiteral(" (") + error + u')';
  }
  return reason + DiskFullReason(pdfPath);
}

// The parts of one run over a whole job.
struct RunRequest {
  const QString& jobPath;
  const QString& pdfPath;
  const ConversionSettings& settings;
  ConversionFeedback& feedback;
  DistilPrograms& programs;
  const std::atomic<bool>* cancel = nullptr;
};

// One run in a run of its own, with one of the worker's programs.
bool DistilOnce(const RunRequest& run, PageProgress* progress, const EngineNotify& notify, PdfReader reader,
                QString& reason) {
  EngineHandle api(run.programs, notify);
  if (ConvertPsToPdf(run.jobPath, api, run.pdfPath, run.settings.options, notify,
                     RunBounds(run.feedback, progress, run.cancel), reader))
    return true;
  reason = EngineFailure(api, run.pdfPath, run.feedback);
  return false;
}

// True when the texts are right, mended where needed. When they cannot be mended (an engine
// that does not garble them as expected) the job is read again the established way, without
// telling its pages a second time; a mended PDF that cannot be written fails with the reason.
bool MakeTextsRight(const PrintedGlyphTexts& texts, PdfReader reader, const RunRequest& run,
                    QString& reason) {
  QString writeError;
  if (texts.TextsRight(reader, run.pdfPath, writeError)) return true;
  if (!writeError.isEmpty()) {
    reason = QStringLiteral("the PDF could not be written: ") + writeError;
    return false;
  }
  // Once in a while the engine writes a font without its text (drawn as pictures): the run
  // is made again in a freshly started engine program, and a PDF whose text still cannot be
  // read is never passed for a good one.
  run.programs.EndWaiting();
  if (!DistilOnce(run, nullptr, EngineNotify(), PdfReader::Established, reason)) return false;
  if (!texts.LostTexts(run.pdfPath)) return true;
  reason = QStringLiteral("the PDF engine lost the text of the printed fonts");
  return false;
}

}  // namespace

bool DistilWithPreparedEngine(EngineHandle& engine, const QString& jobPath, const QString& pdfPath,
                              const ConversionSettings& settings, ConversionFeedback& feedback,
                              PageProgress& progress, QString& reason) {
  const PrintedGlyphTexts texts(jobPath);
  const PdfReader reader = ReaderFor(texts, settings);
  if (!FinishDistil(jobPath, engine, pdfPath, RunBounds(feedback, &progress), reader)) {
    reason = EngineFailure(engine, pdfPath, feedback);
    return false;
  }
  return MakeTextsRight(texts, reader, {jobPath, pdfPath, settings, feedback, engine.Programs()}, reason);
}

bool DistilWithOwnEngine(const QString& jobPath, const QString& pdfPath, const ConversionSettings& settings,
                         ConversionFeedback& feedback, PageProgress& progress, const EngineNotify& notify,
                         DistilPrograms& programs, QString& reason, const std::atomic<bool>* cancel) {
  const PrintedGlyphTexts texts(jobPath);
  const PdfReader reader = ReaderFor(texts, settings);
  const RunRequest run{jobPath, pdfPath, settings, feedback, programs, cancel};
  return DistilOnce(run, &progress, notify, reader, reason) && MakeTextsRight(texts, reader, run, reason);
}

EngineNotify NotifyThrough(ConversionFeedback& feedback) {
  return [&feedback](const platform::MessageRequest& request) { feedback.Ask(request); };
}

QString DiskFullReason(const QString& path) {
  if (platform::HasNoRoomLeft(QFileInfo(path).absolutePath())) return QStringLiteral(": the disk is full");
  return {};
}
