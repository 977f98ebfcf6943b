#pragma once
#include "convert/conversion_settings.h"

// The conversion settings of a batch in the window: the options record as it stands now,
// every page, and the reason, if any, why its security cannot be applied. Read on the GUI
// thread before the batch starts.
ConversionSettings CurrentConversionSettings();
