#pragma once
#include "settings/option_params.h"

#include <QString>

#include <cstdint>

namespace platform {
class SettingsStore;
}

// Keeping g_optionParams in the user's settings store: the key "Option" of
// QSettings("Tarnwick", "gridscribepro"), one value per field, named like the field.
// Nothing here shows a message: problems come back as text naming the key and the file.

// Reads the record. A new user (no file, or nothing in it) gets the defaults, written to
// the store. A file the program wrote ("bNotFirstRun") is read without resetting first, so
// a value missing from it leaves its field as it was; a file written by hand without that
// key is read over the defaults and never overwritten by them. Gives "" or the problem
// that kept the file from being read (a damaged section header, a value that cannot be
// read): the record then holds the defaults, and SaveOptions leaves the file alone.
QString LoadOptions();

// Writes every field of the record; a value that cannot be written is skipped. Does
// nothing after a LoadOptions that could not read the file, so that nothing of it is lost.
void SaveOptions();

// Reads a whole record from an options file the user names (the store's format, section
// [Option]), over the defaults. Nothing is written. Gives "" or the problem.
QString ReadOptionsFile(const QString& path, OptionParams& options);

// Sets every field to its default; the store is not touched.
void ResetOptions();
// The same for another record (the options dialog shows the defaults before OK).
void ResetOptions(OptionParams& options);

// Why stored passwords could not be read back at the last LoadOptions (their key file is
// missing or refused), or "" when all could. Such a password stays in the store, and
// SaveOptions leaves it there, until the user sets a new one.
QString UnreadablePasswordProblem();

// Why a conversion with these options cannot give the protection they ask for, or "":
// security on without an owner password, or stored passwords that could not be read.
QString SecurityProblem(const OptionParams& options);

// A flag value: 1 when its text reads as set (ReadFlagText), else 0.
int32_t ReadRegBool(const platform::SettingsStore& key, const QString& name);

// Writes "TRUE" for a non-zero value, "FALSE" for 0; false when the store cannot be written.
bool WriteRegBool(platform::SettingsStore& key, const QString& name, int32_t value);
