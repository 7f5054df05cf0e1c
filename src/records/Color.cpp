/*
 * Builds, converts and compares colours of the RGB or white space; a white colour keeps its grey
 * level in its first component only.
 */
#include "records/Color.h"

#include <algorithm>

namespace quorvel {

Color Color::fromRgb(double red, double green, double blue, double alpha)
{
    Color c;
    c.mSpace = Space::RGB;
    c.mC[0] = red;
    c.mC[1] = green;
    c.mC[2] = blue;
    c.mAlpha = alpha;
    return c;
}

Color Color::fromWhite(double white, double alpha)
{
    Color c;
    c.mSpace = Space::White;
    c.mC[0] = white;
    c.mAlpha = alpha;
    return c;
}

double Color::whiteComponent() const
{
    // Orange (1, 0.5, 0) gives a white of 0.5.
    return mSpace == Space::White ? mC[0] : (mC[0] + mC[1] + mC[2]) / 3.0;
}

Color Color::withAlpha(double alpha) const
{
    Color c = *this;
    c.mAlpha = alpha;
    return c;
}

bool Color::operator==(const Color& other) const
{
    if (mSpace != other.mSpace || mAlpha != other.mAlpha)
        return false;
    // Only the components in use count, so white 0.5 never equals RGB (0.5, 0.5, 0.5).
    const int n = mSpace == Space::RGB ? 3 : 1;
    return std::equal(mC, mC + n, other.mC);
}

}  // namespace quorvel
