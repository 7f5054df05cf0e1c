#include "thermo/SaturationSearch.h"

#include "thermo/OilParts.h"
#include "thermo/SolveSettings.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace quorvel {

using namespace oil_parts;

namespace {

// Relative width at which the bracket of a bubble point is solved, and the most halvings.
constexpr double kBracketWidth = 1e-4;
constexpr int kBracketHalvings = 40;

// Relative width to which a boundary answered as the saturation point is closed.
constexpr double kBoundaryWidth = 1e-9;

// Relative step, and most steps, of the search up from a bubble point for where the three phases
// a second liquid makes with the gas stop meeting.
constexpr double kThreePhaseStep = 1.02;
constexpr int kThreePhaseSteps = 120;

// Down from where a liquid feed splits off a second liquid, in steps fine enough not to pass over
// a thin band of three phases (about 1 % wide on methane with ethane and decane), to a sixth of
// that pressure; the edge of the band found to a ten-thousandth.
constexpr double kSecondLiquidStep = 1.005;
constexpr int kSecondLiquidSteps = 360;
constexpr double kThreePhaseEdgeWidth = 1e-4;
constexpr int kThreePhaseEdgeHalvings = 40;

} // namespace

// Down the ladder of pressures: the feed stable above the upper dew point and releasing a
// liquid below it; further down, stable again below the lower dew point of a retrograde gas.
// A gas splitting off next to the highest boundary is a bubble point, solved in its stead.
SaturationSearch::SaturationPoint SaturationSearch::searchDewPoints(Temperature T)
{
    std::vector<std::pair<double, FeedState>> states;  // bar
    for (double P : kBubbleLadder) {
        const FeedState state = feedStateAt(T, Pressure::fromBar(P));
        if (state == FeedState::unknown)
            return noSaturationPoint(SaturationMiss::notConverged);
        // Between two stable rungs where the feed turns from a liquid to a gas lies a band of two
        // phases the ladder stepped over.
        if (state == FeedState::stable && !states.empty() && states.back().second == FeedState::stable)
            if (const std::optional<double> band = unstablePressureBetween(T, states.back().first, P)) {
                const FeedState inBand = feedStateAt(T, Pressure::fromBar(*band));
                states.emplace_back(*band, inBand);
            }
        states.emplace_back(P, state);
    }
    // Still two phases at the ladder's foot: the lower dew point lies further down.
    for (double P : kLowPressureRungs) {
        if (states.back().second == FeedState::stable)
            break;
        const FeedState state = feedStateAt(T, Pressure::fromBar(P));
        if (state == FeedState::unknown)
            break;
        states.emplace_back(P, state);
    }
    const auto isStable = [](const auto& s) { return s.second == FeedState::stable; };
    const auto first = std::find_if_not(states.begin(), states.end(), isStable);
    if (first == states.end())
        return noSaturationPoint(SaturationMiss::noLiquidDropsOut);
    if (first == states.begin())
        return noSaturationPoint(SaturationMiss::notConverged);
    const Boundary top = narrowBoundary(T, first->first, std::prev(first)->first);
    // The lower boundary, where the feed is stable again below as a gas, is a dew point too.
    std::optional<Solution> lower;
    if (const auto below = std::find_if(first, states.end(), isStable); below != states.end()) {
        const Boundary bottom = narrowBoundary(T, std::prev(below)->first, below->first);
        if (bottom.released == FeedState::releasesHeavier)
            lower = saturationAt(T, bottom);
    }
    const std::optional<Pressure> lowerPressure =
        lower ? std::optional(Pressure::fromPascal(lower->state.pressure)) : std::nullopt;
    if (top.released == FeedState::releasesLighter) {
        const std::optional<Solution> bubble = saturationAt(T, top);
        // Next to the critical point the incipient phase lies too near the feed for its weight to
        // tell the kind: above the critical temperature the highest boundary is the upper dew point.
        if (bubble && pastCriticalTemperature(SaturationKind::bubblePoint, *bubble))
            return SaturationFound{*bubble, lowerPressure};
        // Nearer still the solve as a bubble point fails there: above the critical temperature
        // the highest boundary is the upper dew point all the same, which the search misses.
        if (!bubble && aboveCriticalTemperature(T, Pressure::fromBar(top.stable)))
            return noSaturationPoint(SaturationMiss::notConverged);
        // The highest boundary is a bubble point: the dew point is the lower one, where there is one.
        if (lower)
            return SaturationFound{*lower};
        return otherKindInstead(bubble);
    }
    if (top.released != FeedState::releasesHeavier)
        return noSaturationPoint(SaturationMiss::notConverged);
    const std::optional<Solution> upper = saturationAt(T, top);
    if (!upper)
        return noSaturationPoint(SaturationMiss::notConverged);
    return SaturationFound{*upper, lowerPressure};
}

