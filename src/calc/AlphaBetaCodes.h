#pragma once
// The outcomes of the alpha-beta model's curve steps and target searches.

#include "numeric/Coded.h"
#include "numeric/Quantities.h"
#include "thermo/VLE.h"

#include <cstdint>
#include <optional>

namespace quorvel {

// Outcome of a next point of an alpha-beta curve.
enum class AlphaBetaStep : std::int8_t {
    pointFound,
    retry,     // call again: the beta step was halved
    curveEnd,
};

// A point of an alpha-beta curve: the fluid's distribution parameters and the pressure at
// which it homogenises at Th.
struct AlphaBetaPoint {
    double alpha = 0;
    double beta = 0;
    Pressure pressure = Pressure::fromBar(0);
};

// The first point of a curve, or the equilibrium failure of its solve.
using FirstCurvePoint = Coded<AlphaBetaPoint, equilibrium_failure>;

// A next point of a curve: the step's outcome, the point with pointFound, and with curveEnd
// the equilibrium failure that ended the curve (none where the model's domain or its
// physical fluids end).
struct [[nodiscard]] NextCurvePoint {
    AlphaBetaStep step = AlphaBetaStep::curveEnd;
    std::optional<AlphaBetaPoint> point;
    equilibrium_failure endedBy = equilibrium_failure::none;
};

// Outcome of a search for the alpha of a given beta that meets a stock-tank target.
enum class AlphaSearch : std::int8_t { found, notFound };

}  // namespace quorvel
