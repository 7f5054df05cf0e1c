#pragma once

// What the oil model's source files share: the stock-tank conditions, a guard over the cubic
// models' temperature derivatives, the Standing-Katz slots and a ratio that answers
// "unavailable" for no denominator.

#include "numeric/Quantities.h"
#include "thermo/ICubic.h"
#include "thermo/StockTankCorrelations.h"

#include <cmath>

namespace quorvel::oil_parts {

// The stock-tank conditions the separations and stock-tank densities are worked out at.
inline constexpr Temperature kStockTankT = Temperature::fromKelvin(kStockTankTemperature);
inline constexpr Pressure kStockTankP = Pressure::fromBar(kStockTankPressure);

// A cubic model without its temperature derivatives for as long as the guard lives.
class WithoutTemperatureDerivatives {
public:
    explicit WithoutTemperatureDerivatives(ICubic* model) : model(model)
    {
        if (model)
            model->setTemperatureDerivatives(false);
    }
    ~WithoutTemperatureDerivatives()
    {
        if (model)
            model->setTemperatureDerivatives(true);
    }
    WithoutTemperatureDerivatives(const WithoutTemperatureDerivatives&) = delete;
    WithoutTemperatureDerivatives& operator=(const WithoutTemperatureDerivatives&) = delete;

private:
    ICubic* model;
};

// Start pressures (bar) of the bubble-point search, from the highest down.
inline constexpr double kBubbleLadder[] = {1500, 1200, 1000, 900, 800, 700, 600, 500, 400, 300,
                                    250, 200, 150, 100, 40, 20, 10, 5, 1};

// The lowest saturation pressure searched and answered (bar): below it the liquid's
// compressibility factor is lost in the rounding of the cubic's coefficients, and its
// fugacities tell nothing.
inline constexpr double kLowestSaturationPressure = 1e-10;
// Below the ladder's foot the searches go down by decades to that pressure (bar).
inline constexpr double kLowPressureRungs[] = {0.1, 1e-2, 1e-3, 1e-4, 1e-5, 1e-6, 1e-7, 1e-8, 1e-9, 1e-10};

// A saturation point whose incipient phase lies this near the feed (sum |w_i - z_i|) is next to
// the critical point, where only the critical temperature tells its kind.
inline constexpr double kNextToCriticalPoint = 0.02;

// How far (relative) the bubble point solved from a bracket may lie outside it: next to the
// critical point the tangent-plane test proves the gas a little below the bubble point only.
inline constexpr double kBracketTolerance = 1e-3;

// Standing-Katz masses: C1 to C6 in slots 0 to 5, the C7+ part in the last; the
// non-hydrocarbons enter none.
inline constexpr signed char kStandingKatzHeavy = 6;
inline constexpr signed char kStandingKatzNone = -1;

inline double ratio(double numerator, double denominator)
{
    return denominator != 0 && std::isfinite(denominator) ? numerator / denominator : kUnavailable;
}

} // namespace quorvel::oil_parts