std::optional<double> SaturationSearch::unstablePressureBetween(Temperature T, double high, double low)
{
    const auto liquidLike = [&](double P) {
        return stability.test()->liquidLike(feed(), T, units::pascalOfBar(P));
    };
    if (!stability.test() || !liquidLike(high) || liquidLike(low))
        return std::nullopt;
    // The feed's pressures as a liquid and as a gas meet inside the band: the bisection closes on it.
    for (int halving = 0; halving < kBracketHalvings && high - low > kBracketWidth * high; ++halving) {
        const double middle = std::sqrt(high * low);
        const FeedState state = feedStateAt(T, Pressure::fromBar(middle));
        if (state == FeedState::unknown)
            return std::nullopt;
        if (state != FeedState::stable)
            return middle;
        (liquidLike(middle) ? high : low) = middle;
    }
    return std::nullopt;
}

std::optional<Pressure> SaturationSearch::threePhasePressureAbove(Temperature T, Pressure P)
{
    const auto threePhases = [&](double bar) { return threePhasesAt(T, Pressure::fromBar(bar)); };
    double inside = P.bar();
    // Three phases that meet at P itself are found just below it.
    if (!threePhases(inside * (1 + kBracketTolerance)))
        return threePhases(inside * (1 - kBracketTolerance)) ? std::optional(P) : std::nullopt;
    double outside = inside;
    for (int step = 0;; ++step) {
        if (step == kThreePhaseSteps)
            return std::nullopt;
        outside *= kThreePhaseStep;
        if (!threePhases(outside))
            break;
        inside = outside;
    }
    for (int halving = 0; halving < kBracketHalvings && outside - inside > kBracketWidth * outside; ++halving) {
        const double middle = (inside + outside) / 2;
        (threePhases(middle) ? inside : outside) = middle;
    }
    return Pressure::fromBar((inside + outside) / 2);
}

std::optional<Pressure> SaturationSearch::threePhasesStartBelow(Temperature T, Pressure P)
{
    const auto threePhases = [&](double bar) { return threePhasesAt(T, Pressure::fromBar(bar)); };
    double outside = P.bar(), inside = outside;
    for (int step = 0;; ++step) {
        if (step == kSecondLiquidSteps)
            return std::nullopt;
        inside /= kSecondLiquidStep;
        if (threePhases(inside))
            break;
        outside = inside;
    }
    for (int halving = 0; halving < kThreePhaseEdgeHalvings && outside - inside > kThreePhaseEdgeWidth * outside;
         ++halving) {
        const double middle = (inside + outside) / 2;
        (threePhases(middle) ? inside : outside) = middle;
    }
    return Pressure::fromBar((inside + outside) / 2);
}

bool SaturationSearch::threePhasesAt(Temperature T, Pressure P)
{
    const Oil::FlashResult flashed = flash(T, P);
    return flashed.twoPhases() && flashed->third_phase.has_value();
}

