#include "thermo/LiquidDensities.h"

#include "thermo/OilParts.h"

#include <algorithm>
#include <iterator>

namespace quorvel {

using namespace oil_parts;

double LiquidDensities::molarWeight(const double* x) const
{
    double m = 0;
    for (std::size_t i = 0; i < molar_weight.size(); ++i)
        m += x[i] * molar_weight[i];
    return m;
}

C7plusPart LiquidDensities::c7plus(const double* z) const
{
    // The gravity is that of the cuts mixed as liquids: their mass over their volume, of the
    // cuts that have a gravity.
    double f = 0, m = 0, massWithGravity = 0, volume = 0;
    for (std::size_t i = 0; i < slot.size(); ++i) {
        if (!slot[i].c7plus)
            continue;
        const double mass = z[i] * molar_weight[i];
        f += z[i];
        m += mass;
        if (specific_gravity[i] > 0) {
            massWithGravity += mass;
            volume += mass / specific_gravity[i];
        }
    }
    return {f, f > 0 ? m / f : 0, volume > 0 ? massWithGravity / volume : 0};
}

BandedDensity LiquidDensities::standingKatz(const double* x, Temperature T, Pressure P) const
{
    std::array<double, 7> m{};  // C1, C2, C3, C4, C5, C6, C7+ per mole of mixture
    double x7 = 0, s7 = 0;
    for (std::size_t i = 0; i < slot.size(); ++i) {
        const signed char s = slot[i].standing_katz;
        if (s == kStandingKatzNone)
            continue;
        m[s] += x[i] * molar_weight[i];
        if (s == kStandingKatzHeavy) {
            x7 += x[i];
            s7 += x[i] * specific_gravity[i];
        }
    }
    const double rho7 = x7 > 0 ? s7 / x7 * units::kLbFt3PerGcm3RoundedPound : 0;
    return {getDensityByStandingKatz(T, P, rho7, m),
            {getDensityByStandingKatz(T, P, 0.95 * rho7, m), getDensityByStandingKatz(T, P, 1.05 * rho7, m)}};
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

BandedDensity LiquidDensities::alaniKennedy(const double* x, Temperature T, Pressure P, double M7,
                                            double SG7) const
{
    const double t = units::kRankinePerKelvin * T.kelvin();
    const double p = P.bar() / units::kBarPerPsia;
    AlaniKennedySums sums;
    for (std::size_t i = 0; i < slot.size(); ++i) {
        sums.mass += x[i] * molar_weight[i];
        double ai, bi;
        if (alaniKennedyLightComponent(slot[i].alani_kennedy, t, ai, bi)) {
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
    return {alaniKennedyDensity(sums, M7, SG7, t, p),
            {*std::min_element(std::begin(changed), std::end(changed)),
             *std::max_element(std::begin(changed), std::end(changed))}};
}

} // namespace quorvel
