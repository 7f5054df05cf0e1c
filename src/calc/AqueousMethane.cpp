#include "calc/AqueousMethane.h"

#include "numeric/Quantities.h"
#include "numeric/Units.h"
#include "records/StringFormat.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <thread>

namespace quorvel::aqueous {
namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("AqueousMethane", text);
}

// ---- Pure methane: Duan, Moller & Weare (1992), Table 1 (CH4) ----
// Z = Pr Vr / Tr = 1 + B/Vr + C/Vr^2 + D/Vr^4 + E/Vr^5 + F/Vr^2 (beta + gamma/Vr^2) exp(-gamma/Vr^2)
// with B = a1 + a2/Tr^2 + a3/Tr^3, C, D, E alike from a4..a12, F = alpha/Tr^3 and
// Vr = V / (R Tc / Pc). The same values are printed in Duan, Moller, Greenberg & Weare (1992,
// Geochim. Cosmochim. Acta 56, 1451-1460, Table A1) and reused by Duan & Mao (2006, Appendix).
constexpr std::array<double, 12> kA{8.72553928e-2,  -7.52599476e-1, 3.75419887e-1, 1.07291342e-2,
                                    5.49626360e-3,  -1.84772802e-2, 3.18993183e-4, 2.11079375e-4,
                                    2.01682801e-5,  -1.65606189e-5, 1.19614546e-4, -1.08087289e-4};
constexpr double kAlpha = 4.48262295e-2;
constexpr double kBeta = 0.75397;
constexpr double kGamma = 7.7167e-2;
constexpr double kMethaneTc = 190.6;   // K, as the equation was fitted with
constexpr double kMethanePc = 46.41;   // bar, as the equation was fitted with

// ---- Dissolved methane: Duan & Mao (2006), Table 3 ----
// Each parameter is c1 + c2 T + c3/T + c4 T^2 + c5/T^2 + c6 P + c7 P T + c8 P/T + c9 P/T^2
// + c10 P^2 T, T in kelvin and P in bar.
using Parameter = std::array<double, 10>;
// mu(CH4, liquid, standard) / RT
constexpr Parameter kMu{8.3143711,  -7.2772168e-4, 2148.9858,   -1.4019672e-5, -6.6743449e5,
                        7.6985890e-3, -5.0253331e-6, -3.0092013, 484.68502,   0};
// lambda(CH4-Na). The table prints its numbers as 0.xxxE+yy: the P^2 T coefficient reads
// -0.46797718E-10, that is -4.6797718e-11 (so kept in BrineProp, github.com/Heineken/BrineProp,
// PartialGasData/solubility_CH4_pTX_Duan2006.mo). Some transcriptions print -4.6797718e-10;
// -4.6797718e-11 is the value that reproduces the measured brine solubilities the model was
// fitted to (O'Sullivan & Smith 1970, 51.5 degC, 1 and 4 mol/kg NaCl, to 608 bar, within 8 %;
// -4.68e-10 misses them by up to 38 % and makes 6 mol/kg brine at 250 degC, 2000 bar dissolve
// thousands of mol/kg).
constexpr Parameter kLambda{-0.81222036, 1.0635172e-3, 188.94036, 0, 0, 4.4105635e-5, 0, 0, 0, -4.6797718e-11};
// xi(CH4-Na-Cl)
constexpr double kXi = -2.9903571e-3;

// ---- Water: Wagner & Pruss (1993), the saturation equations (IAPWS 1992) ----
constexpr double kWaterTc = 647.096;  // K
constexpr double kWaterPc = 220.64;   // bar
constexpr double kWaterRhoc = 322;    // kg/m3
constexpr std::array<double, 6> kWaterA{-7.85951783, 1.84408259, -11.7866497, 22.6807411, -15.9618719, 1.80122502};
// The saturated liquid's density, their Eq. 2.
constexpr std::array<double, 6> kWaterB{1.99274064, 1.09965342, -0.510839303, -1.75493479, -45.5170352, -6.74694450e5};
constexpr double kWaterMolarMass = 18.01528;  // g/mol
constexpr double kGasConstant = 83.14472;     // cm3 bar / (mol K)

