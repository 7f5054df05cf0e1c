// The vapour pressure of a pure component on P = RT/(v - b) - a/((v + d1 b)(v + d2 b)), the
// engine's (v - delta1 b)(v - delta2 b) with d = -delta: the spinodals bound the pressures
// where liquid and vapour roots coexist, and between them ln phi_L - ln phi_V falls with the
// pressure through a single zero, found by bisection.
#include "thermo/PureSaturation.h"

#include "numeric/Degree3.h"
#include "thermo/ICubic.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quorvel {

namespace {

constexpr double R = gas_constant;
constexpr double kRelativeTolerance = 1e-13;
constexpr int kMaxHalvings = 200;
// The volumes searched for the spinodals, in co-volumes.
constexpr double kSmallestVolume = 1.000001;
constexpr double kLargestVolume = 1e6;
constexpr int kVolumeGrid = 4000;
// Where the spinodal's pressure is not positive, the search starts here (Pa).
constexpr double kLowestPressure = 1e-6;

struct PureCubic {
    double a, b, d1, d2, T;

    [[nodiscard]] double pressure(double v) const { return R * T / (v - b) - a / ((v + d1 * b) * (v + d2 * b)); }
    [[nodiscard]] double pressureSlope(double v) const
    {
        const double p = (v + d1 * b) * (v + d2 * b);
        return -R * T / ((v - b) * (v - b)) + a * (2 * v + (d1 + d2) * b) / (p * p);
    }
    // Smallest and largest roots in Z above B at pressure P; nothing without three roots.
    [[nodiscard]] std::optional<std::array<double, 2>> roots(double P) const
    {
        const double A = a * P / (R * R * T * T);
        const double B = b * P / (R * T);
        const std::array<double, 4> c{-(A * B + d1 * d2 * B * B * (B + 1)),
                                      A + d1 * d2 * B * B - (d1 + d2) * B * (B + 1), (d1 + d2 - 1) * B - 1, 1};
        int count = 0;
        std::array<double, 3> z{};
        degree3(c, count, z);
        double liquid = HUGE_VAL, vapour = -HUGE_VAL;
        for (int k = 0; k < count; ++k)
            if (z[k] > B) {
                liquid = std::min(liquid, z[k]);
                vapour = std::max(vapour, z[k]);
            }
        if (!(vapour > liquid))
            return std::nullopt;
        return std::array<double, 2>{liquid, vapour};
    }
    [[nodiscard]] double lnPhi(double Z, double P) const
    {
        const double A = a * P / (R * R * T * T);
        const double B = b * P / (R * T);
        return Z - 1 - std::log(Z - B) - A / (B * (d1 - d2)) * std::log((Z + d1 * B) / (Z + d2 * B));
    }
};

}  // namespace

std::optional<PureSaturation> pureSaturation(ICubic& model, int i, Temperature saturationT)
{
    const double T = saturationT.kelvin();
    model.temperature(T);
    model.calculate_parameters_of_pure_components();
    const PureCubic cubic{model.aIj()[i][i], model.bIj()[i][i], -model.eosDelta1(), -model.eosDelta2(), T};
    const double b = cubic.b;
    // The spinodals: the volumes where dP/dv changes sign, the liquid one first.
    std::array<double, 2> spinodal{};
    int found = 0;
    double previousV = b * kSmallestVolume;
    double previous = cubic.pressureSlope(previousV);
    for (int k = 1; k <= kVolumeGrid && found < 2; ++k) {
        const double V = b * kSmallestVolume * std::pow(kLargestVolume / kSmallestVolume, double(k) / kVolumeGrid);
        const double slope = cubic.pressureSlope(V);
        if (previous * slope < 0) {
            double low = previousV, high = V;
            for (int halving = 0; halving < kMaxHalvings && high - low > kRelativeTolerance * high; ++halving) {
                const double middle = (low + high) / 2;
                (cubic.pressureSlope(middle) * previous > 0 ? low : high) = middle;
            }
            spinodal[found++] = (low + high) / 2;
        }
        previousV = V;
        previous = slope;
    }
    if (found < 2)
        return std::nullopt;
    double low = std::max(cubic.pressure(spinodal[0]), kLowestPressure);
    double high = cubic.pressure(spinodal[1]);
    if (!(high > low))
        return std::nullopt;
    // ln phi_L - ln phi_V is positive at the low end and negative at the high one.
    std::optional<std::array<double, 2>> Z;
    double P = low;
    for (int halving = 0; halving < kMaxHalvings && high - low > kRelativeTolerance * high; ++halving) {
        P = (low + high) / 2;
        Z = cubic.roots(P);
        if (!Z) {
            // Next to a spinodal two roots may merge in rounding: the zero lies further in.
            (P - low < high - P ? low : high) = P;
            continue;
        }
        const double difference = cubic.lnPhi((*Z)[0], P) - cubic.lnPhi((*Z)[1], P);
        (difference > 0 ? low : high) = P;
    }
    if (!Z)
        return std::nullopt;
    return PureSaturation{P, (*Z)[0] * R * T / P, (*Z)[1] * R * T / P};
}

}  // namespace quorvel
