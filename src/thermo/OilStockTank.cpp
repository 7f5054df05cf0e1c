#include "thermo/Oil.h"

#include "thermo/OilParts.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace quorvel {

using namespace oil_parts;

// ---- Stock-tank properties -----------------------------------------------------------------

double Oil::calculateBulkMw() const
{
    double m = 0;
    for (short i = 0; i < component_count; ++i)
        m += feed_composition[i] * liquid->molarWeight()[i];
    return m;
}

void Oil::characterizeC7plus(const double* z)
{
    // The gravity is that of the cuts mixed as liquids: their mass over their volume, of the
    // cuts that have a gravity.
    double f = 0, m = 0, massWithGravity = 0, volume = 0;
    for (short i = 0; i < component_count; ++i) {
        if (!density_correlation_slot[i].c7plus)
            continue;
        const double mass = z[i] * liquid->molarWeight()[i];
        f += z[i];
        m += mass;
        if (specific_gravity[i] > 0) {
            massWithGravity += mass;
            volume += mass / specific_gravity[i];
        }
    }
    const double weight = f > 0 ? m / f : 0;
    const double gravity = volume > 0 ? massWithGravity / volume : 0;
    if (z == feed_composition.data()) {
        feed_c7plus_fraction = f;
        feed_c7plus_molar_weight = weight;
        feed_c7plus_specific_gravity = gravity;
    } else {
        liquid_c7plus_fraction = f;
        liquid_c7plus_molar_weight = weight;
        liquid_c7plus_specific_gravity = gravity;
    }
}

// The ideal-mixture start answers the flashes it always answered. It misses a split whose
// one phase is a trace (a few drops of oil out of a gas): where it finds no two phases, the
// tangent-plane test of the vapour-like and the liquid-like trial phases decides, and an
// unstable feed is split from its trials.
bool Oil::stockTankFlash()
{
    const Temperature T = kStockTankT;
    const Pressure P = kStockTankP;
    if (twoPhaseFlash(solveFromIdealMixture(FixedPair::temperatureAndPressure(T, P)).ok()))
        return true;
    const equilibrium_failure fromIdealMixture = failure_code;
    // A calculation the user stopped solves nothing more.
    const auto stopped = [&] { return newton.was_stopped(); };
    if (!stopped() && judgeStability(T, P) == Stability::unstable
        && (flashFromTrialPhases(T, P) || (!stopped() && flashFromStabilityTrial(T, P))))
        return true;
    failure_code = fromIdealMixture;
    return false;
}


void Oil::calculateGOR(double)
{
    bulk_molar_weight = calculateBulkMw();
    characterizeC7plus(feed_composition.data());
    if (stockTankFlash())
        stockTankTwoPhase();
    else
        stockTankSinglePhase();
}

Oil::StockTank Oil::stockTank()
{
    calculateGOR(0);
    return {.failure = failure_code, .state = stock_tank_state, .gor = gor, .api = api,
            .api_montel = api_montel, .api_from_molar_weight = api_from_molar_weight,
            .gor_standing_katz_range = gor_standing_katz_range, .api_standing_katz_range = api_standing_katz_range,
            .gor_alani_kennedy_range = gor_alani_kennedy_range, .api_alani_kennedy_range = api_alani_kennedy_range,
            .liquid_composition = current.liquid_composition, .vapour_composition = current.vapour_composition,
            .bulk_molar_weight = bulk_molar_weight, .feed_c7plus_fraction = feed_c7plus_fraction,
            .feed_c7plus_molar_weight = feed_c7plus_molar_weight,
            .feed_c7plus_specific_gravity = feed_c7plus_specific_gravity, .liquid_molar_weight = liquid_molar_weight,
            .liquid_molar_volume = liquid_molar_volume, .liquid_density = liquid_density,
            .translated_liquid_density = translated_liquid_density,
            .liquid_density_standing_katz = liquid_density_standing_katz,
            .liquid_density_alani_kennedy = liquid_density_alani_kennedy,
            .liquid_density_standing_katz_range = liquid_density_standing_katz_range,
            .liquid_density_alani_kennedy_range = liquid_density_alani_kennedy_range,
            .volumetric_gas_fraction = volumetric_gas_fraction,
            .volumetric_gas_fraction_standing_katz = volumetric_gas_fraction_standing_katz,
            .volumetric_gas_fraction_alani_kennedy = volumetric_gas_fraction_alani_kennedy,
            .liquid_c7plus_fraction = liquid_c7plus_fraction, .liquid_c7plus_molar_weight = liquid_c7plus_molar_weight,
            .liquid_c7plus_specific_gravity = liquid_c7plus_specific_gravity,
            .dorvane_translation_volume = dorvane_translation_volume,
            .dorvane_translation_outcome = dorvane_translation_outcome};
}

