#pragma once

// The dew point of a gas far below atmospheric pressure, where the gas is an ideal gas and the
// incipient liquid sits on its root at zero pressure: each component's fugacity in the liquid
// over its mole fraction does not depend on the pressure, and the dew pressure follows from
// them as 1 / sum(z_i / (f_i / w_i)). The liquid is taken at its volume, never through its
// compressibility factor, which at such pressures is smaller than the rounding of the cubic's
// coefficients: this holds to the last digits down to any pressure.

#include "TextbookPengRobinson.h"

#include <cmath>
#include <optional>
#include <vector>

namespace quorvel::textbook {

// The molar volume (m3/mol) of the liquid root of composition w at T (K) and zero pressure:
// where the isotherm first falls to zero coming up from the co-volume; none where it stays above.
inline std::optional<double> liquidVolumeAtZeroPressure(const PengRobinsonMixture& mixture, double T,
                                                        const std::vector<double>& w)
{
    const double b = mixture.coVolume(w);
    double inside = 1e-12, outside = inside;  // (v - b) / b: the pressure positive, not positive
    for (;; inside = outside) {
        outside *= 1.5;
        if (outside > 10)
            return std::nullopt;
        if (mixture.pressure(T, b * (1 + outside), w) <= 0)
            break;
    }
    for (int halving = 0; halving < 200 && outside - inside > 1e-15 * outside; ++halving) {
        const double middle = std::sqrt(inside * outside);
        (mixture.pressure(T, b * (1 + middle), w) > 0 ? inside : outside) = middle;
    }
    return b * (1 + std::sqrt(inside * outside));
}

// The dew pressure (Pa) of feed z at T (K), far below 1 bar, by successive substitution on the
// incipient liquid from Wilson's estimate; nothing where no liquid root is found or the
// substitution does not settle.
inline std::optional<double> lowPressureDewPressure(const PengRobinsonMixture& mixture, double T,
                                                    const std::vector<double>& z)
{
    const std::size_t n = z.size();
    std::vector<double> w(n);
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Species& s = mixture.species(int(i));
        sum += w[i] = z[i] / (s.Pc * std::exp(5.373 * (1 + s.omega) * (1 - s.Tc / T)));
    }
    for (double& wi : w)
        wi /= sum;
    for (int iteration = 0; iteration < 500; ++iteration) {
        const std::optional<double> v = liquidVolumeAtZeroPressure(mixture, T, w);
        if (!v)
            return std::nullopt;
        const std::vector<double> lnF = mixture.lnFugacitiesAtVolume(T, *v, w);
        std::vector<double> H(n);  // f_i / w_i (Pa)
        double inverse = 0;
        for (std::size_t i = 0; i < n; ++i) {
            H[i] = std::exp(lnF[i] - std::log(w[i]));
            inverse += z[i] / H[i];
        }
        const double P = 1 / inverse;
        double moved = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const double next = z[i] * P / H[i];
            moved = std::max(moved, std::fabs(next - w[i]));
            w[i] = next;
        }
        if (moved < 1e-13)
            return P;
    }
    return std::nullopt;
}

}  // namespace quorvel::textbook
