#pragma once
#include "settings/option_params.h"

#include <cstdint>
#include <span>

// How each field of OptionParams is kept in the settings store, under its own name.
enum class OptionKind {
  Flag,       // the text "TRUE" or "FALSE"
  Number,     // a decimal number
  Text,       // a text
  Protected,  // a text encrypted for the user
};

struct OptionField {
  const char* name;
  OptionKind kind;
  int32_t OptionParams::*number;  // set for flags and numbers
  QString OptionParams::*text;    // set for texts
  int32_t defaultValue;           // for flags and numbers; texts default to empty
};

// Every field of the record, in record order.
std::span<const OptionField> OptionFields();