void Oil::stockTankTwoPhase()
{
    stock_tank_state = StockTankState::TwoPhases;
    const double nL = current.liquid_moles;
    const double nV = current.vapour_moles;
    const double* x = liquid->moleFraction().data();
    characterizeC7plus(x);

    const double gasVolume = vapour->molarVolume() * nV;  // m3
    gor[0] = gasVolume / (liquid->molarVolume() * nL);
    liquid_molar_weight = liquid->calculate_molar_weight();
    vapour_molar_weight = vapour->calculate_molar_weight();
    liquid_molar_volume = liquid->molarVolume() * units::kCm3PerCubicMetre;
    vapour_molar_volume = vapour->molarVolume() * units::kCm3PerCubicMetre;
    liquid_density = liquid_molar_weight / liquid_molar_volume;
    vapour_density = vapour_molar_weight / vapour_molar_volume;
    api[0] = apiGravity(liquid_density);
    const double gasVolumeCm3 = nV * vapour_molar_volume;
    volumetric_gas_fraction = gasVolumeCm3 / (gasVolumeCm3 + nL * liquid_molar_volume);

    const double Ml = liquid_molar_weight;
    gor[3] = gor[0] * liquid_molar_volume / applyDorvaneTranslation(x, Ml, liquid_molar_volume);
    api_montel = apiGravity(Ml / translateVolume(liquid_molar_volume, calculateMontelTranslationVolume(x)).volume);

    // Gas-oil ratio, API gravity and gas fraction with the oil volume from a density.
    const auto gorFrom = [&](double density) { return units::kCm3PerCubicMetre * gasVolume / (ratio(Ml, density) * nL); };
    const auto gasFractionFrom = [&](double density) {
        return gasVolumeCm3 / (gasVolumeCm3 + nL * ratio(Ml, density));
    };

    double& rhoSK = liquid_density_standing_katz;
    auto& skRange = liquid_density_standing_katz_range;
    rhoSK = calculateDensityStandingKatzMethod(x, kStockTankT, kStockTankP,
                                               skRange[0], skRange[1]);
    gor[1] = gorFrom(rhoSK);
    gor_standing_katz_range = {gorFrom(skRange[0]), gorFrom(skRange[1])};
    api[1] = apiGravity(rhoSK);
    api_standing_katz_range = {apiGravity(skRange[1]), apiGravity(skRange[0])};
    volumetric_gas_fraction_standing_katz = gasFractionFrom(rhoSK);

    double& rhoAK = liquid_density_alani_kennedy;
    auto& akRange = liquid_density_alani_kennedy_range;
    rhoAK = calculateDensityAlaniKennedyMethod(x, kStockTankT, kStockTankP,
                                               liquid_c7plus_molar_weight, liquid_c7plus_specific_gravity,
                                               akRange[0], akRange[1]);
    gor[2] = gorFrom(rhoAK);
    gor_alani_kennedy_range = {gorFrom(akRange[0]), gorFrom(akRange[1])};
    api[2] = apiGravity(rhoAK);
    api_alani_kennedy_range = {apiGravity(akRange[1]), apiGravity(akRange[0])};
    volumetric_gas_fraction_alani_kennedy = gasFractionFrom(rhoAK);

    api_from_molar_weight = apiFromMolarWeight(Ml);
}

