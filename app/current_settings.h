#pragma once
#include "convert/conversion_settings.h"

// The conversion settings as the process stands now: the options record, the page range
// and -r of the command line, and the run mode. Read on the GUI thread (or in command-line
// mode) before any conversion starts.
ConversionSettings CurrentConversionSettings();
