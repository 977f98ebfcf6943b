#pragma once
#include <cstdint>

class CAPI;

// The switches that make the engine encrypt the PDF: passwords, permissions,
// revision and key length, from the security options of g_optionParams. Without
// an owner password the user is told and the PDF is written unencrypted.
void AddSecurityArgs(CAPI& api);

// The PDF standard security handler's permission value (always negative).
int32_t ComputePermissions();
