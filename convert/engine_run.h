#pragma once
#include "engine/engine_notify.h"

#include <QString>

#include <atomic>

class EngineHandle;
class DistilPrograms;
class ConversionFeedback;
class PageProgress;
struct ConversionSettings;

// The engine's runs of one conversion. A run may work for as long as it keeps writing pages,
// ends at once on a stop request and tells each page it finished to the progress. The
// engine's faster PDF reader is used unless the PDF is protected, and the texts of glyphs that
// stand for several characters, which it garbles, are mended in the PDF from the job. False,
// with the reason, when the run fails.

// Runs the engine that was made ready while the office printed over the whole job.
bool DistilWithPreparedEngine(EngineHandle& engine, const QString& jobPath, const QString& pdfPath,
                              const ConversionSettings& settings, ConversionFeedback& feedback,
                              PageProgress& progress, QString& reason);

// Runs the engine over the whole job in a run of its own, with one of the worker's engine
// programs; the engine's notices go to notify. cancel, when given, ends the run as a stop
// request does.
bool DistilWithOwnEngine(const QString& jobPath, const QString& pdfPath, const ConversionSettings& settings,
                         ConversionFeedback& feedback, PageProgress& progress, const EngineNotify& notify,
                         DistilPrograms& programs, QString& reason,
                         const std::atomic<bool>* cancel = nullptr);

// The engine's notices reach the user through the feedback.
EngineNotify NotifyThrough(ConversionFeedback& feedback);

// ": the disk is full" when the disk that holds path has (almost) no room left, otherwise "".
QString DiskFullReason(const QString& path);
