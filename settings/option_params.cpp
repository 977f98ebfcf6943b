/*
 * Defines the options record shared by loading, saving and the service.
 */
#include "settings/option_params.h"

OptionParams g_optionParams;
