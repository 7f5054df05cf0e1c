#pragma once

#include "numeric/Units.h"

#include <cmath>
#include <limits>

namespace quorvel::units {

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A value turned back into the unit it was given in, without the last bits the round trip
// leaves (1000 degrees Celsius comes back from kelvin as 1000.0000000000001).
inline double asGiven(double value) { return std::round(value * 1e9) / 1e9; }

} // namespace quorvel::units
