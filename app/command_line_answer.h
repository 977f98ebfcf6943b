#pragma once
#include <QStringList>

#include <optional>

// --help and --version, answered before the program takes its instance lock or looks for
// a display: returns the exit code when the command line asks for one of them.
std::optional<int> AnswerInformationRequest(const QStringList& arguments);

// Reads the command line, notes on standard error each argument it ignores, and answers
// every request that converts nothing (help, version, usage, no workbook). Returns the
// process's exit code then, or nothing when g_szInput names a workbook to convert.
std::optional<int> PrepareCommandLine(const QStringList& arguments);
