#include "calc/AqueousMethane.h"

#include "numeric/Quantities.h"
#include "numeric/Units.h"
#include "records/StringFormat.h"

#include <QCoreApplication>

#include <array>
#include <cmath>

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

// ---- Water: Wagner & Pruss (1993), the saturation-pressure equation (IAPWS 1992) ----
constexpr double kWaterTc = 647.096;  // K
constexpr double kWaterPc = 220.64;   // bar
constexpr std::array<double, 6> kWaterA{-7.85951783, 1.84408259, -11.7866497, 22.6807411, -15.9618719, 1.80122502};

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

// The reduced volume of methane at T and P: Newton's method from the ideal gas, each step
// kept on the positive side. Methane is supercritical over the whole model range.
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
        if (std::abs(next - Vr) <= 1e-14 * Vr)
            return MethaneState{next, Pr * next / Tr, v};
        Vr = next;
    }
    return std::nullopt;
}

// A number in a stored name: always with '.'.
QString number(double value, int decimals)
{
    return formatString("%.*f", decimals, value);
}

// A number in a sentence the user reads: with the locale's decimal mark, ungrouped.
QString shown(double value, int decimals)
{
    return formatLocaleString("%.*f", decimals, value);
}

Refusal fugacityUnknownAt(double celsius)
{
    return {RefusalCode::notConverged, tr("The methane fugacity cannot be found at %1 °C.").arg(shown(celsius, 2))};
}

}  // namespace

std::optional<double> methaneCompressibility(Temperature T, Pressure P)
{
    const auto state = methaneState(T.kelvin(), P.bar());
    if (!state)
        return std::nullopt;
    return state->Z;
}