// ---- Water in the gas: Duan & Mao (2006), Eq. 6 ----
// ln phi(H2O) = c1 + c2 P + c3 P^2 + c4 P T + c5 P/T + c6 P^2/T, T in kelvin and P in bar.
constexpr std::array<double, 6> kWaterPhi{-1.42006707e-2, 1.08369910e-2, -1.59213160e-6,
                                          -1.10804676e-5, -3.14287155,   1.06338095e-3};

double parameter(const Parameter& c, double T, double P)
{
    return c[0] + c[1] * T + c[2] / T + c[3] * T * T + c[4] / (T * T) + c[5] * P + c[6] * P * T + c[7] * P / T
           + c[8] * P / (T * T) + c[9] * P * P * T;
}

struct Virial
{
    double B, C, D, E, F;
};

Virial virialAt(double Tr)
{
    const double t2 = 1 / (Tr * Tr);
    const double t3 = t2 / Tr;
    return {kA[0] + kA[1] * t2 + kA[2] * t3, kA[3] + kA[4] * t2 + kA[5] * t3, kA[6] + kA[7] * t2 + kA[8] * t3,
            kA[9] + kA[10] * t2 + kA[11] * t3, kAlpha * t3};
}

double equationZ(const Virial& v, double Vr)
{
    const double u = kGamma / (Vr * Vr);
    return 1 + v.B / Vr + v.C / (Vr * Vr) + v.D / std::pow(Vr, 4) + v.E / std::pow(Vr, 5)
           + v.F / (Vr * Vr) * (kBeta + u) * std::exp(-u);
}

double equationZSlope(const Virial& v, double Vr)
{
    const double u = kGamma / (Vr * Vr);
    const double e = std::exp(-u);
    const double tail = (kBeta / (Vr * Vr) + kGamma / std::pow(Vr, 4));
    const double tailSlope = -2 * kBeta / std::pow(Vr, 3) - 4 * kGamma / std::pow(Vr, 5);
    return -v.B / (Vr * Vr) - 2 * v.C / std::pow(Vr, 3) - 4 * v.D / std::pow(Vr, 5) - 5 * v.E / std::pow(Vr, 6)
           + v.F * e * (tailSlope + tail * 2 * kGamma / std::pow(Vr, 3));
}

struct MethaneState
{
    double Vr;
    double Z;
    Virial virial;
};

// The reduced volume of methane at T and P: Newton's method from the ideal gas, each step kept
// on the positive side, on the gas root: one where the pressure falls as the volume grows.
// Methane is supercritical over the whole model range; up to its 2000 bar that root is the
// one the ideal gas leads to.
std::optional<MethaneState> methaneState(double kelvin, double bar)
{
    if (!(kelvin > 0) || !(bar > 0))
        return std::nullopt;
    const double Tr = kelvin / kMethaneTc;
    const double Pr = bar / kMethanePc;
    const Virial v = virialAt(Tr);
    double Vr = Tr / Pr;
    constexpr int kMostSteps = 200;
    for (int step = 0; step < kMostSteps; ++step) {
        const double f = Pr * Vr / Tr - equationZ(v, Vr);
        const double slope = Pr / Tr - equationZSlope(v, Vr);
        double next = Vr - f / slope;
        if (!std::isfinite(next))
            return std::nullopt;
        if (next <= 0)
            next = Vr / 2;
        if (std::abs(next - Vr) <= 1e-14 * Vr) {
            // Pr = Tr Z / Vr, so dPr/dVr = Tr (Vr dZ/dVr - Z) / Vr^2: negative on the gas root.
            if (!(equationZSlope(v, next) * next - equationZ(v, next) < 0))
                return std::nullopt;
            return MethaneState{next, Pr * next / Tr, v};
        }
        Vr = next;
    }
    return std::nullopt;
}

