#pragma once

// Exit codes of gridscribe. A POSIX shell sees -1, -2, -3 as 255, 254, 253.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitSourceMissing = -1;
inline constexpr int kExitConversionFailed = -2;
inline constexpr int kExitBadArguments = -3;
// Window mode started where no display exists.
inline constexpr int kExitNoDisplay = 1;
