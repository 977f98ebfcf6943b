#pragma once
#include "convert/conversion_error.h"
#include "convert/conversion_settings.h"

#include <QString>

#include <chrono>
#include <utility>
#include <vector>

// The fields of one request (query or form fields), in the order given.
using RequestFields = std::vector<std::pair<QString, QString>>;

// Applies a request's fields to its settings: an option's stored name with the value --set
// takes (nLevel=2, bPdfA=TRUE), "first" and "last" for the pages (as -f and -l) and
// "timeout" in seconds, at most maxTimeout. A password option's value is taken as it is
// (a leading '@' never reads a file of the server's). The first field that cannot be taken
// fails with kBadArguments and the sentence --set would give.
ConversionError ApplyRequestFields(const RequestFields& fields, std::chrono::seconds maxTimeout,
                                   ConversionSettings& settings);