// ln phi of pure methane, Duan, Moller & Weare (1992), the fugacity coefficient of their equation.
std::optional<double> lnMethaneFugacityCoefficient(double kelvin, double bar)
{
    const auto state = methaneState(kelvin, bar);
    if (!state)
        return std::nullopt;
    const auto& [Vr, Z, v] = *state;
    const double u = kGamma / (Vr * Vr);
    const double G = v.F / (2 * kGamma) * (kBeta + 1 - (kBeta + 1 + u) * std::exp(-u));
    return Z - 1 - std::log(Z) + v.B / Vr + v.C / (2 * Vr * Vr) + v.D / (4 * std::pow(Vr, 4))
           + v.E / (5 * std::pow(Vr, 5)) + G;
}

// A number in a sentence the user reads: with the locale's decimal mark, ungrouped.
QString shown(double value, int decimals)
{
    return formatLocaleString("%.*f", decimals, value);
}

// A molality in a sentence: four significant figures, so that 1e-9 is not 0.0000.
QString shownMolality(double value)
{
    return formatLocaleString("%.4g", value);
}

// A molality in a stored name: '.' always; at least three significant figures, and as many
// more as read back as the very number.
QString namedMolality(double value)
{
    QString text;
    for (int digits = 3; digits <= 17; ++digits) {
        text = formatString("%#.*g", digits, value);
        if (text.toDouble() == value)
            break;
    }
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

Refusal fugacityUnknownAt(double celsius)
{
    return {RefusalCode::notConverged, tr("The methane fugacity cannot be found at %1 °C.").arg(shown(celsius, 2))};
}

// Compared in kelvin: a temperature made from the range's ends in degrees C is within it.
Done checkTemperature(Temperature T)
{
    if (!(T.kelvin() >= Temperature::fromCelsius(kColdestCelsius).kelvin()
          && T.kelvin() <= Temperature::fromCelsius(kHottestCelsius).kelvin()))
        return Refusal{RefusalCode::badInput, tr("%1 °C is outside the model's range, %2 to %3 °C.")
                                                  .arg(shown(T.celsius(), 2), shown(kColdestCelsius, 0),
                                                       shown(kHottestCelsius, 0))};
    return {};
}

Done checkPressure(Pressure P)
{
    if (!(P.bar() >= kLowestBar && P.bar() <= kHighestBar))
        return Refusal{RefusalCode::badInput, tr("%1 bar is outside the model's range, %2 to %3 bar.")
                                                  .arg(shown(P.bar(), 2), shown(kLowestBar, 0), shown(kHighestBar, 0))};
    return {};
}

Done checkNaCl(double nacl)
{
    if (!std::isfinite(nacl) || nacl < 0 || nacl > kMostNaCl)
        return Refusal{RefusalCode::badInput,
                       tr("The NaCl molality must be from 0 to %1 mol/kg, the range of the model (Duan & Mao 2006).")
                           .arg(shown(kMostNaCl, 0))};
    return {};
}

Done checkConditions(Temperature T, Pressure P)
{
    if (Done inRange = checkTemperature(T); !inRange)
        return inRange;
    return checkPressure(P);
}

// The saturated liquid water's molar volume at T (cm3/mol), Wagner & Pruss (1993), Eq. 2.
double saturatedWaterVolume(double kelvin)
{
    const double tau = 1 - kelvin / kWaterTc;
    const double reduced = 1 + kWaterB[0] * std::cbrt(tau) + kWaterB[1] * std::pow(tau, 2.0 / 3)
                           + kWaterB[2] * std::pow(tau, 5.0 / 3) + kWaterB[3] * std::pow(tau, 16.0 / 3)
                           + kWaterB[4] * std::pow(tau, 43.0 / 3) + kWaterB[5] * std::pow(tau, 110.0 / 3);
    return kWaterMolarMass / (kWaterRhoc * reduced) * 1000;
}

double waterFugacityCoefficient(double kelvin, double bar)
{
    const auto& c = kWaterPhi;
    return std::exp(c[0] + c[1] * bar + c[2] * bar * bar + c[3] * bar * kelvin + c[4] * bar / kelvin
                    + c[5] * bar * bar / kelvin);
}

// The mole fraction of water in the liquid for Eq. 5: 1 - 2 x(NaCl), x(NaCl) = 2 m M / (1 + 2 m M)
// with M the water's molar mass in kg/mol; the methane dissolved is left out. The form that
// reproduces the paper's printed solubilities in brines (their Tables 5 to 8).
double waterInLiquid(double nacl)
{
    const double ions = 2 * nacl * kWaterMolarMass / 1000;
    return 1 - 2 * ions / (1 + ions);
}

// Eq. 5 for conditions already checked.
double waterInGasAt(double kelvin, double bar, double nacl)
{
    const double saturated = waterVapourPressure(Temperature::fromKelvin(kelvin)).bar();
    const double poynting = std::exp(saturatedWaterVolume(kelvin) * (bar - saturated) / (kGasConstant * kelvin));
    return waterInLiquid(nacl) * saturated * poynting / (waterFugacityCoefficient(kelvin, bar) * bar);
}

// The methane solubility for conditions already checked; none where the gas holds no methane
// or the fugacity cannot be found.
std::optional<double> solubilityAt(double kelvin, double bar, double nacl)
{
    const double yMethane = 1 - waterInGasAt(kelvin, bar, nacl);
    if (!(yMethane > 0))
        return std::nullopt;
    const std::optional<double> lnPhi = lnMethaneFugacityCoefficient(kelvin, bar);
    if (!lnPhi)
        return std::nullopt;
    // Duan & Mao (2006), their Eq. 10 for m(CH4) with the Na and Cl of NaCl (lambda(CH4-Cl) = 0).
    const double lnMolality = std::log(yMethane * bar) + *lnPhi - parameter(kMu, kelvin, bar)
                              - 2 * parameter(kLambda, kelvin, bar) * nacl - kXi * nacl * nacl;
    return std::exp(lnMolality);
}

// The lowest pressure of the model at T at which the brine's gas holds methane: 1 bar, or just
// above where the water of Eq. 5 alone fills the gas. The gas's methane rises with pressure.
double lowestPressure(double kelvin, double nacl)
{
    const auto holdsMethane = [&](double bar) { return waterInGasAt(kelvin, bar, nacl) < 1; };
    if (holdsMethane(kLowestBar))
        return kLowestBar;
    double low = kLowestBar, high = kHighestBar;
    constexpr int kMostHalvings = 200;
    for (int halving = 0; halving < kMostHalvings; ++halving) {
        const double middle = (low + high) / 2;
        if (middle <= low || middle >= high)
            break;
        (holdsMethane(middle) ? high : low) = middle;
    }
    return high;
}

}  // namespace