SaturationSearch::SaturationPoint SaturationSearch::otherKindInstead(const std::optional<Solution>& other)
{
    return noSaturationPoint(
        {SaturationMiss::otherKind, other ? std::optional(Pressure::fromPascal(other->state.pressure)) : std::nullopt});
}

namespace {

// The ladder's pressures below P (bar), then decades down to the lowest dew point answered.
std::vector<double> dewLadderBelow(double P)
{
    std::vector<double> ladder;
    const auto below = [&](double rung) { return rung < P; };
    std::copy_if(std::begin(kBubbleLadder), std::end(kBubbleLadder), std::back_inserter(ladder), below);
    std::copy_if(std::begin(kLowPressureRungs), std::end(kLowPressureRungs), std::back_inserter(ladder), below);
    return ladder;
}

} // namespace

std::optional<Pressure> SaturationSearch::lowerDewPressure(Temperature T, Pressure upper)
{
    double releasing = upper.bar() * (1 - kBracketTolerance);
    if (feedStateAt(T, Pressure::fromBar(releasing)) != FeedState::releasesHeavier)
        return std::nullopt;
    for (double P : dewLadderBelow(releasing)) {
        const FeedState state = feedStateAt(T, Pressure::fromBar(P));
        if (state == FeedState::releasesHeavier) {
            releasing = P;
            continue;
        }
        if (state != FeedState::stable)
            break;
        const Boundary bottom = narrowBoundary(T, releasing, P);
        if (bottom.released != FeedState::releasesHeavier)
            break;
        const std::optional<Solution> lower = saturationAt(T, bottom);
        if (!lower)
            return std::nullopt;
        return Pressure::fromPascal(lower->state.pressure);
    }
    return std::nullopt;
}

SaturationSearch::Boundary SaturationSearch::narrowBoundary(Temperature T, double unstable, double stable)
{
    Boundary boundary{unstable, stable, feedStateAt(T, Pressure::fromBar(unstable)), {}};
    if (boundary.released == FeedState::stable || boundary.released == FeedState::unknown) {
        boundary.released = FeedState::unknown;
        return boundary;
    }
    boundary.incipient = stability.test()->lowestTrial().composition;
    if (!halveBoundary(T, boundary, kBracketWidth, false))
        boundary.released = FeedState::unknown;
    return boundary;
}

bool SaturationSearch::halveBoundary(Temperature T, Boundary& boundary, double width, bool keepKind)
{
    for (int halving = 0; halving < kBracketHalvings
                          && std::fabs(boundary.stable - boundary.unstable)
                                 > width * std::max(boundary.stable, boundary.unstable);
         ++halving) {
        const double middle = (boundary.unstable + boundary.stable) / 2;
        const FeedState state = feedStateAt(T, Pressure::fromBar(middle));
        if (state == FeedState::unknown)
            return false;
        if (state == FeedState::stable) {
            boundary.stable = middle;
            continue;
        }
        if (keepKind && state != boundary.released)
            return false;
        boundary.unstable = middle;
        boundary.released = state;
        boundary.incipient = stability.test()->lowestTrial().composition;
    }
    return true;
}

std::optional<Solution> SaturationSearch::saturationAt(Temperature T, const Boundary& boundary)
{
    if (boundary.released != FeedState::releasesLighter && boundary.released != FeedState::releasesHeavier)
        return std::nullopt;
    const SaturationKind kind =
        boundary.released == FeedState::releasesLighter ? SaturationKind::bubblePoint : SaturationKind::dewPoint;
    std::optional<Solution> solved = saturationWithin(T, kind, Pressure::fromBar(boundary.unstable),
                                                      Pressure::fromBar(boundary.stable), boundary.incipient);
    if (!solved)
        solved = saturationOnTheBoundary(T, boundary);
    if (!solved || !incipientPhaseOfItsKind(kind))
        return std::nullopt;
    return solved;
}

