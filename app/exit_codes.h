#pragma once
#include "convert/conversion_error.h"

// Exit codes of gridscribe. A POSIX shell sees -1, -2, -3 as 255, 254, 253.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitSourceMissing = -1;
inline constexpr int kExitConversionFailed = -2;
inline constexpr int kExitBadArguments = -3;
// Window mode started where no display exists.
inline constexpr int kExitNoDisplay = 1;

// How a command-line run ended.
struct RunEnd {
  ConversionError refusal;  // what ended it before any workbook was converted
  int failed = 0;           // workbooks that failed (a single one's kept PDF counts too)
  int stopSignal = 0;       // the stop signal that ended it, if any
};

// The process's exit code, derived from how the run ended and from nothing else: a stop
// signal gives 128 + its number; a refusal gives 253 (arguments), 255 (the workbook cannot
// be read) or 254; a failed workbook gives 254.
int ExitCode(const RunEnd& end);
