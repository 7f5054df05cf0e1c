#pragma once
// The outcomes of the alpha-beta model's curve steps and target searches.

#include "numeric/Coded.h"
#include "numeric/Quantities.h"
#include "thermo/VLE.h"

#include <cstdint>
#include <optional>

namespace quorvel {

// A point of an alpha-beta curve: the fluid's distribution parameters and the pressure at
// which it homogenises at Th.
struct AlphaBetaPoint {
    double alpha = 0;
    double beta = 0;
    Pressure pressure = Pressure::fromBar(0);
};

// The first point of a curve, or the equilibrium failure of its solve.
using FirstCurvePoint = Coded<AlphaBetaPoint, equilibrium_failure>;

// What ended a curve, as its user is told: where the failure of the last solve marks a
// critical point, liquid-liquid-gas equilibria or a bubble the inclusion cannot have, or a
// solve that failed for no such reason; nothing to tell where the model's domain or its
// physical fluids end.
enum class CurveEnd : std::int8_t {
    nothingToTell,
    unexplainedFailure,
    criticalPoint,
    liquidLiquidGas,
    bubbleWrongForLiquid,
    bubbleTooSmallForVapour,
};

// What the user is told of a curve that ended at this failure of its last solve.
[[nodiscard]] inline CurveEnd curveEndOf(equilibrium_failure failure)
{
    switch (failure) {
    case equilibrium_failure::solve_failed: return CurveEnd::unexplainedFailure;
    case equilibrium_failure::homogenization_point_failed: return CurveEnd::criticalPoint;
    case equilibrium_failure::inclusion_point_failed: return CurveEnd::liquidLiquidGas;
    case equilibrium_failure::no_liquid_homogenization: return CurveEnd::bubbleWrongForLiquid;
    case equilibrium_failure::no_initial_estimate: return CurveEnd::bubbleTooSmallForVapour;
    default: return CurveEnd::nothingToTell;
    }
}

// Why a curve gives no next point: the beta step was halved (call again), or the curve ends;
// either way with the equilibrium failure of the solve tried last (none where the model's
// domain or its physical fluids end).
class CurveStop {
public:
    [[nodiscard]] static CurveStop retry(equilibrium_failure failure) { return {true, failure}; }
    [[nodiscard]] static CurveStop end(equilibrium_failure failure) { return {false, failure}; }
    [[nodiscard]] bool retries() const { return mRetries; }
    [[nodiscard]] equilibrium_failure failure() const { return mFailure; }
    [[nodiscard]] CurveEnd told() const { return curveEndOf(mFailure); }

private:
    CurveStop(bool retries, equilibrium_failure failure) : mRetries(retries), mFailure(failure) {}
    bool mRetries;
    equilibrium_failure mFailure;
};

// A next point of a curve, or why there is none.
using NextCurvePoint = Coded<AlphaBetaPoint, CurveStop>;

// Outcome of a search for the alpha of a given beta that meets a stock-tank target.
enum class AlphaSearch : std::int8_t { found, notFound };

}  // namespace quorvel
