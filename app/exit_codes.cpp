/*
 * Ranks the ways a run can end: stop signal, then refusal, then failed workbooks.
 */
#include "app/exit_codes.h"

int ExitCode(const RunEnd& end) {
  // Tested first, so signal 15 gives 143 even after a refusal.
  if (end.stopSignal != 0) return 128 + end.stopSignal;
  switch (end.refusal.kind) {
    case ErrorKind::kNone:
      break;
    case ErrorKind::kBadArguments:
      return kExitBadArguments;
    case ErrorKind::kSourceMissing:
      return kExitSourceMissing;
    default:
      return kExitConversionFailed;
  }
  return end.failed == 0 ? kExitSuccess : kExitConversionFailed;
}
