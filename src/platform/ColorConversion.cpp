#include "platform/ColorConversion.h"

#include <algorithm>

namespace quorvel {

namespace {
double clamp01(double v)
{
    return v != v ? 0.0 : std::clamp(v, 0.0, 1.0);  // NaN counts as 0
}
}  // namespace

QColor toQColor(const Color& color)
{
    return QColor::fromRgbF(float(clamp01(color.redComponent())), float(clamp01(color.greenComponent())),
                            float(clamp01(color.blueComponent())), float(clamp01(color.alphaComponent())));
}

Color colorFromQColor(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return Color::fromRgb(rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF());
}

}  // namespace quorvel
