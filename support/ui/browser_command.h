#pragma once
#include <QString>
#include <QStringList>

// Turns the Exec command of the desktop's browser entry into the arguments that open
// one address. The address always stays one argument of its own: no shell and no
// second split ever sees it. An address that starts with '-' would read as an option
// of the browser and gives no arguments at all.

// Splits an Exec command by the quoting rules of desktop entries: arguments are
// separated by blanks; in double quotes a backslash escapes '"', '`', '$' and '\'.
QStringList SplitExecCommand(const QString& command);

// The browser's own program with the address as its only argument; the command's
// other arguments and its placeholders are not used. Empty when there is no program.
QStringList BrowserLaunch(const QString& command, const QString& address);

// The command up to its first file or address placeholder (%f %F %u %U, quoted or
// not), with everything from the placeholder on dropped, then the target. A command
// without a placeholder is taken whole. Other field codes are removed; "%%" is "%".
QStringList LinkTargetLaunch(const QString& command, const QString& target);