std::optional<double> methaneCompressibility(Temperature T, Pressure P)
{
    const auto state = methaneState(T.kelvin(), P.bar());
    if (!state)
        return std::nullopt;
    return state->Z;
}

Outcome<double> methaneFugacityCoefficient(Temperature T, Pressure P)
{
    if (Done inRange = checkConditions(T, P); !inRange)
        return inRange.refusal();
    const std::optional<double> lnPhi = lnMethaneFugacityCoefficient(T.kelvin(), P.bar());
    if (!lnPhi)
        return fugacityUnknownAt(T.celsius());
    return std::exp(*lnPhi);
}

Pressure waterVapourPressure(Temperature T)
{
    const double kelvin = T.kelvin();
    const double tau = 1 - kelvin / kWaterTc;
    const double sum = kWaterA[0] * tau + kWaterA[1] * std::pow(tau, 1.5) + kWaterA[2] * std::pow(tau, 3)
                       + kWaterA[3] * std::pow(tau, 3.5) + kWaterA[4] * std::pow(tau, 4)
                       + kWaterA[5] * std::pow(tau, 7.5);
    return Pressure::fromBar(kWaterPc * std::exp(kWaterTc / kelvin * sum));
}

Outcome<double> waterInGas(Temperature T, Pressure P, double nacl)
{
    if (Done inRange = checkConditions(T, P); !inRange)
        return inRange.refusal();
    if (Done salt = checkNaCl(nacl); !salt)
        return salt.refusal();
    return waterInGasAt(T.kelvin(), P.bar(), nacl);
}

