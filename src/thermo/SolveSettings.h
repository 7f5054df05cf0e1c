#pragma once
// The settings of the equilibrium solve that the neighbourhood of a critical point asks for, in
// one place, and the one way to change them for a while.

#include "thermo/Quenta.h"
#include "thermo/TrivialSplit.h"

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

// Next to a critical point a solve stopped at the engine's residual leaves the phases
// ill-defined, and they lie nearer than the engine's trivial distance.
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
    explicit ScopedSolveSettings(Quenta& solver, const SolveSettings& settings = {})
        : mSolver(solver), mKept{solver.trivialDistance(), solver.solveResidual()}
    {
        apply(settings);
    }
    ~ScopedSolveSettings() { set(mKept); }
    ScopedSolveSettings(const ScopedSolveSettings&) = delete;
    ScopedSolveSettings& operator=(const ScopedSolveSettings&) = delete;

    // Other settings for the rest of the scope; those it leaves empty stay as they are.
    void apply(const SolveSettings& settings)
    {
        if (settings.trivialDistance)
            mApplied.trivialDistance = settings.trivialDistance;
        if (settings.residual)
            mApplied.residual = settings.residual;
        set(settings);
    }

    // The engine's own settings while it lives; the scope's come back when it ends.
    class Suspension {
    public:
        explicit Suspension(ScopedSolveSettings& scope) : mScope(scope) { mScope.set(mScope.mKept); }
        ~Suspension() { mScope.set(mScope.mApplied); }
        Suspension(const Suspension&) = delete;
        Suspension& operator=(const Suspension&) = delete;

    private:
        ScopedSolveSettings& mScope;
    };
    [[nodiscard]] Suspension suspend() { return Suspension(*this); }

private:
    void set(const SolveSettings& settings)
    {
        if (settings.trivialDistance)
            mSolver.setTrivialDistance(*settings.trivialDistance);
        if (settings.residual)
            mSolver.setSolveResidual(*settings.residual);
    }

    Quenta& mSolver;
    const SolveSettings mKept;
    SolveSettings mApplied;  // all that apply() set, each setting the last one given
};

}  // namespace quorvel
