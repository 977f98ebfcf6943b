#pragma once
#include "settings/option_params.h"

#include <QString>

// --set KEY=VALUE: sets one field of the record for this run, keys and values as in the
// options file. A password given as "@FILE" is read from the first line of FILE, so that
// no secret needs to stand in the process list ("@@" stands for a leading '@'). Gives ""
// or one line naming what cannot be taken.
QString ApplyOptionSetting(const QString& setting, OptionParams& options);

// The record as --show-options prints it: KEY=VALUE lines in record order, passwords
// masked ("********" when set).
QString OptionsListing(const OptionParams& options);
