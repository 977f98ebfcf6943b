/*
 * Builds one settings value from process-wide globals; the timeout and shard keep their defaults
 * unless a run switch supplies them, which ApplyRunSwitches does near the end.
 */
#include "app/current_settings.h"

#include "app/command_line_args.h"
#include "app/run_mode.h"
#include "app/run_switches.h"
#include "settings/options_store.h"

ConversionSettings CurrentConversionSettings() {
  ConversionSettings settings;
  settings.options = g_optionParams;
  settings.nFirstPage = g_nFirstPage;
  settings.nLastPage = g_nLastPage;
  settings.bOverwrite = g_bOverwrite;
  settings.bCommandLine = g_bCommandLine;
  settings.strSecurityProblem = UnreadablePasswordProblem();
  ApplyRunSwitches(settings);
  settings.strOpenPassword = g_szOpenPassword;
  return settings;
}
