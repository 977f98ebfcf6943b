#pragma once
#include <QString>

#include <optional>

struct ConversionSettings;

// The switches for runs on servers and clusters, kept as given by the parser: --timeout
// SECONDS bounds each workbook, --shard I/N makes a folder run convert its share only.
// Null when not given. Defined beside the switch table that fills them.
extern QString g_szTimeout;
extern QString g_szShard;

// Checks them: a problem is written to standard error and gives the exit code for bad
// arguments; nothing when they can be used.
std::optional<int> CheckRunSwitches();

// Puts them into the settings of the run (after CheckRunSwitches passed).
void ApplyRunSwitches(ConversionSettings& settings);
