#pragma once
#include <QString>

// The usage text of -h and -?, every line ending in a line feed.
QString UsageText();

enum class UsageChannel { Output, Error };

// Writes the text to standard output or standard error.
void WriteToChannel(const QString& text, UsageChannel channel);
