#pragma once
#include "engine/engine_notify.h"

#include <cstdint>

class DistillerArgs;
struct OptionParams;

// The switches that make the engine encrypt the PDF: passwords, permissions, revision and
// key length, from the security options. Without an owner password notify is told and
// the PDF is written unencrypted.
void AddSecurityArgs(DistillerArgs& args, const OptionParams& options, const EngineNotify& notify);

// The PDF standard security handler's permission value (always negative).
int32_t ComputePermissions(const OptionParams& options);
