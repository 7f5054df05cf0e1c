/*
 * Fills a StockTank from a stock-tank flash result, for either two phases or one. Each path starts
 * from tankOfFeed and computes the equation-of-state density and API of the tank oil. It then
 * applies the Dorvane and Montel translations and asks LiquidDensities for Standing-Katz and
 * Alani-Kennedy densities with their bands. Gas-oil ratios and gas fractions follow by setting the
 * gas volume against each oil volume. flashedProperties does the same split for a flash at its own
 * T and P, without the stock-tank fields.
 */
#include "thermo/StockTankSeparation.h"

#include "thermo/OilParts.h"
#include "thermo/Phase.h"

namespace quorvel {

using namespace oil_parts;

namespace {

// The tank oil of molar weight M and molar volume V (cm3/mol) translated by Dorvane's c into
// the tank; answers the translated volume, unavailable when the translation is refused.
double applyDorvaneTranslation(StockTank& tank, double M, double V, double c)
{
    // Records c and its outcome even when the translation is refused; translated.volume is then
    // unavailable, so the density, api[3] and the returned volume all come out unavailable.
    const TranslatedVolume translated = translateVolume(V, c);
    tank.dorvane_translation_volume = c;
    tank.dorvane_translation_outcome = translated.outcome;
    tank.translated_liquid_density = M / translated.volume;
    tank.api[3] = apiGravity(tank.translated_liquid_density);
    return translated.volume;
}

// API gravities of a correlation density and its band: a higher density is a lower gravity.
std::array<double, 2> apiRange(const BandedDensity& density)
{
    // The order is swapped because the high end of the density band gives the low API: 0.9 g/cm3
    // gives ≈ 25.7 and 0.8 gives ≈ 45.4.
    return {apiGravity(density.range[1]), apiGravity(density.range[0])};
}

// The tank oil's correlation densities of composition x, with the API gravities they give.
void correlationDensities(StockTank& tank, const double* x, const C7plusPart& c7plus, const LiquidDensities& densities)
{
    // Both densities are taken at the fixed stock-tank conditions, with api[1] and api[2] from
    // their central values.
    tank.liquid_density_standing_katz = densities.standingKatz(x, kStockTankT, kStockTankP);
    tank.api[1] = apiGravity(tank.liquid_density_standing_katz.value);
    tank.api_standing_katz_range = apiRange(tank.liquid_density_standing_katz);
    tank.liquid_density_alani_kennedy =
        densities.alaniKennedy(x, kStockTankT, kStockTankP, c7plus.molar_weight, c7plus.specific_gravity);
    tank.api[2] = apiGravity(tank.liquid_density_alani_kennedy.value);
    tank.api_alani_kennedy_range = apiRange(tank.liquid_density_alani_kennedy);
}

// Every tank starts from the feed: its state, molar weight and C7+ part are set, and the
// separation holds why until it is replaced.
StockTank tankOfFeed(const TankFeed& feed, StockTankState state, equilibrium_failure why)
{
    StockTank tank;
    tank.state = state;
    tank.bulk_molar_weight = feed.molar_weight;
    tank.feed_c7plus = feed.c7plus;
    tank.separation = TankSeparation(why);
    return tank;
}

} // namespace

StockTank separatedStockTank(const TankFeed& feed, const SeparatedState& state, const LiquidDensities& densities)
{
    // Starts as a separation carrying code none; the phases are moved in at the end, once their
    // gas fractions are filled.
    StockTank tank = tankOfFeed(feed, StockTankState::TwoPhases, equilibrium_failure::none);
    const double nL = state.liquid_moles;
    const double nV = state.vapour_moles;
    const double* x = state.liquid.data();
    TankPhases phases{.liquid_composition = {state.liquid.begin(), state.liquid.end()},
                      .vapour_composition = {state.vapour.begin(), state.vapour.end()},
                      .liquid_molar_weight = state.liquid_molar_weight,
                      .liquid_c7plus = densities.c7plus(x)};

    // gasVolume stays in m3, and gor[0] divides it by a liquid volume that is also in m3, so the
    // units cancel.
    const double gasVolume = state.vapour_molar_volume * nV;  // m3
    tank.gor[0] = gasVolume / (state.liquid_molar_volume * nL);
    const double Ml = state.liquid_molar_weight;
    // From here on V is in cm3/mol, the units of the translations.
    const double V = state.liquid_molar_volume * units::kCm3PerCubicMetre;
    tank.liquid_molar_volume = V;
    tank.liquid_density = Ml / V;
    tank.api[0] = apiGravity(tank.liquid_density);
    const double gasVolumeCm3 = nV * (state.vapour_molar_volume * units::kCm3PerCubicMetre);
    // For example, 1000 cm3 of gas over 100 cm3 of oil gives 1000/1100 ≈ 0.909.
    phases.volumetric_gas_fraction = gasVolumeCm3 / (gasVolumeCm3 + nL * V);

    // The same gas over the translated oil volume, i.e. gor[0]·V/(V - c); a refused translation
    // makes gor[3] unavailable.
    tank.gor[3] = tank.gor[0] * V / applyDorvaneTranslation(tank, Ml, V, state.dorvane_translation);
    // The Montel translation only feeds api_montel, and its outcome is not stored.
    tank.api_montel = apiGravity(Ml / translateVolume(V, state.montel_translation).volume);

    // Gas-oil ratio and gas fraction with the oil volume from a density.
    const auto gorFrom = [&](double density) { return units::kCm3PerCubicMetre * gasVolume / (ratio(Ml, density) * nL); };
    const auto gasFractionFrom = [&](double density) {
        return gasVolumeCm3 / (gasVolumeCm3 + nL * ratio(Ml, density));
    };
    // Must run before the gas-oil ratio lines below, which read the densities it stores.
    correlationDensities(tank, x, phases.liquid_c7plus, densities);
    const BandedDensity& sk = tank.liquid_density_standing_katz;
    tank.gor[1] = gorFrom(sk.value);
    tank.gor_standing_katz_range = {gorFrom(sk.range[0]), gorFrom(sk.range[1])};
    phases.volumetric_gas_fraction_standing_katz = gasFractionFrom(sk.value);
    const BandedDensity& ak = tank.liquid_density_alani_kennedy;
    tank.gor[2] = gorFrom(ak.value);
    tank.gor_alani_kennedy_range = {gorFrom(ak.range[0]), gorFrom(ak.range[1])};
    phases.volumetric_gas_fraction_alani_kennedy = gasFractionFrom(ak.value);

    tank.api_from_molar_weight = apiFromMolarWeight(Ml);
    // Replaces the separation set by tankOfFeed, so found() is true from here on.
    tank.separation = TankSeparation(std::move(phases));
    return tank;
}

StockTank onePhaseStockTank(const TankFeed& feed, const OnePhaseState& state, const LiquidDensities& densities,
                            equilibrium_failure why)
{
    // Z ≤ 0.5 counts as liquid-like; for example, Z = 0.3 gives Liquid and Z = 0.9 gives Gas.
    constexpr double kMostLiquidLikeZ = 0.5;
    StockTank tank = tankOfFeed(
        feed, state.compressibility_factor <= kMostLiquidLikeZ ? StockTankState::Liquid : StockTankState::Gas, why);
    // A single phase has no gas, so the gas-oil ratios are zero rather than unavailable.
    tank.gor = {0, 0, 0, 0};
    tank.gor_standing_katz_range = {0, 0};
    tank.gor_alani_kennedy_range = {0, 0};

    const double Mb = feed.molar_weight;
    const double V = state.molar_volume * units::kCm3PerCubicMetre;
    tank.liquid_molar_volume = V;
    tank.liquid_density = Mb / V;
    tank.api[0] = apiGravity(tank.liquid_density);
    // A gas-like tank copies the untranslated API into api[3] and returns before the translations
    // and correlation densities, which therefore stay unavailable.
    if (tank.state == StockTankState::Gas) {
        tank.api[3] = tank.api[0];
        return tank;
    }
    // Only the effect on the tank is kept; the returned volume is not needed here.
    applyDorvaneTranslation(tank, Mb, V, state.dorvane_translation);
    tank.api_montel = apiGravity(Mb / translateVolume(V, state.montel_translation).volume);
    // With no separated liquid, the correlations use the feed's own composition and C7+ part.
    correlationDensities(tank, feed.composition.data(), feed.c7plus, densities);
    return tank;
}

double reservoirLiquidVolume(const FlashedState& state, const LiquidDensities& densities)
{
    const double* x = state.liquid.data();
    // Molar weight over the Standing-Katz density at the flash's own T and P gives the liquid's
    // molar volume, which is then scaled by its moles.
    return ratio(densities.molarWeight(x),
                 densities.standingKatz(x, Temperature::fromKelvin(state.temperature),
                                        Pressure::fromPascal(state.pressure)).value)
           * state.liquid_moles;
}

FlashedProperties flashedProperties(const FlashedState& state, const LiquidDensities& densities)
{
    const Temperature T = Temperature::fromKelvin(state.temperature);
    const Pressure P = Pressure::fromPascal(state.pressure);
    const double nL = state.liquid_moles;
    const double nV = state.vapour_moles;
    const double* x = state.liquid.data();
    const double Ml = densities.molarWeight(x);
    const double Mv = state.vapour_molar_weight;
    const double vL = state.liquid_molar_volume * units::kCm3PerCubicMetre;
    const double gasVolume = state.vapour_molar_volume * units::kCm3PerCubicMetre * nV;  // cm3
    const auto gasFraction = [&](double liquidVolume) { return gasVolume / (gasVolume + liquidVolume); };
    const double liquidVolumeSK = reservoirLiquidVolume(state, densities);
    const C7plusPart c7plus = densities.c7plus(x);
    const double densityAK = densities.alaniKennedy(x, T, P, c7plus.molar_weight, c7plus.specific_gravity).value;
    // The three volumetric fractions share one gas volume and differ only in the liquid volume:
    // equation of state, Standing-Katz and Alani-Kennedy, in that order. Z comes from the flash's
    // own pressure, temperature and vapour molar volume.
    return {.molar_gas_fraction = nV / (nL + nV),
            .mass_gas_fraction = Mv * nV / (Mv * nV + Ml * nL),
            .volumetric_gas_fraction = {gasFraction(vL * nL), gasFraction(liquidVolumeSK),
                                        gasFraction(ratio(Ml, densityAK) * nL)},
            .gas_compressibility_factor =
                state.vapour_molar_volume * state.pressure / (gas_constant * state.temperature)};
}

} // namespace quorvel
