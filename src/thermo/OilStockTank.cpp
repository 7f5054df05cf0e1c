#include "thermo/Oil.h"

#include "thermo/OilParts.h"

#include <span>

namespace quorvel {

using namespace oil_parts;

// ---- Stock-tank properties -----------------------------------------------------------------

LiquidDensities Oil::liquidDensities() const
{
    const auto n = static_cast<std::size_t>(component_count);
    return {std::span(liquid->molarWeight()).first(n), std::span(specific_gravity).first(n),
            std::span(density_correlation_slot).first(n)};
}

double Oil::calculateBulkMw() const
{
    return liquidDensities().molarWeight(feed_composition.data());
}

C7plusPart Oil::characterizeC7plus(const double* z) const
{
    return liquidDensities().c7plus(z);
}

bool Oil::stockTankFlash()
{
    return feed_flash.splitsAtStockTank();
}

Oil::StockTank Oil::calculateGOR(double)
{
    const TankFeed feed{feed_composition, calculateBulkMw(), characterizeC7plus(feed_composition.data())};
    return stockTankFlash() ? stockTankTwoPhase(feed) : stockTankSinglePhase(feed);
}

Oil::StockTank Oil::stockTankTwoPhase(const TankFeed& feed)
{
    const double* x = liquid->moleFraction().data();
    const double Ml = liquid->calculate_molar_weight();
    const SeparatedState state{.liquid = liquid->moleFraction(),
                               .vapour = vapour->moleFraction(),
                               .liquid_moles = current.liquid_moles,
                               .vapour_moles = current.vapour_moles,
                               .liquid_molar_volume = liquid->molarVolume(),
                               .vapour_molar_volume = vapour->molarVolume(),
                               .liquid_molar_weight = Ml,
                               .dorvane_translation = calculateDorvaneTranslationVolume(x, Ml),
                               .montel_translation = calculateMontelTranslationVolume(x)};
    return separatedStockTank(feed, state, liquidDensities());
}

Oil::StockTank Oil::stockTankSinglePhase(const TankFeed& feed)
{
    // The stock-tank flash's failure, which the liquid model's volume below leaves as it is.
    const equilibrium_failure why = failure_code;
    liquid->temperature(288.75);
    liquid->pressure(kStockTankP);
    liquid->composition(feed_composition);
    liquid->calculate_molar_volume();
    const OnePhaseState state{
        .molar_volume = liquid->molarVolume(),
        .compressibility_factor = liquid->compressibilityFactor(),
        .dorvane_translation = calculateDorvaneTranslationVolume(feed_composition.data(), feed.molar_weight),
        .montel_translation = calculateMontelTranslationVolume(liquid->moleFraction().data())};
    return onePhaseStockTank(feed, state, liquidDensities(), why);
}

Oil::BulkProperties Oil::calculateBulkDensity(Temperature T, Pressure P, PhaseModel model)
{
    const double molarWeight = calculateBulkMw();
    temperature(T);
    pressure(P);
    FluidPhase* phase = model == PhaseModel::vapour ? vapour : liquid;
    const std::vector<double> kept = phase->moleFraction();
    phase->composition(feed_composition);
    phase->calculate_molar_volume();
    const double molarVolume = phase->molarVolume();
    phase->composition(kept);

    const double* z = feed_composition.data();
    const LiquidDensities densities = liquidDensities();
    const BandedDensity standingKatz = densities.standingKatz(z, T, P);
    const C7plusPart c7plus = densities.c7plus(z);
    const BandedDensity alaniKennedy = densities.alaniKennedy(z, T, P, c7plus.molar_weight, c7plus.specific_gravity);
    return {molarWeight, molarWeight / (molarVolume * units::kCm3PerCubicMetre), standingKatz.value,
            alaniKennedy.value, standingKatz.range, alaniKennedy.range,
            c7plus.fraction, c7plus.molar_weight, c7plus.specific_gravity};
}

BandedDensity Oil::calculateDensityStandingKatzMethod(const double* x, Temperature T, Pressure P) const
{
    return liquidDensities().standingKatz(x, T, P);
}

BandedDensity Oil::calculateDensityAlaniKennedyMethod(const double* x, Temperature T, Pressure P, double M7,
                                                      double SG7) const
{
    return liquidDensities().alaniKennedy(x, T, P, M7, SG7);
}

double Oil::calculateMontelTranslationVolume(const double* x) const
{
    constexpr double kOmegaBR = 0.0778 * gas_constant;
    double c = 0;
    for (short i = 0; i < component_count; ++i)
        c += x[i] * montelShiftFactor(carbon_number[i]) * kOmegaBR * critical_temperature[i]
             / critical_pressure[i] * units::kCm3PerCubicMetre;
    return c;
}

double Oil::calculateDorvaneTranslationVolume(const double* x, double M) const
{
    const double Mx = liquidDensities().molarWeight(x);
    const auto* cubic = dynamic_cast<const ICubic*>(liquid);
    const double B = cubic ? cubic->bMix() * units::kCm3PerCubicMetre : kUnavailable;
    return dorvaneTranslation(model_fluid_type, Mx, B, M);
}

} // namespace quorvel
