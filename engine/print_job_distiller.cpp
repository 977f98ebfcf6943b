#include "engine/print_job_distiller.h"

#include "engine/distil_programs.h"
#include "engine/distiller.h"
#include "engine/engine_handle.h"
#include "engine/grey_pictures.h"
#include "engine/picture_stand_ins.h"
#include "platform/durable_file.h"
#include "settings/option_params.h"

#include <QFileInfo>

#include <chrono>

namespace {

// This long without a new page counts as a hang.
constexpr std::chrono::minutes kEngineIdleLimit{10};

}  // namespace

PrintJobDistiller::PrintJobDistiller(DistilPrograms& programs, const QString& jobPath, const QString& pdfPath,
                                     const OptionParams& options, DistilHooks hooks)
    : m_programs(programs),
      m_jobPath(jobPath),
      m_pdfPath(pdfPath),
      m_options(options),
      m_hooks(std::move(hooks)) {}

PrintJobDistiller::~PrintJobDistiller() = default;

void PrintJobDistiller::StartEarly() {
  m_early = std::make_unique<EngineHandle>(m_programs, m_hooks.notify);
  PrepareDistil(m_jobPath, *m_early, m_pdfPath, m_options, m_hooks.notify, true);
}

void PrintJobDistiller::Cancel() {
  if (m_early) m_early->CancelRun();
}

bool PrintJobDistiller::Distil(QString& reason) {
  // The office prints grey pictures with transparency in colour; they are turned back where
  // the colours are kept as printed. A colour model asked for converts every picture anyway.
  if (m_options.colorModel == 0) MakeGreyPicturesGrey(m_jobPath);
  const PrintedGlyphTexts texts(m_jobPath);
  // A protected PDF cannot be mended afterwards: such a job is read the established way.
  const PdfReader reader = texts.ReaderFor(m_options.useSecurity != 0);
  if (PictureStandIns::Allowed(m_options)) m_standIns.PutInto(m_jobPath);
  if (m_early) {
    const std::unique_ptr<EngineHandle> engine = std::move(m_early);
    if (!FinishDistil(m_jobPath, *engine, m_pdfPath, Bounds(true), reader)) {
      reason = Failure(*engine);
      return false;
    }
  } else if (!RunInOwnProgram(reader, true, reason)) {
    return false;
  }
  if (!PutPicturesBack(reader, reason)) return false;
  return MakeTextsRight(texts, reader, reason);
}

// The pictures the stand-ins stood for go back into the PDF; when they cannot, the job is
// distilled again as it was printed.
bool PrintJobDistiller::PutPicturesBack(PdfReader reader, QString& reason) {
  if (!m_standIns.InJob()) return true;
  QString unused;
  if (m_standIns.PutPicturesBack(m_pdfPath, m_options, unused)) return true;
  return RunInOwnProgram(reader, false, reason);
}

// Pages are told only when asked: a second run of the same job must not count them again.
EngineRunBounds PrintJobDistiller::Bounds(bool tellPages) const {
  EngineRunBounds bounds{QDeadlineTimer(kEngineIdleLimit), m_hooks.stop,
                         std::chrono::milliseconds(kEngineIdleLimit).count()};
  if (tellPages) bounds.onPage = m_hooks.onPage;
  bounds.cancel = m_hooks.cancel;
  return bounds;
}

bool PrintJobDistiller::RunInOwnProgram(PdfReader reader, bool tellPages, QString& reason) {
  // A job run again is run as the office printed it.
  if (!m_standIns.RestoreJob()) {
    reason = QStringLiteral("the print job could not be written again") + DiskFullReason(m_jobPath);
    return false;
  }
  // A second run of the same job tells neither its pages nor the engine's notices again.
  const EngineNotify notify = tellPages ? m_hooks.notify : EngineNotify();
  EngineHandle engine(m_programs, notify);
  if (ConvertPsToPdf(m_jobPath, engine, m_pdfPath, m_options, notify, Bounds(tellPages), reader)) return true;
  reason = Failure(engine);
  return false;
}

// True when the texts are right, mended where needed. When they cannot be mended (an engine
// that does not garble them as expected) the job is read again the established way; a mended
// PDF that cannot be written fails with the reason.
bool PrintJobDistiller::MakeTextsRight(const PrintedGlyphTexts& texts, PdfReader reader, QString& reason) {
  QString writeError;
  if (texts.TextsRight(reader, m_pdfPath, writeError)) return true;
  if (!writeError.isEmpty()) {
    reason = QStringLiteral("the PDF could not be written: ") + writeError;
    return false;
  }
  // Once in a while the engine writes a font without its text (drawn as pictures): the run
  // is made again in a freshly started engine program, and a PDF whose text still cannot be
  // read is never passed for a good one.
  m_programs.EndWaiting();
  if (!RunInOwnProgram(PdfReader::Established, false, reason)) return false;
  if (!texts.LostTexts(m_pdfPath)) return true;
  reason = QStringLiteral("the PDF engine lost the text of the printed fonts");
  return false;
}

// Why a run of the engine failed, from what it reported.
QString PrintJobDistiller::Failure(const EngineHandle& engine) const {
  if (m_hooks.stop && *m_hooks.stop) return QStringLiteral("the conversion was stopped");
  QString reason = QStringLiteral("the PDF engine could not convert the printed pages");
  if (engine.WasInterrupted()) {
    reason += QStringLiteral(": it wrote nothing for %1 minutes").arg(kEngineIdleLimit.count());
  } else if (!engine.OutputProblem().isEmpty()) {
    return reason + QStringLiteral(": ") + engine.OutputProblem();
  } else if (const QString error = engine.FirstErrorLine(); !error.isEmpty()) {
    reason += QStringLiteral(" (") + error + u')';
  }
  return reason + DiskFullReason(m_pdfPath);
}

QString DiskFullReason(const QString& path) {
  if (platform::HasNoRoomLeft(QFileInfo(path).absolutePath())) return QStringLiteral(": the disk is full");
  return {};
}
