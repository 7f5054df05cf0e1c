#pragma once
// The fluids of the snapshot: alpha-beta fluids over a small alpha x beta grid, with and
// without gases, and the component fluids of the calculation tests, each with the
// equations of state the calculation interface offers for it.

#include "calc/CalculationInterface.h"

#include <string>
#include <vector>

namespace quorvel::snapshot {

struct SnapshotFluid {
    std::string name;  // unique, without spaces: it labels every line
    FluidType type;
    EquationOfState eos;
    FluidRecord record;
};

// Gases as the calculation records hold them: mole fractions.
FluidRecord alphaBetaRecord(double alpha, double beta, double CO2 = 0, double N2 = 0, double H2S = 0);

std::vector<SnapshotFluid> snapshotFluids();

}  // namespace quorvel::snapshot
