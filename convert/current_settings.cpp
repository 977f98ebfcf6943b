/*
 * Copies the global options record; fields not set here keep their defaults.
 */
#include "convert/current_settings.h"

#include "settings/options_store.h"

ConversionSettings CurrentConversionSettings() {
  ConversionSettings settings;
  settings.options = g_optionParams;
  settings.securityProblem = UnreadablePasswordProblem();
  return settings;
}
