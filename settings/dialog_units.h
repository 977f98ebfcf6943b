#pragma once
#include <QFontMetrics>
#include <QRect>

// Dialog units to pixels through the dialog font: a horizontal unit is a quarter of
// the average character width, a vertical unit an eighth of the character height.
QRect DialogUnits(const QFontMetrics& font, int x, int y, int width, int height);
