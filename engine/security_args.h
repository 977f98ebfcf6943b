#pragma once
#include "engine/engine_notify.h"

#include <cstdint>

class DistillerArgs;
struct OptionParams;

// False, after telling notify, when security is on without an owner password: the engine
// would then write the PDF unencrypted.
bool SecurityUsable(const OptionParams& options, const EngineNotify& notify);

// The switches that make the engine encrypt the PDF: passwords, permissions, revision and
// key length, from the security options. Without an owner password notify is told and
// no switch is added.
void AddSecurityArgs(DistillerArgs& args, const OptionParams& options, const EngineNotify& notify);

// The PDF standard security handler's permission value (always negative).
int32_t ComputePermissions(const OptionParams& options);
