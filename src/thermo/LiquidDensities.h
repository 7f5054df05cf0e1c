#pragma once

#include "numeric/Quantities.h"
#include "thermo/StockTankCorrelations.h"

#include <array>
#include <span>

namespace quorvel {

// Where a component enters the liquid-density correlations, found from its name: its
// Standing-Katz mass (C1 ... C6, C7+ or none), its Alani-Kennedy rows and whether it belongs
// to the C7+ fraction the correlations characterise.
struct DensityCorrelationSlot {
    signed char standing_katz;
    AlaniKennedyRows alani_kennedy;
    bool c7plus;
};

// The C7+ part of a composition: its mole fraction, mean molar weight (g/mol) and the
// specific gravity of its cuts mixed as liquids.
struct C7plusPart {
    double fraction = kUnavailable;
    double molar_weight = kUnavailable;
    double specific_gravity = kUnavailable;
};

// A correlation density (g/cm3) with the band (low, high) of a 5 % change of the C7+ data.
struct BandedDensity {
    double value = kUnavailable;
    std::array<double, 2> range{kUnavailable, kUnavailable};
};

// The liquid-density correlations used beside the equation of state, over what they need of
// a fluid's components: the molar weights (g/mol) and specific gravities, and each
// component's slot. Compositions are mole fractions in the components' order; temperatures
// and pressures are clamped to a correlation's range where it has one.
class LiquidDensities {
public:
    LiquidDensities(std::span<const double> molarWeight, std::span<const double> specificGravity,
                    std::span<const DensityCorrelationSlot> slots)
        : molar_weight(molarWeight), specific_gravity(specificGravity), slot(slots)
    {
    }

    // Molar weight of composition x, g/mol.
    [[nodiscard]] double molarWeight(const double* x) const;
    [[nodiscard]] C7plusPart c7plus(const double* z) const;
    // Standing-Katz density, the band from a C7+ density 5 % lower and higher.
    [[nodiscard]] BandedDensity standingKatz(const double* x, Temperature T, Pressure P) const;
    // Alani-Kennedy density with the C7+ molar weight M7 and specific gravity SG7, the band the
    // smallest and largest value over 5 % changes of either.
    [[nodiscard]] BandedDensity alaniKennedy(const double* x, Temperature T, Pressure P, double M7,
                                             double SG7) const;

private:
    std::span<const double> molar_weight;
    std::span<const double> specific_gravity;
    std::span<const DensityCorrelationSlot> slot;
};

} // namespace quorvel
