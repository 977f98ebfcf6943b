#pragma once
#include <QString>

// The usage text, every line ending in "\r\n".
QString UsageText();

enum class UsageChannel { Output, Error };

// Writes the text to standard output or standard error, without carriage returns.
void WriteToChannel(const QString& text, UsageChannel channel);