std::optional<double> methaneFugacityCoefficient(Temperature T, Pressure P)
{
    const auto state = methaneState(T.kelvin(), P.bar());
    if (!state)
        return std::nullopt;
    const auto& [Vr, Z, v] = *state;
    const double u = kGamma / (Vr * Vr);
    const double G = v.F / (2 * kGamma) * (kBeta + 1 - (kBeta + 1 + u) * std::exp(-u));
    // Duan, Moller & Weare (1992), the fugacity coefficient of their equation.
    return std::exp(Z - 1 - std::log(Z) + v.B / Vr + v.C / (2 * Vr * Vr) + v.D / (4 * std::pow(Vr, 4))
                    + v.E / (5 * std::pow(Vr, 5)) + G);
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

std::optional<double> methaneSolubility(Temperature T, Pressure P, double nacl)
{
    const double kelvin = T.kelvin(), bar = P.bar();
    const double yMethane = (bar - waterVapourPressure(T).bar()) / bar;
    if (!(yMethane > 0))
        return std::nullopt;
    const auto phi = methaneFugacityCoefficient(T, P);
    if (!phi)
        return std::nullopt;
    // Duan & Mao (2006), their equation for m(CH4) with the Na and Cl of NaCl (lambda(CH4-Cl) = 0).
    const double lnMolality = std::log(yMethane * *phi * bar) - parameter(kMu, kelvin, bar)
                              - 2 * parameter(kLambda, kelvin, bar) * nacl - kXi * nacl * nacl;
    return std::exp(lnMolality);
}

Done checkBrine(double methane, double nacl)
{
    if (!std::isfinite(methane) || !(methane > 0) || methane > kMostMethane)
        return Refusal{RefusalCode::badInput, tr("The CH4 molality must be above 0 and at most %1 mol/kg, the most the model "
                  "(Duan & Mao 2006) dissolves.")
            .arg(shown(kMostMethane, 2))};
    if (!std::isfinite(nacl) || nacl < 0 || nacl > kMostNaCl)
        return Refusal{RefusalCode::badInput,
                       tr("The NaCl molality must be from 0 to %1 mol/kg, the range of the model (Duan & Mao 2006).")
                           .arg(shown(kMostNaCl, 0))};
    return {};
}

Outcome<Pressure> saturationPressure(Temperature T, double methane, double nacl)
{
    const double celsius = T.celsius();
    // Compared in kelvin: a temperature made from the range's ends in degrees C is within it.
    if (!(T.kelvin() >= Temperature::fromCelsius(kColdestCelsius).kelvin()
          && T.kelvin() <= Temperature::fromCelsius(kHottestCelsius).kelvin()))
        return Refusal{RefusalCode::badInput, tr("%1 °C is outside the model's range, %2 to %3 °C.")
                                                  .arg(shown(celsius, 2), shown(kColdestCelsius, 0),
                                                       shown(kHottestCelsius, 0))};
    // The lowest pressure: 1 bar, or just above the water's vapour pressure.
    const double lowest = std::max(kLowestBar, waterVapourPressure(T).bar() * (1 + 1e-9) + 1e-6);
    const auto excess = [&](double bar) -> std::optional<double> {
        const auto m = methaneSolubility(T, Pressure::fromBar(bar), nacl);
        if (!m)
            return std::nullopt;
        return std::log(*m / methane);
    };
    // Scan upward for the first pressure at which the brine's methane saturates it, then bisect.
    constexpr int kScanSteps = 80;
    double lower = lowest;
    auto lowerExcess = excess(lower);
    if (!lowerExcess)
        return fugacityUnknownAt(celsius);
    if (*lowerExcess >= 0)
        return Refusal{RefusalCode::noSuchState, tr("At %1 °C the brine is saturated with %2 mol/kg of CH4 already at "
                                                    "%3 bar, the lowest pressure of the model there.")
                                                     .arg(shown(celsius, 2), shown(methane, 4), shown(lowest, 2))};
    for (int step = 1; step <= kScanSteps; ++step) {
        const double upper = lowest * std::pow(kHighestBar / lowest, double(step) / kScanSteps);
        const auto upperExcess = excess(upper);
        if (!upperExcess)
            return fugacityUnknownAt(celsius);
        if (*upperExcess >= 0) {
            double low = lower, high = upper;
            constexpr int kMostHalvings = 100;
            for (int halving = 0; halving < kMostHalvings && high - low > 1e-9 * high; ++halving) {
                const double middle = (low + high) / 2;
                const auto middleExcess = excess(middle);
                if (!middleExcess)
                    return fugacityUnknownAt(celsius);
                (*middleExcess < 0 ? low : high) = middle;
            }
            return Pressure::fromBar((low + high) / 2);
        }
        lower = upper;
    }
    return Refusal{RefusalCode::noSuchState,
                   tr("At %1 °C no pressure up to %2 bar saturates the brine with %3 mol/kg of CH4.")
                       .arg(shown(celsius, 2), shown(kHighestBar, 0), shown(methane, 4))};
}

Outcome<Isopleth> isopleth(double methane, double nacl)
{
    if (const Done brine = checkBrine(methane, nacl); !brine)
        return brine.refusal();
    Isopleth curve;
    const int steps = int(std::lround((kHottestCelsius - kColdestCelsius) / kIsoplethStepCelsius));
    for (int step = 0; step <= steps; ++step) {
        const double celsius = kColdestCelsius + step * kIsoplethStepCelsius;
        const Outcome<Pressure> found = saturationPressure(Temperature::fromCelsius(celsius), methane, nacl);
        if (found)
            curve.points.push_back({celsius, found->bar()});
        else
            curve.gaps.push_back({celsius, found.refusal()});
    }
    if (curve.points.empty())
        return Refusal{RefusalCode::noSuchState,
                       tr("No pressure from 1 to %1 bar saturates a brine of %2 mol/kg NaCl with %3 mol/kg "
                          "of CH4 between %4 and %5 °C.")
                           .arg(shown(kHighestBar, 0), shown(nacl, 2), shown(methane, 4),
                                shown(kColdestCelsius, 0), shown(kHottestCelsius, 0))};
    return curve;
}

QString isoplethName(double methane, double nacl)
{
    return QStringLiteral("Aqueous m(CH4) %1, m(NaCl) %2").arg(number(methane, 2), number(nacl, 2));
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
            return IsoplethPoint{celsius, saturated->bar()};
        }
        lower = upper;
        lowerDifference = upperDifference;
    }
    return apart;
}

}  // namespace quorvel::aqueous
