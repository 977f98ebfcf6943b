#pragma once
#include "platform/message_request.h"

#include <functional>

// The engine never shows anything itself: what the user must be told (no engine found,
// security options that cannot be applied) goes to the caller's function. An empty
// function drops the notice.
using EngineNotify = std::function<void(const platform::MessageRequest&)>;

inline void Notify(const EngineNotify& notify, const platform::MessageRequest& request) {
  if (notify) notify(request);
}
