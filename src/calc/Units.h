#pragma once

#include "numeric/Units.h"

#include <limits>

namespace quorvel::units {

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Temperatures of a kelvin value in the report's other scales.
inline double celsius(double kelvin) { return kelvin - kKelvinOffset; }
inline double fahrenheit(double kelvin) { return celsius(kelvin) * kRankinePerKelvin + kFahrenheitAtZeroCelsius; }
inline double rankine(double kelvin) { return kelvin * kRankinePerKelvin; }

} // namespace quorvel::units