// The solve keeps each phase on its own root of the cubic; where the incipient phase's stabler
// root is the other one (a liquid over a gas rich in methane at a few hundred bar), the solve
// settles away from the boundary or not at all. The boundary is then the saturation point: the
// feed's tangent-plane test closes on it, and its last trial is the incipient phase. Not next
// to the critical point, where the test proves the new phase only some way past the boundary.
std::optional<Solution> SaturationSearch::saturationOnTheBoundary(Temperature T, Boundary boundary)
{
    if (compositionsApart(boundary.incipient, feed()) <= kNextToCriticalPoint)
        return std::nullopt;
    if (!halveBoundary(T, boundary, kBoundaryWidth, true))
        return std::nullopt;
    const bool bubble = boundary.released == FeedState::releasesLighter;
    const double liquidMoles = bubble ? solver.totalFeedMoles() : 0;
    solver.setCurrentState({.temperature = T.kelvin(),
                            .pressure = units::pascalOfBar((boundary.unstable + boundary.stable) / 2),
                            .liquid_moles = liquidMoles,
                            .vapour_moles = solver.totalFeedMoles() - liquidMoles,
                            .liquid_composition = bubble ? feed() : boundary.incipient,
                            .vapour_composition = bubble ? boundary.incipient : feed()});
    solver.setFailureCode(equilibrium_failure::none);
    solver.describe();
    return solver.currentSolution();
}

// Started next to its answer, the solve takes phases that differ by little: next to the critical
// point they differ by less than the solves usually accept.
std::optional<Solution> SaturationSearch::saturationWithin(Temperature T, SaturationKind kind, Pressure from,
                                                           Pressure other, const std::vector<double>& incipient)
{
    return solveSaturationFrom({T, kind, from, incipient}, kNextToItsAnswer,
                               PressureRange{std::min(from, other).bar() * (1 - kBracketTolerance),
                                             std::max(from, other).bar() * (1 + kBracketTolerance)});
}

// The tests work out ln phi alone, without the fugacities' derivatives or the liquid model's
// temperature derivatives (a third of each evaluation of a feed of many components), which they
// leave as they were or not-a-number: every answer of a search is solved afresh.
SaturationSearch::FeedState SaturationSearch::feedStateAt(Temperature T, Pressure P)
{
    return stability.stateAt(solver.phaseModels(), feed(), T, P);
}

// Down the ladder of start pressures from 1500 bar to the first at which the feed releases a
// gas: the bubble point lies between it and the pressure above, where the feed is stable,
// unless another phase splits off all the way.
SaturationSearch::SaturationPoint SaturationSearch::searchBubblePoint(Temperature T)
{
    std::optional<std::pair<double, double>> top;  // the highest boundary: unstable, stable
    // A miss: next to the highest boundary the feed may release a gas after all (a bubble point
    // the coarse ladder took for something else) or a liquid (a dew point instead).
    const auto orAtTheTop = [&](SaturationPoint missed) -> SaturationPoint {
        if (missed || !top)
            return missed;
        const Boundary boundary = narrowBoundary(T, top->first, top->second);
        if (boundary.released == FeedState::releasesLighter)
            if (const std::optional<Solution> bubble = saturationAt(T, boundary))
                return SaturationFound{*bubble};
        if (boundary.released == FeedState::releasesHeavier)
            return otherKindInstead(saturationAt(T, boundary));
        return missed;
    };
    std::vector<double> ladder(std::begin(kBubbleLadder), std::end(kBubbleLadder));
    std::optional<std::pair<double, LadderRung>> above;
    for (std::size_t k = 0; k < ladder.size(); ++k) {
        const double P = ladder[k];
        LadderRung rung{feedStateAt(T, Pressure::fromBar(P)), {}};
        if (rung.state == FeedState::unknown)
            return noSaturationPoint(SaturationMiss::notConverged);
        if (rung.state == FeedState::stable && above && above->second.state == FeedState::stable)
            if (const std::optional<double> band = unstablePressureBetween(T, above->first, P)) {
                ladder.insert(ladder.begin() + std::ptrdiff_t(k), *band);
                --k;  // the band's rung first
                continue;
            }
        if (rung.state != FeedState::stable)
            rung.released = stability.test()->lowestTrial().composition;
        if (rung.state != FeedState::stable && above && above->second.state == FeedState::stable && !top)
            top = {P, above->first};
        if (rung.state == FeedState::releasesLighter)
            return orAtTheTop(above ? bubblePointBetween(T, {P, rung}, {above->first, above->second})
                                    : noSaturationPoint(SaturationMiss::noStableLiquid));
        // A liquid still at the ladder's foot boils further down: by decades, the band of two
        // phases between two of them found where the feed turns from liquid to gas.
        if (const auto lower = std::find_if(std::begin(kLowPressureRungs), std::end(kLowPressureRungs),
                                            [&](double low) { return low < P; });
            k + 1 == ladder.size() && lower != std::end(kLowPressureRungs) && rung.state == FeedState::stable
            && stability.test()->liquidLike(feed(), T, units::pascalOfBar(P)))
            ladder.push_back(*lower);
        above = {P, std::move(rung)};
    }
    return orAtTheTop(noSaturationPoint(SaturationMiss::noGasSplitsOff));
}

