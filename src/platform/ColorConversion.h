#pragma once
// A record's colour as Qt paints it, and back.

#include "records/Color.h"

#include <QColor>

namespace quorvel {

// Components outside [0, 1] (and not-a-number, as 0) are clamped.
QColor toQColor(const Color& color);
Color colorFromQColor(const QColor& color);

}  // namespace quorvel