Outcome<double> methaneSolubility(Temperature T, Pressure P, double nacl)
{
    if (Done inRange = checkConditions(T, P); !inRange)
        return inRange.refusal();
    if (Done salt = checkNaCl(nacl); !salt)
        return salt.refusal();
    if (!(waterInGasAt(T.kelvin(), P.bar(), nacl) < 1))
        return Refusal{RefusalCode::noSuchState,
                       tr("At %1 °C and %2 bar the gas beside the brine would be water alone: no methane dissolves.")
                           .arg(shown(T.celsius(), 2), shown(P.bar(), 2))};
    const std::optional<double> molality = solubilityAt(T.kelvin(), P.bar(), nacl);
    if (!molality)
        return fugacityUnknownAt(T.celsius());
    return *molality;
}

Done checkBrine(double methane, double nacl)
{
    if (!std::isfinite(methane) || !(methane > 0) || methane > kMostMethane)
        return Refusal{RefusalCode::badInput, tr("The CH4 molality must be above 0 and at most %1 mol/kg, the most the model "
                  "(Duan & Mao 2006) dissolves.")
            .arg(shown(kMostMethane, 2))};
    return checkNaCl(nacl);
}

Outcome<Pressure> saturationPressure(Temperature T, double methane, double nacl)
{
    if (Done inRange = checkTemperature(T); !inRange)
        return inRange.refusal();
    if (Done brine = checkBrine(methane, nacl); !brine)
        return brine.refusal();
    const double celsius = T.celsius(), kelvin = T.kelvin();
    const double lowest = lowestPressure(kelvin, nacl);
    // ln(dissolved / the brine's methane); none where the methane fugacity is missing.
    const auto excess = [&](double bar) -> std::optional<double> {
        const auto m = solubilityAt(kelvin, bar, nacl);
        if (!m)
            return std::nullopt;
        return std::log(*m / methane);
    };
    // Scan upward for the first pressure at which the brine's methane saturates it, then close
    // in on it by regula falsi in ln P (the Illinois variant, which halves the weight of an end
    // kept twice) until it dissolves the brine's methane or the pressures meet in the last digit.
    constexpr int kScanSteps = 80;
    double lower = lowest;
    auto lowerExcess = excess(lower);
    if (!lowerExcess)
        return fugacityUnknownAt(celsius);
    if (*lowerExcess >= 0)
        return Refusal{RefusalCode::noSuchState, tr("At %1 °C the brine is saturated with %2 mol/kg of CH4 already at "
                                                    "%3 bar, the lowest pressure of the model there.")
                                                     .arg(shown(celsius, 2), shownMolality(methane), shown(lowest, 2))};
    for (int step = 1; step <= kScanSteps; ++step) {
        const double upper = lowest * std::pow(kHighestBar / lowest, double(step) / kScanSteps);
        const auto upperExcess = excess(upper);
        if (!upperExcess)
            return fugacityUnknownAt(celsius);
        if (*upperExcess >= 0) {
            double low = std::log(lower), high = std::log(upper);
            double lowValue = *lowerExcess, highValue = *upperExcess;
            int keptSide = 0;  // -1: the low end was kept last time, +1: the high end
            constexpr int kMostSteps = 200;
            constexpr double kDissolvedTolerance = 1e-10;
            for (int iteration = 0; iteration < kMostSteps; ++iteration) {
                double next = high - highValue * (high - low) / (highValue - lowValue);
                if (!(next > low && next < high))
                    next = (low + high) / 2;
                if (next <= low || next >= high)
                    break;
                const auto nextExcess = excess(std::exp(next));
                if (!nextExcess)
                    return fugacityUnknownAt(celsius);
                if (std::abs(*nextExcess) <= kDissolvedTolerance)
                    return Pressure::fromBar(std::exp(next));
                if (*nextExcess < 0) {
                    low = next, lowValue = *nextExcess;
                    if (keptSide == 1)
                        highValue /= 2;
                    keptSide = 1;
                } else {
                    high = next, highValue = *nextExcess;
                    if (keptSide == -1)
                        lowValue /= 2;
                    keptSide = -1;
                }
            }
            return Pressure::fromBar(std::exp((low + high) / 2));
        }
        lower = upper;
        lowerExcess = upperExcess;
    }
    return Refusal{RefusalCode::noSuchState,
                   tr("At %1 °C no pressure up to %2 bar saturates the brine with %3 mol/kg of CH4.")
                       .arg(shown(celsius, 2), shown(kHighestBar, 0), shownMolality(methane))};
}

