#pragma once
// When two phases of a split are one phase: the distances between their compositions below
// which a split is the feed itself, in one place. Each measure has its own figure, and the
// figures differ where the question does: how near the answer the solve starts, and how near
// a critical point the phases may be told apart.

#include <cmath>
#include <cstddef>
#include <vector>

namespace quorvel {

// Sums of |x_i - y_i| over the two phases' mole fractions.
[[nodiscard]] inline double compositionsApart(const std::vector<double>& x, const std::vector<double>& y)
{
    double sum = 0;
    for (std::size_t i = 0; i < x.size(); ++i)
        sum += std::fabs(x[i] - y[i]);
    return sum;
}

// The engine's own: a solve whose phases lie nearer has fallen on the trivial solution (a feed
// nearly all one component shrinks it in proportion, see Quenta).
inline constexpr double kEngineTrivialDistance = 0.01;
// Next to a critical point the phases differ by less than the engine's own distance: the
// nearer one for solves started next to their answer (a saturation point from its bracket)
// or, failing the first, nearer still to the critical point.
inline constexpr double kNearCriticalTrivialDistance = 1e-4;
inline constexpr double kNearerCriticalTrivialDistance = 1e-6;
// A split carried to its Gibbs-energy minimum: converged to rounding, so that only phases
// nearer than this are the feed.
inline constexpr double kTrivialSplit = 1e-7;
// A phase splitting off a flashed phase is a third phase only this far from the other one:
// nearer, the test found the other phase again.
inline constexpr double kDistinctPhase = 1e-3;

// Sums and largest values of |ln K_i| = |ln(w_i / z_i)| of an incipient phase w on the feed z.

// A saturation point followed along its curve: nearer, the solve has fallen on the feed.
inline constexpr double kTrivialCurveLnK = 1e-6;
// The largest |ln K_i| of a saturation curve's solution on the feed itself, solved to 1e-12.
inline constexpr double kTrivialLnK = 1e-7;

// A stability trial on the feed itself: sum (ln(W_i / z_i))^2 of its converged amounts W.
inline constexpr double kTrivialTrial = 1e-4;

}  // namespace quorvel
