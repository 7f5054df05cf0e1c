#pragma once

#include "thermo/LiquidDensities.h"
#include "thermo/StockTankCorrelations.h"
#include "thermo/VLE.h"

#include <array>
#include <span>
#include <utility>
#include <variant>
#include <vector>

namespace quorvel {

// The two phases a feed separated into at stock-tank conditions, and what only they have.
struct TankPhases {
    std::vector<double> liquid_composition, vapour_composition;
    double liquid_molar_weight = kUnavailable;  // g/mol
    // The gas volume fraction with the oil volume from the equation of state, from the
    // Standing-Katz and from the Alani-Kennedy density.
    double volumetric_gas_fraction = kUnavailable;
    double volumetric_gas_fraction_standing_katz = kUnavailable;
    double volumetric_gas_fraction_alani_kennedy = kUnavailable;
    C7plusPart liquid_c7plus;  // of the tank oil
};

// The phases of a stock-tank separation, or why its flash found none: the feed stays one
// phase there, the failure code the flash left.
class TankSeparation {
public:
    explicit TankSeparation(TankPhases phases) : answer(std::move(phases)) {}
    explicit TankSeparation(equilibrium_failure why) : answer(why) {}

    [[nodiscard]] bool found() const { return std::holds_alternative<TankPhases>(answer); }
    // Only of a separation found.
    [[nodiscard]] const TankPhases& phases() const { return std::get<TankPhases>(answer); }
    // none for a separation found.
    [[nodiscard]] equilibrium_failure failure() const
    {
        return found() ? equilibrium_failure::none : std::get<equilibrium_failure>(answer);
    }

private:
    std::variant<TankPhases, equilibrium_failure> answer;
};

// The stock-tank properties of a feed at 288.7 K and 1 bar: by the untranslated equation of
// state (index 0), Standing-Katz (1), Alani-Kennedy (2) and the Dorvane-translated equation of
// state (3); ranges (low, high). Gas-oil ratios in Stdm3/Stdm3, densities in g/cm3, molar
// weights in g/mol, molar volumes and translations in cm3/mol. What a tank of the kind has
// not is unavailable: a tank of one phase has no gas, a gas-like one no correlation values.
struct StockTank {
    StockTankState state = StockTankState::None;
    std::array<double, 4> gor{kUnavailable, kUnavailable, kUnavailable, kUnavailable};
    std::array<double, 4> api{kUnavailable, kUnavailable, kUnavailable, kUnavailable};
    double api_montel = kUnavailable;
    double api_from_molar_weight = kUnavailable;
    std::array<double, 2> gor_standing_katz_range{kUnavailable, kUnavailable};
    std::array<double, 2> api_standing_katz_range{kUnavailable, kUnavailable};
    std::array<double, 2> gor_alani_kennedy_range{kUnavailable, kUnavailable};
    std::array<double, 2> api_alani_kennedy_range{kUnavailable, kUnavailable};
    double bulk_molar_weight = kUnavailable;  // of the feed
    C7plusPart feed_c7plus;
    // The tank oil: the liquid of a separation, the whole feed otherwise.
    double liquid_molar_volume = kUnavailable;
    double liquid_density = kUnavailable;
    double translated_liquid_density = kUnavailable;
    BandedDensity liquid_density_standing_katz;
    BandedDensity liquid_density_alani_kennedy;
    // The Dorvane translation of the tank oil and what became of it: the translated values
    // stay unavailable unless it was applied.
    double dorvane_translation_volume = kUnavailable;
    TranslationOutcome dorvane_translation_outcome = TranslationOutcome::undefined;
    TankSeparation separation{equilibrium_failure::solve_failed};
};

// The feed of a stock-tank calculation: its composition, molar weight and C7+ part.
struct TankFeed {
    std::span<const double> composition;
    double molar_weight;
    C7plusPart c7plus;
};

// The answer of a two-phase stock-tank flash: the phases' compositions, amounts, molar
// volumes (m3/mol) and the tank oil's molar weight and volume translations (cm3/mol).
struct SeparatedState {
    std::span<const double> liquid, vapour;
    double liquid_moles, vapour_moles;
    double liquid_molar_volume, vapour_molar_volume;
    double liquid_molar_weight;
    double dorvane_translation, montel_translation;
};

// The feed as one phase at stock-tank conditions by the liquid model: its molar volume
// (m3/mol), compressibility factor and volume translations (cm3/mol).
struct OnePhaseState {
    double molar_volume;
    double compressibility_factor;
    double dorvane_translation, montel_translation;
};

[[nodiscard]] StockTank separatedStockTank(const TankFeed& feed, const SeparatedState& state,
                                           const LiquidDensities& densities);
// A feed of one phase, whose stock-tank flash failed as said: liquid-like up to a
// compressibility factor of 0.5, gas-like above.
[[nodiscard]] StockTank onePhaseStockTank(const TankFeed& feed, const OnePhaseState& state,
                                          const LiquidDensities& densities, equilibrium_failure why);

// The two phases of a flash at T (K) and P (Pa) as the solve left them: compositions, amounts,
// molar volumes (m3/mol), and the gas's molar weight (g/mol) by the vapour model.
struct FlashedState {
    double temperature, pressure;
    std::span<const double> liquid, vapour;
    double liquid_moles, vapour_moles;
    double liquid_molar_volume, vapour_molar_volume;
    double vapour_molar_weight;
};

// What follows from the phases of a flash: the gas's share by moles, by mass and by volume
// (the liquid volume by the equation of state, Standing-Katz, Alani-Kennedy) and the gas's
// compressibility factor.
struct FlashedProperties {
    double molar_gas_fraction;
    double mass_gas_fraction;
    std::array<double, 3> volumetric_gas_fraction;
    double gas_compressibility_factor;
};

[[nodiscard]] FlashedProperties flashedProperties(const FlashedState& state, const LiquidDensities& densities);
// The volume (cm3) the flash's liquid fills by its Standing-Katz density.
[[nodiscard]] double reservoirLiquidVolume(const FlashedState& state, const LiquidDensities& densities);

} // namespace quorvel
