#pragma once
#include "convert/conversion_settings.h"
#include "platform/confinement.h"

#include <QString>

// How the office and the engine programs of a run are confined and bounded, from its options:
// confined unless bSandbox is off; each may map nMemoryLimit MiB, or by default a share of the
// machine's memory for each office the run keeps at once.
platform::Confinement HelperConfinement(const ConversionSettings& settings);

// "" when programs can run as asked; otherwise why the run cannot start, and how to run
// without confinement.
QString ConfinementFailure(const platform::Confinement& confinement);

// The failure of a workbook whose office ran out of the memory it may map.
QString MemoryFailure(std::uint64_t limitBytes);
