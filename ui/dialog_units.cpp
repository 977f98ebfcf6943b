/*
 * Converts a rectangle from dialog units to pixels, multiplying before dividing: 50 units at width
 * 7 give 87.
 */
#include "ui/dialog_units.h"

#include <QFontMetrics>

namespace ui {

QRect DialogUnitsToPixels(const QFontMetrics& font, int x, int y, int width, int height) {
  const int cx = font.averageCharWidth();
  const int cy = font.height();
  return QRect(x * cx / 4, y * cy / 8, width * cx / 4, height * cy / 8);
}

}  // namespace ui
