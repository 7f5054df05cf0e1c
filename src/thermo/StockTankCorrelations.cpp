/*
 * Liquid-density correlations and volume translations for stock-tank oil, written as free
 * functions over constant tables. The Standing-Katz density builds a propane-plus density from
 * fixed component densities, then corrects it for ethane, methane, pressure and temperature. The
 * Alani-Kennedy path looks up a component's table rows once by name and turns them into cubic
 * constants a and b at a temperature; alaniKennedyVolume then solves that cubic. The C7+ part gets
 * its constants from a formula instead. Montel and Dorvane supply a translation c, and
 * translateVolume applies it as V - c, refusing any result that is not positive.
 */
#include "thermo/StockTankCorrelations.h"

#include "numeric/Degree3.h"
#include "numeric/Units.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

namespace quorvel {

namespace {

// One temperature band of a component's Alani-Kennedy constants, giving a = K·exp(n/t) and b = m·t
// + C; up to three names select the row, and unused name slots are null.
struct AlaniKennedyRow {
    const char* names[3];
    double tLimit;  // the row applies to t below this limit (degrees R)
    double n, K, m, C;
};

// Rows of one name are adjacent and ordered by their temperature limit.
constexpr double kAllT = 1e300;
// Lookup depends on this order: a name's rows must be contiguous, and within them the first row
// whose limit exceeds t wins. So C1 uses its first row below 759.67 °R and the kAllT row from
// there up.
constexpr AlaniKennedyRow kAlaniKennedy[] = {
    {{"C1", "CH4", nullptr}, 759.67, 61.893223, 9160.6413, 0.00033162472, 0.50874303},
    {{"C1", "CH4", nullptr}, kAllT, 3247.4533, 147.47333, -0.0014072637, 1.8326659},
    {{"C2", nullptr, nullptr}, 709.67, -404.48844, 46709.573, 0.00051520981, 0.52239654},
    {{"C2", nullptr, nullptr}, kAllT, 34.163551, 17495.343, 0.00028201736, 0.62309877},
    {{"C3", nullptr, nullptr}, kAllT, 190.2442, 20247.757, 0.00021586448, 0.90832519},
    {{"iC4", nullptr, nullptr}, kAllT, 131.63171, 32204.757, 0.00033862284, 1.1013834},
    {{"nC4", "C4", nullptr}, kAllT, 146.15445, 33016.212, 0.0002902157, 1.1168144},
    {{"iC5", "nC5", "C5"}, kAllT, 299.6263, 37046.234, 0.00021954785, 1.4364289},
    {{"C6", "nC6", nullptr}, kAllT, 254.56097, 52093.006, 0.00036961858, 1.5929406},
    {{"H2S", nullptr, nullptr}, kAllT, 0, 13200.006, 0.00179, 0.3945},
    {{"N2", nullptr, nullptr}, kAllT, 2.293, 4300, 0.000449, 0.3853},
    {{"CO2", nullptr, nullptr}, kAllT, 126, 8166, 0.0001818, 0.3872},
};

// True when any non-null name slot of the row equals name exactly; the comparison is
// case-sensitive.
bool rowNames(const AlaniKennedyRow& row, const char* name)
{
    for (const char* candidate : row.names)
        if (candidate && std::strcmp(candidate, name) == 0)
            return true;
    return false;
}

} // namespace

// Rejects zero, negative, NaN and infinite densities; for example, 1.0 g/cm3 gives 141.5 - 131.5 =
// 10.
double apiGravity(double density)
{
    if (!(density > 0) || !std::isfinite(density))
        return kUnavailable;
    return 141.5 / density - 131.5;
}

// Falls as the molar weight grows and approaches 22.698 for very heavy oils.
double apiFromMolarWeight(double molarWeight)
{
    return 27750 / std::pow(molarWeight, 1.4344) + 22.698;
}

double getDensityByStandingKatz(Temperature temperature, Pressure pressure, double rho7,
                                const std::array<double, 7>& masses)
{
    const double T = temperature.kelvin();
    const double P = pressure.bar();
    // The masses come in the order C1, C2, C3, C4, C5, C6, C7+.
    const auto [m1, m2, m3, m4, m5, m6, m7] = masses;
    const double W = m1 + m2 + m3 + m4 + m5 + m6 + m7;
    // Propane-plus mass; for example, m1 = 10, m2 = 5 and W = 100 give heavy = 85.
    const double heavy = W - m1 - m2;
    // A C7+ mass needs rho7, and this is checked before V3 is built, so a zero rho7 never divides.
    if (m7 > 0 && !(rho7 > 0))
        return 0;  // a C7+ part without a density (no specific gravity given)
    // Volume of the C3 to C6 parts from fixed densities, with C7+ added from rho7.
    double V3 = m3 / 31.64 + m4 / 35.71 + m5 / 39.08 + m6 / 41.36;
    if (m7 > 0)
        V3 += m7 / rho7;
    if (!(W > 0) || !(V3 > 0) || !(heavy > 0))
        return 0;  // no propane-plus part: the method has no density

    // wC1 is methane's mass percent of the whole mixture, and wC2 is ethane's percent of the
    // ethane-plus part; with the masses above, wC1 = 10 and wC2 = 100·5/90 ≈ 5.56.
    const double wC1 = 100 * m1 / W;
    const double wC2 = 100 * m2 / (W - m1);
    const double rho3 = heavy / V3;
    // Ethane and then methane are folded into the propane-plus density, each as a quadratic in its
    // mass percent.
    const double rho2 = rho3 * (1 - 0.01386 * wC2 - 0.000082 * wC2 * wC2) + 0.379 * wC2
                        + 0.0042 * wC2 * wC2;
    const double rhop = rho2 * (1 - 0.012 * wC1 - 0.000158 * wC1 * wC1) + 0.0133 * wC1
                        + 0.00058 * wC1 * wC1;

    // Pressure is capped at 1034.22 bar before conversion to psia, so any higher pressure gets the
    // correction for that cap.
    const double p = std::min(P, 1034.22) * units::kPsiaPerBar;
    const double drhoP = (0.000167 + 0.016181 * std::pow(10.0, -0.0425 * rhop)) * p
                         - 1e-8 * (0.299 + 263 * std::pow(10.0, -0.0603 * rhop)) * p * p;
    // Temperature is clamped in kelvin and then converted to degrees R for the correction.
    const double t = units::kRankinePerKelvin * std::clamp(T, 231.817, 620.706);

    const double r = rhop + drhoP;
    // Checked before r goes into pow(r, -2.45), which has no real value for a negative r.
    if (r < 0)
        return 0;
    // The temperature correction is zero at 520 °R (dt = 0). It is clamped to -6..16 in the same
    // lb/ft3 units as r, before conversion to g/cm3.
    const double dt = t - 520;
    const double drhoT = std::clamp(dt * (0.0133 + 152.4 * std::pow(r, -2.45))
                                        - dt * dt * (8.1e-6 - 0.0622 * std::pow(10.0, -0.0764 * r)),
                                    -6.0, 16.0);
    return (r - drhoT) * units::kGcm3PerLbFt3RoundedPound;
}

// Convenience form that looks the rows up by name on every call.
bool alaniKennedyLightComponent(const char* name, double t, double& a, double& b)
{
    return alaniKennedyLightComponent(alaniKennedyRows(name), t, a, b);
}

AlaniKennedyRows alaniKennedyRows(const char* name)
{
    AlaniKennedyRows rows;
    const auto table = std::span(kAlaniKennedy);
    // first is the first row naming the component, and end is the first row after it that does
    // not. For an unknown name both are the table end, so count is 0.
    const auto first = std::find_if(table.begin(), table.end(),
                                    [&](const AlaniKennedyRow& row) { return rowNames(row, name); });
    const auto end = std::find_if(first, table.end(),
                                  [&](const AlaniKennedyRow& row) { return !rowNames(row, name); });
    rows.first = static_cast<short>(first - table.begin());
    rows.count = static_cast<short>(end - first);
    return rows;
}

bool alaniKennedyLightComponent(AlaniKennedyRows rows, double t, double& a, double& b)
{
    // Scans only this component's rows, in table order.
    for (const auto& row : std::span(kAlaniKennedy).subspan(rows.first, rows.count)) {
        // Skips rows whose limit t has reached; since kAllT is a name's last limit, any finite t
        // finds a row for a known name.
        if (t >= row.tLimit)
            continue;
        a = row.K * std::exp(row.n / t);
        b = row.m * t + row.C;
        return true;
    }
    // Reached for an unknown name (no rows) or a t at or beyond every limit; a and b are then left
    // untouched.
    return false;
}

void alaniKennedyHeavyFraction(double M7, double SG7, double t, double& a, double& b)
{
    // SG7 is a divisor here, so the heavy-fraction constants need a nonzero specific gravity.
    a = std::exp(0.0038405985 * M7 - 0.00095638281 * M7 / SG7 + 261.80818 / t
                 + 7.3104464e-6 * M7 * M7 + 10.753517);
    b = 0.03499274 * M7 - 7.275403 * SG7 + 0.0002232395 * t - 0.016322572 * M7 / SG7 + 6.2256545;
}

double alaniKennedyVolume(double a, double b, double t, double p)
{
    constexpr double R = 10.73;
    // Coefficients run from the constant term up: V^3 - (R·t/p + b)V^2 + (a/p)V - a·b/p = 0, with
    // R in ft3·psia per lb-mol and degree R.
    double c[4] = {-a * b / p, a / p, -(R * t / p + b), 1};
    double roots[3];
    int n = 0;
    degree3(c, n, roots);
    // The smallest root is taken as the liquid molar volume.
    return *std::min_element(roots, roots + n);
}

double montelShiftFactor(int id)
{
    switch (id) {
    case -3: return -0.1288;  // H2S
    // CO2: the published factor. Tables that print -0.817 slipped a decimal: that would
    // shift CO2 by 82 % of its co-volume, four times more than any other light component.
    case -2: return -0.0817;
    case -1: return -0.1927;  // N2
    case 1: return -0.1595;
    case 2: return -0.1134;
    case 3: return -0.0863;
    case 4:
    case 1004: return -0.073;  // butanes
    case 5:
    case 1005: return -0.046;  // pentanes
    case 2000:
    case 2001: return 0.1;     // C7+, Cn1
    case 2002: return 0.2;     // Cn2
    default: break;
    }
    // These range checks run after the switch, so 1004, 1005 and 2000 to 2002 keep their listed
    // values, while any other id of 18 or more (e.g. 1006) gets 0.3.
    if (id >= 6 && id <= 10)
        return 0.1;
    if (id >= 11 && id <= 17)
        return 0.2;
    if (id >= 18)
        return 0.3;
    // Zero and ids below -3 end up here.
    return 0;  // not identified: no translation
}

namespace {

// The two published branches of h.
double dorvaneLinearTerm(double Mx) { return 0.55182 * Mx - 38.787; }
double dorvaneCubicTerm(double Mx) { return 0.08807 * Mx - 14.622 + 0.0019168 * Mx * Mx - 1.372e-6 * Mx * Mx * Mx; }

constexpr double kDorvaneLowest = 85;       // g/mol
constexpr double kDorvaneLinearEnd = 142;
constexpr double kDorvaneCubicStart = 156;
constexpr double kDorvaneHighest = 640;

} // namespace

double dorvaneMolarWeightTerm(double Mx)
{
    // For example, Mx = 700 is held at 640 and Mx = 50 at 85.
    const double M = std::clamp(Mx, kDorvaneLowest, kDorvaneHighest);
    if (M <= kDorvaneLinearEnd)
        return dorvaneLinearTerm(M);
    if (M >= kDorvaneCubicStart)
        return dorvaneCubicTerm(M);
    // Between 142 and 156 g/mol a straight line runs from the linear branch's end (≈ 39.57) to the
    // cubic branch's start (≈ 40.56), so M = 149 gives ≈ 40.06.
    const double low = dorvaneLinearTerm(kDorvaneLinearEnd);
    const double high = dorvaneCubicTerm(kDorvaneCubicStart);
    return low + (high - low) * (M - kDorvaneLinearEnd) / (kDorvaneCubicStart - kDorvaneLinearEnd);
}

double dorvaneTranslation(FluidType modelFluidType, double Mx, double B, double M)
{
    switch (modelFluidType) {
    case FluidType::alphaBeta:
    case FluidType::componentList:
    case FluidType::carbonNumbers: {
        const double g = 1.4559 * Mx - 24.631 + 0.00062771 * Mx * Mx;
        return dorvaneMolarWeightTerm(Mx) + B - g;
    }
    case FluidType::gamma:
        // The gamma type uses the caller's M rather than the composition's Mx.
        return 18.887 * M - 724;
    default:
        return kUnavailable;
    }
}

TranslatedVolume translateVolume(double V, double c)
{
    // A NaN or infinite input leaves the defaults: an unavailable volume with outcome undefined.
    if (!std::isfinite(V) || !std::isfinite(c))
        return {};
    // For example, V = 100 and c = 120 give -20, so nothing is applied; a difference of exactly 0
    // is refused as well.
    if (!(V - c > 0))
        return {kUnavailable, TranslationOutcome::non_positive_volume};
    return {V - c, TranslationOutcome::applied};
}

} // namespace quorvel
