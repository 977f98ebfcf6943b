#pragma once
#include <QRect>

class QFontMetrics;

namespace ui {

// Dialog units to pixels through the dialog font, as dialog templates are laid out:
// x and width in quarters of the average character width, y and height in eighths of
// the character height.
QRect DialogUnitsToPixels(const QFontMetrics& font, int x, int y, int width, int height);

}  // namespace ui
