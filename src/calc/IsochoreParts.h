#pragma once

// What the isochore tracer's source files share: its temperature steps, the flashes that stand in
// for its own solve, the limits of an isochore, and the extent of a branch.

#include <algorithm>

namespace quorvel {

class CIsopleth;

namespace isochore_parts {

inline constexpr double kIsochoreStepT = -5;       // K, first two-phase step: downwards from Th
inline constexpr double kIsochoreRetryStepT = -1;  // K, ignored by the predictor once under way
inline constexpr double kStepGrowth = 2;  // after a point reached: a halved step recovers as it shrank
inline constexpr double kSmallestIsochoreStep = 0.001;
inline constexpr double kSmallestRestoredStep = 0.1;
inline constexpr double kMonophasicStepT = 20;          // K, upwards
inline constexpr double kReversedMonophasicStepT = -5;  // K, downwards after a reversed two-phase isochore
inline constexpr double kNearCriticalBand = 2;          // degrees Celsius above the branch

// Where the isochore's own solve cannot leave the homogenisation point, the two-phase points
// are flashes at the pressure that fills the inclusion's molar volume: the first temperature
// step (K), the largest, the most solves for one pressure, and the share of the molar volume
// the pressure is solved to.
inline constexpr double kFirstFlashStepT = 0.05;
inline constexpr double kLargestFlashStepT = 5;
inline constexpr int kMaxFlashSolves = 40;
inline constexpr double kFlashVolumeTolerance = 1e-9;
inline constexpr double kFlashSecantOffset = 1e-4;  // share of the pressure: the secant's second point

// A trial of a phase's stability test that comes within this (sum of the differences of the
// mole fractions) of the split's other phase is heading there and ends.
inline constexpr double kOtherPhaseReach = 1e-2;
inline constexpr double kTmaxAboveBranch = 150;         // K
inline constexpr double kIsochoreFloor = -80;            // degrees Celsius
inline constexpr double kIsochoreBelowTh = 50;           // K
inline constexpr double kPmaxAboveBranch = 500;         // bar
inline constexpr double kPmaxCeiling = 2000;            // bar

struct Extent {
    double minT = 0;
    double maxT = 0;
    double maxP = 0;
};

// Extent of a branch's ordinary points; zero for a missing or empty branch.
Extent extentOf(const CIsopleth* isopleth);

} // namespace isochore_parts
} // namespace quorvel
