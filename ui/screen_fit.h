#pragma once
#include <QSize>

class QWidget;

namespace ui {

// The room a window may take on the screen it will show on: the screen's free area less
// what the window manager adds around it (title bar and frame).
QSize RoomOnScreen(const QWidget* window);

// Shrinks a window that would not fit on its screen to the room there; never grows it.
void FitToScreen(QWidget* window);

}  // namespace ui
