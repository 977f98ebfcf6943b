#pragma once
#include "settings/option_params.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <span>

// How each member of OptionParams is kept in the settings store, under its stored name.
enum class OptionKind {
  Flag,       // the text "TRUE" or "FALSE"
  Number,     // a decimal number
  Text,       // a text
  Protected,  // a text encrypted for the user
};

struct OptionField {
  const char* name;  // the stored name: users' files, --set and --show-options use it
  OptionKind kind;
  int32_t OptionParams::*number;  // set for flags and numbers
  QString OptionParams::*text;    // set for texts
  int32_t defaultValue;           // for flags and numbers; texts default to empty
  int32_t maximum;                // numbers run from 0 to this (flags: 1)
};

// Every field of the record, in record order.
std::span<const OptionField> OptionFields();

// The field of that name (exact, case-sensitive), or null.
const OptionField* FindOptionField(const QString& name);

// A flag as people write it: TRUE, true, 1, yes or on for 1; FALSE, false, 0, no or off for
// 0 (any letter case, blanks around ignored). Nothing for any other text.
std::optional<int32_t> ReadFlagText(const QString& text);

// Sets the field from its text as an options file or --set gives it. Gives "" when the text
// was taken, else what was expected ("a number from 0 to 2").
QString SetFieldFromText(const OptionField& field, const QString& text, OptionParams& options);

// The field's value as an options file holds it: TRUE/FALSE, a number, or the text.
QString FieldText(const OptionField& field, const OptionParams& options);
