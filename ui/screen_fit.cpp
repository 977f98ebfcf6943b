#include "ui/screen_fit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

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

}  // namespace ui