void Oil::stockTankSinglePhase()
{
    gor = {0, 0, 0, 0};
    gor_standing_katz_range = {0, 0};
    gor_alani_kennedy_range = {0, 0};

    liquid->temperature(288.75);
    liquid->pressure(kStockTankP);
    liquid->composition(feed_composition);
    liquid->calculate_molar_volume();
    stock_tank_state = liquid->compressibilityFactor() <= 0.5 ? StockTankState::Liquid : StockTankState::Gas;

    const double Mb = bulk_molar_weight;
    liquid_molar_volume = liquid->molarVolume() * units::kCm3PerCubicMetre;
    liquid_density = Mb / liquid_molar_volume;
    api[0] = apiGravity(liquid_density);
    if (stock_tank_state == StockTankState::Gas) {
        api[3] = api[0];
        return;
    }

    const double* z = feed_composition.data();
    applyDorvaneTranslation(z, Mb, liquid_molar_volume);
    const double montel = calculateMontelTranslationVolume(liquid->moleFraction().data());
    api_montel = apiGravity(Mb / translateVolume(liquid_molar_volume, montel).volume);

    auto& skRange = liquid_density_standing_katz_range;
    liquid_density_standing_katz = calculateDensityStandingKatzMethod(
        z, kStockTankT, kStockTankP, skRange[0], skRange[1]);
    api[1] = apiGravity(liquid_density_standing_katz);
    api_standing_katz_range = {apiGravity(skRange[1]), apiGravity(skRange[0])};

    auto& akRange = liquid_density_alani_kennedy_range;
    liquid_density_alani_kennedy = calculateDensityAlaniKennedyMethod(
        z, kStockTankT, kStockTankP, feed_c7plus_molar_weight,
        feed_c7plus_specific_gravity, akRange[0], akRange[1]);
    api[2] = apiGravity(liquid_density_alani_kennedy);
    api_alani_kennedy_range = {apiGravity(akRange[1]), apiGravity(akRange[0])};
}

double Oil::applyDorvaneTranslation(const double* x, double M, double V)
{
    dorvane_translation_volume = calculateDorvaneTranslationVolume(x, M);
    const TranslatedVolume translated = translateVolume(V, dorvane_translation_volume);
    dorvane_translation_outcome = translated.outcome;
    translated_liquid_density = M / translated.volume;
    api[3] = apiGravity(translated_liquid_density);
    return translated.volume;
}

Oil::BulkProperties Oil::calculateBulkDensity(Temperature T, Pressure P, PhaseModel model)
{
    bulk_molar_weight = calculateBulkMw();
    temperature(T);
    pressure(P);
    FluidPhase* phase = model == PhaseModel::vapour ? vapour : liquid;
    const std::vector<double> kept = phase->moleFraction();
    phase->composition(feed_composition);
    phase->calculate_molar_volume();
    const double molarVolume = phase->molarVolume();
    phase->composition(kept);
    bulk_density = bulk_molar_weight / (molarVolume * units::kCm3PerCubicMetre);

    const double* z = feed_composition.data();
    bulk_density_standing_katz = calculateDensityStandingKatzMethod(
        z, T, P, bulk_density_standing_katz_range[0], bulk_density_standing_katz_range[1]);
    characterizeC7plus(z);
    bulk_density_alani_kennedy = calculateDensityAlaniKennedyMethod(
        z, T, P, feed_c7plus_molar_weight, feed_c7plus_specific_gravity,
        bulk_density_alani_kennedy_range[0], bulk_density_alani_kennedy_range[1]);
    return {bulk_molar_weight, bulk_density, bulk_density_standing_katz, bulk_density_alani_kennedy,
            bulk_density_standing_katz_range, bulk_density_alani_kennedy_range,
            feed_c7plus_fraction, feed_c7plus_molar_weight, feed_c7plus_specific_gravity};
}

