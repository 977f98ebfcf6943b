#pragma once
#include <QString>
#include <QStringList>

// The batch window is a program of its own, gridscribe-window, beside gridscribe: a
// command-line run never loads a widget library. gridscribe hands the window's starts on.

// The switch of the desktop's "Open with" in older entries: the window with the given
// workbooks in its list, where plain arguments mean a command-line run.
inline constexpr char16_t kWindowSwitch[] = u"--window";

// Whether the arguments (element 0 is the program) ask for the window: none, or the
// window switch first.
bool WantsWindow(const QStringList& arguments);

// The workbooks a window start lists: the arguments after the program and the window switch.
QStringList WindowWorkbooks(const QStringList& arguments);

// Whether a window can be shown: the offscreen and minimal platforms draw nowhere.
bool DisplayAvailable();

// What a window start without a display says on standard error.
QString NoDisplayText();

// The window program beside this one.
QString WindowProgramPath();
