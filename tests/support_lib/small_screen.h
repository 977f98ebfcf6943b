#pragma once
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QSize>
#include <QStringList>
#include <QWidget>

// A 1024x600 screen at scale 2 gives 512x300 device-independent pixels; the window
// manager's title bar and frame take their share of that.
inline constexpr QSize kSmallScreenRoom(512 - 8, 300 - 32);

// Whether the button is reached by scrolling (an option page, a list's corner).
inline bool InScrollArea(const QWidget* button, const QWidget* window) {
  for (const QWidget* up = button->parentWidget(); up && up != window; up = up->parentWidget()) {
    if (qobject_cast<const QAbstractScrollArea*>(up)) return true;
  }
  return false;
}

// The buttons of a window that lie (partly) outside it once it has the room of a small
// screen, buttons in scroll areas aside; "too large" when it cannot shrink to that room at
// all. Empty when it fits.
inline QStringList ButtonsOutsideOnSmallScreen(QWidget& window) {
  const QSize least = window.minimumSize().expandedTo(window.minimumSizeHint());
  if (least.width() > kSmallScreenRoom.width() || least.height() > kSmallScreenRoom.height())
    return {QStringLiteral("too large: %1x%2").arg(least.width()).arg(least.height())};
  window.resize(window.size().boundedTo(kSmallScreenRoom));
  window.show();
  QStringList outside;
  for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
    if (!button->isVisibleTo(&window) || InScrollArea(button, &window)) continue;
    const QRect place(button->mapTo(&window, QPoint(0, 0)), button->size());
    if (!window.rect().contains(place)) outside << button->text();
  }
  return outside;
}