SaturationSearch::SaturationPoint SaturationSearch::noSaturationPoint(SaturationMissed miss)
{
    solver.setFailureCode(equilibrium_failure::solve_failed);
    return miss;
}

SaturationSearch::SaturationPoint SaturationSearch::bubblePointBetween(Temperature T, const PressureRung& lower,
                                                                       const PressureRung& upper)
{
    double low = lower.P, high = upper.P;
    FeedState atHigh = upper.rung.state;
    std::vector<double> incipient = lower.rung.released;
    std::vector<double> heavier = upper.rung.released;  // the phase released at high, if heavier
    const auto heavierSplitsOffAt = [&](double P) {
        return atHigh == FeedState::releasesHeavier && !heavier.empty()
               && stability.test()->distanceFrom(feed(), T, units::pascalOfBar(P), heavier)
                      < PhaseStability::kUnstableDistance;
    };
    // A heavier phase splitting off at both ends splits off all between (its tangent-plane
    // distance is monotonic in the pressure over so short a stretch): no pressure of the bracket
    // leaves the feed stable, and the bisection would end where it began.
    if (heavierSplitsOffAt(low))
        return noSaturationPoint(SaturationMiss::noStableLiquid);
    for (int halving = 0; halving < kBracketHalvings && high - low > kBracketWidth * high; ++halving) {
        const double middle = (low + high) / 2;
        // Where the upper end's heavier phase splits off the middle too, no pressure from there
        // up leaves the feed stable: a bubble point can only lie below the middle.
        const bool heavierThere = heavierSplitsOffAt(middle);
        const FeedState state = heavierThere ? FeedState::releasesHeavier : feedStateAt(T, Pressure::fromBar(middle));
        if (state == FeedState::releasesLighter) {
            low = middle;
            incipient = stability.test()->lowestTrial().composition;
        } else {
            high = middle;
            atHigh = state;
            if (heavierThere)
                continue;  // the same phase at the same low end: nothing new to check
            heavier = state == FeedState::releasesHeavier ? stability.test()->lowestTrial().composition
                                                          : std::vector<double>{};
        }
        if (heavierSplitsOffAt(low))
            return noSaturationPoint(SaturationMiss::noStableLiquid);
    }
    if (atHigh != FeedState::stable)
        return noSaturationPoint(SaturationMiss::noStableLiquid);
    if (std::optional<Solution> solved = saturationWithin(T, SaturationKind::bubblePoint,
                                                          Pressure::fromBar(low), Pressure::fromBar(high), incipient))
        return SaturationFound{std::move(*solved)};
    return noSaturationPoint(SaturationMiss::notConverged);
}

} // namespace quorvel
