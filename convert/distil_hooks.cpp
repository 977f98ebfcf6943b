/*
 * Builds the hooks that tie a distilling run to the conversion's feedback. The feedback is
 * captured by reference and cancel kept as a pointer, so both must outlive the hooks.
 */
#include "convert/distil_hooks.h"

#include "convert/conversion_feedback.h"

DistilHooks HooksFor(ConversionFeedback& feedback, std::function<void()> onPage, bool notify,
                     const std::atomic<bool>* cancel) {
  DistilHooks hooks;
  if (notify) hooks.notify = NotifyThrough(feedback);
  hooks.stop = feedback.StopFlag();
  hooks.cancel = cancel;
  hooks.onPage = std::move(onPage);
  return hooks;
}

EngineNotify NotifyThrough(ConversionFeedback& feedback) {
  return [&feedback](const platform::MessageRequest& request) { feedback.Ask(request); };
}
