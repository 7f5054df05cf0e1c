#pragma once
// The outcomes of the alpha-beta model's curve steps and target searches.

#include "numeric/Quantities.h"
#include "thermo/VLE.h"

#include <cstdint>
#include <optional>

namespace quorvel {

// Outcome of a next point of an alpha-beta curve. The first point's outcome is the
// equilibrium failure of its solve (none: a point).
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

// The first point of a curve: the equilibrium failure of its solve, and the point when there
// is none.
struct [[nodiscard]] FirstCurvePoint {
    equilibrium_failure failure = equilibrium_failure::none;
    std::optional<AlphaBetaPoint> point;
};

// A next point of a curve: the step's outcome, and the point with pointFound.
struct [[nodiscard]] NextCurvePoint {
    AlphaBetaStep step = AlphaBetaStep::curveEnd;
    std::optional<AlphaBetaPoint> point;
};

// Outcome of a search for the alpha of a given beta that meets a stock-tank target.
enum class AlphaSearch : std::int8_t { found, notFound };

}  // namespace quorvel