namespace {

// The temperatures of an isopleth: kColdestCelsius + step * kIsoplethStepCelsius, step 0 to this.
int isoplethSteps()
{
    return int(std::lround((kHottestCelsius - kColdestCelsius) / kIsoplethStepCelsius));
}

double isoplethCelsius(int step)
{
    return kColdestCelsius + step * kIsoplethStepCelsius;
}

// Runs work(i) for each i below count, side by side on the machine's processors.
template <class Work>
void inParallel(std::size_t count, const Work& work)
{
    std::atomic<std::size_t> next = 0;
    const auto worker = [&] {
        for (std::size_t i = next++; i < count; i = next++)
            work(i);
    };
    const std::size_t workers = std::min<std::size_t>(count, std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::jthread> helpers;
    for (std::size_t i = 1; i < workers; ++i)
        helpers.emplace_back(worker);
    worker();
}  // the helpers join here

// The kept isopleth with its gaps' reasons, or none where the model does not confirm it.
std::optional<Isopleth> confirmedIsopleth(const KeptIsopleth& kept)
{
    constexpr double kCelsiusTolerance = 1e-9;
    constexpr double kPressureTolerance = 1e-9;
    const auto [methane, nacl] = kept.brine;
    if (!checkBrine(methane, nacl) || kept.celsius.size() != kept.bar.size())
        return std::nullopt;
    const auto takes = [&](const std::vector<double>& temperatures, std::size_t at, double celsius) {
        return at < temperatures.size() && std::abs(temperatures[at] - celsius) <= kCelsiusTolerance;
    };
    Isopleth curve;
    std::size_t point = 0, gap = 0;
    for (int step = 0; step <= isoplethSteps(); ++step) {
        const double celsius = isoplethCelsius(step);
        const Temperature T = Temperature::fromCelsius(celsius);
        if (takes(kept.celsius, point, celsius)) {
            const double bar = kept.bar[point++];
            if (!(bar >= kLowestBar && bar <= kHighestBar))
                return std::nullopt;
            curve.points.push_back({T, Pressure::fromBar(bar)});
        } else if (takes(kept.gapCelsius, gap, celsius)) {
            ++gap;
            const Outcome<Pressure> none = saturationPressure(T, methane, nacl);
            if (none)
                return std::nullopt;
            curve.gaps.push_back({celsius, none.refusal()});
        } else {
            return std::nullopt;
        }
    }
    if (point != kept.celsius.size() || gap != kept.gapCelsius.size() || curve.points.empty())
        return std::nullopt;
    const IsoplethPoint& middle = curve.points[curve.points.size() / 2];
    const Outcome<Pressure> model = saturationPressure(middle.T, methane, nacl);
    if (!model || !(std::abs(model->bar() - middle.P.bar()) <= kPressureTolerance * model->bar()))
        return std::nullopt;
    return curve;
}

}  // namespace

Outcome<Isopleth> isopleth(double methane, double nacl)
{
    if (const Done brine = checkBrine(methane, nacl); !brine)
        return brine.refusal();
    Isopleth curve;
    for (int step = 0; step <= isoplethSteps(); ++step) {
        const double celsius = isoplethCelsius(step);
        const Outcome<Pressure> found = saturationPressure(Temperature::fromCelsius(celsius), methane, nacl);
        if (found)
            curve.points.push_back({Temperature::fromCelsius(celsius), found.value()});
        else
            curve.gaps.push_back({celsius, found.refusal()});
    }
    if (curve.points.empty())
        return Refusal{RefusalCode::noSuchState,
                       tr("No pressure from 1 to %1 bar saturates a brine of %2 mol/kg NaCl with %3 mol/kg "
                          "of CH4 between %4 and %5 °C.")
                           .arg(shown(kHighestBar, 0), shownMolality(nacl), shownMolality(methane),
                                shown(kColdestCelsius, 0), shown(kHottestCelsius, 0))};
    return curve;
}

std::vector<Outcome<Isopleth>> isopleths(const std::vector<Brine>& brines)
{
    std::vector<std::optional<Outcome<Isopleth>>> computed(brines.size());
    inParallel(brines.size(), [&](std::size_t i) { computed[i].emplace(isopleth(brines[i].methane, brines[i].nacl)); });
    std::vector<Outcome<Isopleth>> curves;
    curves.reserve(brines.size());
    for (std::optional<Outcome<Isopleth>>& curve : computed)
        curves.push_back(std::move(*curve));
    return curves;
}

std::vector<std::optional<Isopleth>> confirmedIsopleths(const std::vector<KeptIsopleth>& kept)
{
    std::vector<std::optional<Isopleth>> confirmed(kept.size());
    inParallel(kept.size(), [&](std::size_t i) { confirmed[i] = confirmedIsopleth(kept[i]); });
    return confirmed;
}

QString trustStatement()
{
    // Against McGee et al. (1981), O'Sullivan & Smith (1970), Culberson & McKetta (1951),
    // Duffy et al. (1961) and Amirijafari & Campbell (1972), as the tests compare them.
    struct Range
    {
        const char* label;
        double meanPercent, worstPercent;
    };
    static const Range kRanges[] = {
        {QT_TRANSLATE_NOOP("AqueousMethane", "pure water, 25 to 52 °C"), 1.6, -4.6},
        {QT_TRANSLATE_NOOP("AqueousMethane", "0.9 to 1 mol/kg NaCl, 45 to 60 °C"), 5.0, 13.9},
        {QT_TRANSLATE_NOOP("AqueousMethane", "0.9 to 1 mol/kg NaCl, 75 to 225 °C"), 7.3, 22.4},
        {QT_TRANSLATE_NOOP("AqueousMethane", "0.9 mol/kg NaCl, 250 °C"), 4.3, -8.0},
        {QT_TRANSLATE_NOOP("AqueousMethane", "1.9 to 4.27 mol/kg NaCl, 45 to 60 °C"), 15.3, 53.6},
        {QT_TRANSLATE_NOOP("AqueousMethane", "1.9 to 4.27 mol/kg NaCl, 75 to 225 °C"), 32.5, 76.5},
        {QT_TRANSLATE_NOOP("AqueousMethane", "1.9 to 4.27 mol/kg NaCl, 250 °C"), 19.9, 73.6},
    };
    QString text = tr("How far to trust it: against the measured solubilities the model was fitted to (McGee et al. "
                      "1981, O'Sullivan & Smith 1970 and others, to 1379 bar), the methane it dissolves deviates from "
                      "the measured (+: more than measured)\n");
    // The molalities of a range's name with the locale's decimal mark, as its numbers.
    static const QRegularExpression decimalPoint(QStringLiteral("(?<=\\d)\\.(?=\\d)"));
    for (const Range& range : kRanges)
        text += QStringLiteral("  %1: %2 % on average, at worst %3 %\n")
                    .arg(tr(range.label).replace(decimalPoint, QLocale().decimalPoint()),
                         formatLocaleString("%.1f", range.meanPercent),
                         formatLocaleString("%+.1f", range.worstPercent));
    text += tr("Where it dissolves more than was measured, the isopleth lies below the brine's saturation pressure, "
               "by up to half: a 4 mol/kg NaCl brine at 125 °C saturated at %1 bar is put at %2 bar (O'Sullivan "
               "& Smith 1970), a 4.27 mol/kg brine at 200 °C saturated at %3 bar is put at %4 bar (McGee et al. "
               "1981).\n")
                .arg(shown(513.6, 1), shown(258, 0), shown(344.7, 1), shown(193, 0));
    return text;
}

QString isoplethName(double methane, double nacl)
{
    return QStringLiteral("Aqueous m(CH4) %1, m(NaCl) %2").arg(namedMolality(methane), namedMolality(nacl));
}

Outcome<IsoplethPoint> crossing(const PressureAt& isochore, Temperature from, double methane, double nacl)
{
    const double fromCelsius = from.celsius();
    const Refusal apart{RefusalCode::noSuchState,
                        tr("The isochor and the aqueous isopleth do not meet between %1 °C and %2 °C.")
                            .arg(shown(fromCelsius, 2), shown(kHottestCelsius, 0))};
    if (const Done brine = checkBrine(methane, nacl); !brine)
        return brine.refusal();
    if (!(fromCelsius <= kHottestCelsius))
        return apart;
    const double start = std::max(fromCelsius, kColdestCelsius);
    // The isochore's pressure less the brine's saturation pressure; none where either is missing.
    const auto difference = [&](double celsius) -> std::optional<double> {
        const Temperature T = Temperature::fromCelsius(celsius);
        const std::optional<Pressure> onIsochore = isochore(T);
        const Outcome<Pressure> saturated = saturationPressure(T, methane, nacl);
        if (!onIsochore || !saturated)
            return std::nullopt;
        return onIsochore->bar() - saturated->bar();
    };
    const int steps = std::max(1, int(std::ceil((kHottestCelsius - start) / kIsoplethStepCelsius)));
    double lower = start;
    std::optional<double> lowerDifference = difference(lower);
    for (int step = 1; step <= steps; ++step) {
        const double upper = std::min(kHottestCelsius, start + step * kIsoplethStepCelsius);
        const std::optional<double> upperDifference = difference(upper);
        if (lowerDifference && upperDifference && (*lowerDifference <= 0) != (*upperDifference <= 0)) {
            double low = lower, high = upper;
            bool lowAtOrBelow = *lowerDifference <= 0;
            constexpr int kMostHalvings = 100;
            for (int halving = 0; halving < kMostHalvings && high - low > 1e-6; ++halving) {
                const double middle = (low + high) / 2;
                const std::optional<double> middleDifference = difference(middle);
                if (!middleDifference)
                    return apart;
                ((*middleDifference <= 0) == lowAtOrBelow ? low : high) = middle;
            }
            const double celsius = (low + high) / 2;
            const Outcome<Pressure> saturated = saturationPressure(Temperature::fromCelsius(celsius), methane, nacl);
            if (!saturated)
                return apart;
            return IsoplethPoint{Temperature::fromCelsius(celsius), saturated.value()};
        }
        lower = upper;
        lowerDifference = upperDifference;
    }
    return apart;
}

}  // namespace quorvel::aqueous
