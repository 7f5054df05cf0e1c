#pragma once

#include "thermo/FluidPhase.h"

#include <vector>

namespace quorvel {

// Puts a phase model at composition z, temperature T (K) and molar volume v (m3/mol).
void placePhase(FluidPhase& phase, const std::vector<double>& z, double T, double v);

// Pressure (Pa) of composition z at temperature T (K) and molar volume v (m3/mol) by the
// phase model's equation of state; the model is left in that state.
[[nodiscard]] double pressureAt(FluidPhase& phase, const std::vector<double>& z, double T, double v);

} // namespace quorvel
