#pragma once
#include "engine/print_job_distiller.h"

#include <atomic>
#include <functional>

class ConversionFeedback;

// What a conversion's distilling runs hear and obey: the engine's notices reach the user
// through the feedback (when notify is set: only one run of several tells them), each finished
// page goes to onPage, the conversion's stop request ends the run, and cancel, when given,
// ends this run only.
DistilHooks HooksFor(ConversionFeedback& feedback, std::function<void()> onPage, bool notify = true,
                     const std::atomic<bool>* cancel = nullptr);

// The engine's notices reach the user through the feedback.
EngineNotify NotifyThrough(ConversionFeedback& feedback);
