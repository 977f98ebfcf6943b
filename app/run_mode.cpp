/*
 * Holds the process-wide command-line flag, false until something sets it.
 */
#include "app/run_mode.h"

bool g_bCommandLine = false;
