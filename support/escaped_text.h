#pragma once
#include <QString>

// A name or a message as one line that shows itself and does nothing else: a line end
// cannot start a forged line (of the log, or of standard error), an escape sequence cannot
// act on the terminal, and a byte of a file name that is not UTF-8 stays visible. "\n",
// "\r", "\t", "\\" and "\xNN" stand for the characters they replace.
QString EscapedText(const QString& text);
