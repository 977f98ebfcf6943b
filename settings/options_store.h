#pragma once
#include "settings/option_params.h"

#include <QString>

#include <cstdint>

namespace platform {
class SettingsStore;
}

// Keeping g_optionParams in the user's settings store: the key "Option" of
// QSettings("Tarnwick", "gridscribepro"), one value per field, named like the field.
// Nothing here shows a message.

// Reads the record. At the very first start (no "bNotFirstRun") it writes the
// defaults instead. Later starts read every field without resetting first, so a
// value missing from the store leaves its field as it was.
void LoadOptions();

// Writes every field of the record; a value that cannot be written is skipped.
void SaveOptions();

// Sets every field to its default; the store is not touched.
void ResetOptions();
// The same for another record (the options dialog shows the defaults before OK).
void ResetOptions(OptionParams& options);

// Why stored passwords could not be read back at the last LoadOptions (their key file is
// missing or refused), or "" when all could. Such a password stays in the store, and
// SaveOptions leaves it there, until the user sets a new one.
QString UnreadablePasswordProblem();

// A flag value: 1 when its text, trimmed of blanks, is exactly "TRUE"; else 0.
int32_t ReadRegBool(const platform::SettingsStore& key, const QString& name);

// Writes "TRUE" for a non-zero value, "FALSE" for 0; false when the store cannot be written.
bool WriteRegBool(platform::SettingsStore& key, const QString& name, int32_t value);
