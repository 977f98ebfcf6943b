#pragma once
#include <QStringList>

// The two ways the program shows windows; only these build a QApplication.

// The batch window (no arguments, or the window switch and the workbooks to list): the
// single-instance rule, the options, the main window. Gives the process's exit code.
int RunBatchWindow(int& argc, char** argv, const QStringList& workbooks);

// The "Command line usage" dialog for -h, -? or bad arguments on a desktop; gives -3.
int ShowUsageWindow(int& argc, char** argv);
