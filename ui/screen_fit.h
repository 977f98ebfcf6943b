#pragma once
#include <QSize>

class QWidget;

namespace ui {

// The room a window may take on the screen it will show on: the screen's free area less
// what the window manager adds around it (title bar and frame).
QSize RoomOnScreen(const QWidget* window);

// Shrinks a window that would not fit on its screen to the room there; never grows it.
void FitToScreen(QWidget* window);

// Places a window that has no owner, with its frame, in the middle of its screen's free
// area: left to itself, Qt may place such a window's client area at the screen's top edge,
// which puts the title bar (and the means to move it) off-screen.
void CentreOnScreen(QWidget* window);

}  // namespace ui
