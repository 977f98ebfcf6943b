#pragma once

// True once the process was started with at least one argument: the command-line mode.
extern bool g_bCommandLine;
