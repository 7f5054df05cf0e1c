#pragma once
// The settings of the equilibrium solve that the neighbourhood of a critical point asks for, in
// one place, and the one way to change them for a while.

#include "thermo/Oil.h"

#include <array>
#include <optional>

namespace quorvel {

// Settings of the equilibrium solve; those left empty stay as they are.
struct SolveSettings {
    // The sum of |x_i - y_i| below which two phases are the trivial solution.
    std::optional<double> trivialDistance{};
    // The scaled residual at which the solve stops.
    std::optional<double> residual{};
};

// A split whose phases differ by less than this (sum |x_i - y_i|) is the feed itself.
inline constexpr double kTrivialSplit = 1e-7;

// Next to a critical point the phases differ by less than the engine takes for the trivial
// solution (its own distance, far above these), and a solve stopped at the engine's residual
// leaves them ill-defined. Two distances tell them apart: the nearer one for solves started
// next to their answer (a saturation point from its bracket) or, failing the first, nearer
// still to the critical point.
inline constexpr double kNearCriticalTrivialDistance = 1e-4;
inline constexpr double kNearerCriticalTrivialDistance = 1e-6;
// The phases told apart next to a critical point.
inline constexpr SolveSettings kCloseToCritical{.trivialDistance = kNearCriticalTrivialDistance, .residual = std::nullopt};
inline constexpr SolveSettings kNextToItsAnswer{.trivialDistance = kNearerCriticalTrivialDistance,
                                                 .residual = std::nullopt};
// Solves next to a critical point: a smaller residual as well; nearer still the solve stalls
// above that residual and the engine's own, and stops at a larger one.
inline constexpr SolveSettings kNearCriticalSolve{kNearCriticalTrivialDistance, 1e-10};
inline constexpr SolveSettings kNearerCriticalSolve{kNearerCriticalTrivialDistance, 1e-6};
// A saturation point found next to a critical point, carried on to the smallest residual, or,
// where the solve stalls above it, to a larger one.
inline constexpr std::array kRefinedSaturation{SolveSettings{kNearerCriticalTrivialDistance, 1e-12},
                                               SolveSettings{kNearerCriticalTrivialDistance, 1e-10}};
// A critical point refined from the branches' ends: the incipient phase's composition, on
// which it is read, needs more than a traced point.
inline constexpr SolveSettings kCriticalPointRefinement{.trivialDistance = std::nullopt, .residual = 1e-12};

// The engine's solve settings changed for the life of the scope; the engine's own come back
// when it ends, whatever was applied in between.
class ScopedSolveSettings {
public:
    ScopedSolveSettings(Oil& oil, const SolveSettings& settings)
        : mOil(oil), mKept{oil.trivialDistance(), oil.solveResidual()}
    {
        apply(settings);
    }
    ~ScopedSolveSettings() { apply(mKept); }
    ScopedSolveSettings(const ScopedSolveSettings&) = delete;
    ScopedSolveSettings& operator=(const ScopedSolveSettings&) = delete;

    // Other settings for the rest of the scope.
    void apply(const SolveSettings& settings)
    {
        if (settings.trivialDistance)
            mOil.setTrivialDistance(*settings.trivialDistance);
        if (settings.residual)
            mOil.setSolveResidual(*settings.residual);
    }

private:
    Oil& mOil;
    const SolveSettings mKept;
};

}  // namespace quorvel
