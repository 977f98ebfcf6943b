#pragma once
#include "engine/engine_notify.h"
#include "engine/pdf_parts.h"
#include "engine/picture_stand_ins.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class DistilPrograms;
class EngineHandle;
struct OptionParams;

// What a distilling run hears and obeys from whoever asked for it.
struct DistilHooks {
  EngineNotify notify{};                      // the engine's notices ("LoadModule failed.", security)
  const std::atomic<bool>* stop = nullptr;    // the conversion's stop request
  const std::atomic<bool>* cancel = nullptr;  // ends this run only, as a stop request does
  std::function<void()> onPage{};             // each page the engine finished
};

// Distils one print job into one PDF the way the options ask, in one of the worker's engine
// programs: the argument list, the run, grey pictures kept grey, the texts of glyphs that stand
// for several characters mended (the engine garbles them) and the PDF checked whole on the
// disk. A run may work for as long as it keeps writing pages and ends at once on a stop
// request.
class PrintJobDistiller {
 public:
  PrintJobDistiller(DistilPrograms& programs, const QString& jobPath, const QString& pdfPath,
                    const OptionParams& options, DistilHooks hooks);
  ~PrintJobDistiller();
  PrintJobDistiller(const PrintJobDistiller&) = delete;
  PrintJobDistiller& operator=(const PrintJobDistiller&) = delete;

  // Has the engine start and take its argument list now, while the office still prints, so
  // that Distil only runs the job. Without it Distil does both.
  void StartEarly();
  // Ends a run started early that will not be distilled (the job went another way).
  void Cancel();
  // Distils the printed job; false, with the reason, when no whole PDF was written.
  bool Distil(QString& reason);

 private:
  bool RunInOwnProgram(PdfReader reader, bool tellPages, QString& reason);
  bool PutPicturesBack(PdfReader reader, QString& reason);
  bool MakeTextsRight(const PrintedGlyphTexts& texts, PdfReader reader, QString& reason);
  QString Failure(const EngineHandle& engine) const;
  struct EngineRunBounds Bounds(bool tellPages) const;

  DistilPrograms& m_programs;
  const QString m_jobPath;
  const QString m_pdfPath;
  const OptionParams& m_options;
  const DistilHooks m_hooks;
  std::unique_ptr<EngineHandle> m_early;
  PictureStandIns m_standIns;
};

// ": the disk is full" when the disk that holds path has (almost) no room left, otherwise "".
QString DiskFullReason(const QString& path);
