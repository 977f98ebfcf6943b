#include "ui/screen_fit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace ui {
namespace {

// A generous title bar and frame: the window manager tells their size only once shown.
constexpr QSize kFrameAllowance(8, 32);

}  // namespace

QSize RoomOnScreen(const QWidget* window) {
  const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (!screen) return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  return screen->availableGeometry().size() - kFrameAllowance;
}

void FitToScreen(QWidget* window) {
  window->resize(window->size().boundedTo(RoomOnScreen(window)).expandedTo(window->minimumSizeHint()));
}

void CentreOnScreen(QWidget* window) {
  const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  // move() places the frame: the window with its frame goes in the middle.
  const QRect room = screen->availableGeometry();
  const QSize framed = window->size() + kFrameAllowance;
  window->move(room.x() + std::max(0, (room.width() - framed.width()) / 2),
               room.y() + std::max(0, (room.height() - framed.height()) / 2));
}

}  // namespace ui
