#pragma once
#include <QString>

class QWidget;

// Opening things outside the program: the help pages, web addresses and the targets
// of hyperlinks. None of them keeps state or waits for what it starts; a machine
// without a desktop gets the fallbacks, and nothing there hangs.

// <program folder>/help/overview.html, the help's overview topic.
QString HelpOverviewPath();

// Opens a web address in the user's browser: through the desktop, else with the
// browser that the desktop registers for web addresses; when neither exists, a
// message asks the user to type the address. May be called from any thread.
void OpenUrl(const QString& address);

// Opens a hyperlink's target (an address, a file, anything the desktop can open);
// an empty target counts as opened. The desktop has no separate "new window" verb:
// the flag is accepted and the desktop decides. Above 32 means opened (or started).
int OpenLinkTarget(const QString& target, bool newWindow);

// Opens a local file or folder with the desktop (a PDF in its viewer, a folder in the file
// manager). When nothing can open it (no opener, or the opener says so when it ends), a
// message tells the path instead, so the user can go there by hand. May be called from the
// GUI thread only.
void OpenLocalPath(QWidget* owner, const QString& path);