double Oil::calculateDensityStandingKatzMethod(const double* x, Temperature T, Pressure P, double& low,
                                               double& high) const
{
    std::array<double, 7> m{};  // C1, C2, C3, C4, C5, C6, C7+ per mole of mixture
    double x7 = 0, s7 = 0;
    for (short i = 0; i < component_count; ++i) {
        const signed char slot = density_correlation_slot[i].standing_katz;
        if (slot == kStandingKatzNone)
            continue;
        m[slot] += x[i] * liquid->molarWeight()[i];
        if (slot == kStandingKatzHeavy) {
            x7 += x[i];
            s7 += x[i] * specific_gravity[i];
        }
    }
    const double rho7 = x7 > 0 ? s7 / x7 * units::kLbFt3PerGcm3RoundedPound : 0;
    low = getDensityByStandingKatz(T, P, 0.95 * rho7, m);
    high = getDensityByStandingKatz(T, P, 1.05 * rho7, m);
    return getDensityByStandingKatz(T, P, rho7, m);
}

double Oil::calculateDensityStandingKatzMethod(const double* x, Temperature T, Pressure P) const
{
    double low, high;
    return calculateDensityStandingKatzMethod(x, T, P, low, high);
}

namespace {

// The sums of an Alani-Kennedy density: the light components' constants weighted by their
// mole fractions, the mixture's mass and the C7+ mole fraction, whose constants depend on
// the C7+ molar weight and specific gravity and are added per density.
struct AlaniKennedySums {
    double a = 0, b = 0, mass = 0, x7 = 0;
};

double alaniKennedyDensity(AlaniKennedySums sums, double M7, double SG7, double t, double p)
{
    if (sums.x7 > 0) {
        double a7, b7;
        alaniKennedyHeavyFraction(M7, SG7, t, a7, b7);
        sums.a += sums.x7 * a7;
        sums.b += sums.x7 * b7;
    }
    return sums.mass / (units::kLbFt3PerGcm3 * alaniKennedyVolume(sums.a, sums.b, t, p));
}

} // namespace

double Oil::calculateDensityAlaniKennedyMethod(const double* x, Temperature T, Pressure P, double M7,
                                               double SG7, double& min, double& max) const
{
    const double t = units::kRankinePerKelvin * T.kelvin();
    const double p = P.bar() / units::kBarPerPsia;
    AlaniKennedySums sums;
    for (short i = 0; i < component_count; ++i) {
        sums.mass += x[i] * liquid->molarWeight()[i];
        double ai, bi;
        if (alaniKennedyLightComponent(density_correlation_slot[i].alani_kennedy, t, ai, bi)) {
            sums.a += x[i] * ai;
            sums.b += x[i] * bi;
        } else {
            sums.x7 += x[i];
        }
    }
    const double changed[] = {alaniKennedyDensity(sums, M7 * 0.95, SG7, t, p),
                              alaniKennedyDensity(sums, M7 * 1.05, SG7, t, p),
                              alaniKennedyDensity(sums, M7, SG7 * 0.95, t, p),
                              alaniKennedyDensity(sums, M7, SG7 * 1.05, t, p)};
    min = *std::min_element(std::begin(changed), std::end(changed));
    max = *std::max_element(std::begin(changed), std::end(changed));
    return alaniKennedyDensity(sums, M7, SG7, t, p);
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
    double Mx = 0;
    for (short i = 0; i < component_count; ++i)
        Mx += x[i] * liquid->molarWeight()[i];
    const auto* cubic = dynamic_cast<const ICubic*>(liquid);
    const double B = cubic ? cubic->bMix() * units::kCm3PerCubicMetre : kUnavailable;
    return dorvaneTranslation(model_fluid_type, Mx, B, M);
}

} // namespace quorvel
