#include "thermo/SaturationSearch.h"

#include "thermo/CriticalPoint.h"
#include "thermo/OilParts.h"
#include "thermo/SolveSettings.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quorvel {

using namespace oil_parts;

namespace {

// Relative step, and most steps, of the liquid brought down to its bubble point from a stable
// rung of the ladder: a second liquid's band above a three-phase point can be a tenth of a bar.
constexpr double kDescentStep = 1e-3;
constexpr int kDescentSteps = 2000;

// How far (relative) a bubble point found next to the critical point may move when carried on
// to the smallest residual: the solve's own residual leaves it loose by less.
constexpr double kRefinementReach = 1e-3;

// A saturation point the solves at its temperature miss next to the critical point is followed
// along its curve from one solved this far from it (K), the nearest first; the walk takes at
// most this many solves, and gives up once its step is below the smallest (K).
constexpr std::array kCurveStartsAway{1.0, 3.0};
constexpr int kMaxCurveSolves = 60;
constexpr double kSmallestCurveStep = 1e-5;

// Down from where a liquid feed splits off a second liquid, in steps fine enough not to pass over
// a thin band of three phases (about 1 % wide on methane with ethane and decane), to a sixth of
// that pressure; the edge of the band found to a ten-thousandth.
constexpr double kSecondLiquidStep = 1.005;
constexpr int kSecondLiquidSteps = 360;
constexpr double kThreePhaseEdgeWidth = 1e-4;
constexpr int kThreePhaseEdgeHalvings = 40;

// The critical point of feed z the criticality conditions give from next to T (K) and P (Pa);
// none for a phase model that is not cubic.
std::optional<CriticalPointSolution> criticalPointNear(FluidPhase* model, const std::vector<double>& z, double T,
                                                       double P)
{
    auto* cubic = dynamic_cast<ICubic*>(model);
    return cubic ? solveCriticalPoint(*cubic, z, Temperature::fromKelvin(T), P) : std::nullopt;
}

} // namespace

SaturationSearch::SaturationSearch(Quenta& solver, FeedStability& stability, Flash flash)
    : solver(solver), stability(stability), flash(std::move(flash))
{}

SolveResult SaturationSearch::bubblePointFromLadder(Quenta& solver, Temperature T)
{
    solver.set_initialization_flag(initialization::from_ideal_mixture);
    solver.specify(FixedPair::temperatureAndVapourFraction(T, 0));
    solver.IdealMixture::calculateVLE();
    const std::vector<double> idealLiquid = solver.liquidComposition();
    const std::vector<double> idealVapour = solver.vapourComposition();
    solver.set_initialization_flag(initialization::from_estimates);
    for (double ladder : kBubbleLadder) {
        solver.setEstimatedPressure(units::pascalOfBar(ladder));
        solver.setEstimatedLiquidComposition(idealLiquid);
        solver.setEstimatedVapourComposition(idealVapour);
        solver.calculateVLE();
        if (solver.failureCode() == equilibrium_failure::none)
            break;
    }
    return solver.solveResult();
}

SaturationSearch::SaturationPoint SaturationSearch::saturationPoint(Temperature T, SaturationKind kind,
                                                                    DewChoice choice)
{
    SaturationPoint found = saturationPointOfEitherKind(T, kind, choice);
    // Next to the critical point the solves cannot tell a bubble point from a dew point by its
    // phases, which differ by little: the critical temperature tells.
    if (found && pastCriticalTemperature(kind, found->point))
        found = noSaturationPoint({SaturationMiss::otherKind, Pressure::fromPascal(found->point.state.pressure)});
    // The point of the other kind the searches named but did not solve, solved as its own kind.
    if (!found && found.failure().why() == SaturationMiss::otherKind && !found.failure().pressure()) {
        const SaturationKind other = kind == SaturationKind::bubblePoint ? SaturationKind::dewPoint
                                                                         : SaturationKind::bubblePoint;
        // Only the highest boundary is named: below it the feed is not one phase.
        const SaturationPoint solved = saturationPointOfEitherKind(T, other, DewChoice::upper);
        if (solved && !pastCriticalTemperature(other, solved->point)
            && feedStateAt(T, Pressure::fromPascal(solved->point.state.pressure * (1 + kBracketTolerance)))
                   == FeedState::stable)
            found = SaturationMissed{SaturationMiss::otherKind, Pressure::fromPascal(solved->point.state.pressure)};
        solver.setFailureCode(equilibrium_failure::solve_failed);
    }
    // A bubble point's other kind named where the feed is a liquid is a heavier liquid splitting
    // off it, not the liquid of a dew point: the gas separates from the two liquids lower down.
    const std::optional<Pressure> other = found ? std::nullopt : found.failure().pressure();
    if (kind == SaturationKind::bubblePoint && other && found.failure().why() == SaturationMiss::otherKind
        && stability.test() && stability.test()->liquidLike(feed(), T, other->pascal()))
        if (const std::optional<Pressure> threePhases = threePhasesStartBelow(T, *other))
            return noSaturationPoint({SaturationMiss::secondLiquid, threePhases});
    return found;
}

bool SaturationSearch::pastCriticalTemperature(SaturationKind kind, const Solution& point)
{
    const bool bubble = kind == SaturationKind::bubblePoint;
    const std::vector<double>& incipient = bubble ? point.state.vapour_composition : point.state.liquid_composition;
    if (compositionsApart(incipient, feed()) > kNextToCriticalPoint)
        return false;
    const double T = point.state.temperature;
    const std::optional<CriticalPointSolution> critical =
        criticalPointNear(solver.liquidModel(), feed(), T, point.state.pressure);
    bool past = critical && (bubble ? T > critical->T : T < critical->T);
    // The incipient liquid of a nearly pure fluid lies near the feed at every dew point: below the
    // critical temperature one with the gas stable below it is the lower edge of its narrow band.
    if (past && !bubble) {
        const Pressure P = Pressure::fromPascal(point.state.pressure);
        past = !(feedStateAt(Temperature::fromKelvin(T), Pressure::fromBar(P.bar() * (1 - kBracketTolerance)))
                     == FeedState::stable
                 && feedStateAt(Temperature::fromKelvin(T), Pressure::fromBar(P.bar() * (1 + kBracketTolerance)))
                        == FeedState::releasesHeavier);
    }
    takeBack(point);
    return past;
}

bool SaturationSearch::aboveCriticalTemperature(Temperature T, Pressure P)
{
    const std::optional<CriticalPointSolution> critical =
        criticalPointNear(solver.liquidModel(), feed(), T.kelvin(), P.pascal());
    return critical && T.kelvin() > critical->T;
}

SaturationSearch::SaturationPoint SaturationSearch::saturationPointOfEitherKind(Temperature T, SaturationKind kind,
                                                                                DewChoice choice)
{
    if (kind == SaturationKind::dewPoint)
        return dewPointOf(T, choice);
    if (solver.solveFromIdealMixture(FixedPair::temperatureAndVapourFraction(T, kBubblePointVapourFraction))
        && incipientPhaseOfItsKind(kind)) {
        const Solution solved = solver.currentSolution();
        // Past a three-phase point the bubble curve from below goes on where its liquid splits
        // off a second, heavier liquid when compressed: the liquid coming down from high
        // pressure splits first higher up.
        const Pressure P = Pressure::fromPascal(solved.state.pressure);
        if (feedStateAt(T, Pressure::fromBar(P.bar() * (1 + kBracketTolerance))) != FeedState::releasesHeavier)
            return SaturationFound{refinedBubblePoint(solved)};
        if (const std::optional<Solution> upper = bubblePointComingDownTo(T, P))
            return SaturationFound{refinedBubblePoint(*upper)};
        // The liquid brought down releases no gas first: no bubble point has a stable liquid.
        // The liquid's second liquid and its gas meet up to where the gas dissolves. Where no
        // three phases meet, the point solved lies inside a two-phase region, not on its edge.
        if (const std::optional<Pressure> threePhases = threePhasePressureAbove(T, P))
            return noSaturationPoint({SaturationMiss::secondLiquid, threePhases});
    }
    const SaturationPoint searched = searchBubblePoint(T);
    if (searched)
        return SaturationFound{refinedBubblePoint(searched->point)};
    // Next to the critical point the search finds no gas splitting off, or none it can solve.
    const SaturationMiss miss = searched.failure().why();
    if (miss != SaturationMiss::noGasSplitsOff && miss != SaturationMiss::notConverged)
        return searched;
    const CurveOutcome followed = saturationAlongCurve(T, SaturationKind::bubblePoint);
    if (followed.point)
        return SaturationFound{refinedBubblePoint(*followed.point)};
    // Past the critical temperature the saturation point is a dew point.
    if (followed.beyondCriticalPoint)
        return otherKindInstead(saturationAlongCurve(T, SaturationKind::dewPoint).point);
    return noSaturationPoint(miss);
}

SaturationSearch::SaturationPoint SaturationSearch::dewPointOf(Temperature T, DewChoice choice)
{
    // The ideal-mixture start finds either dew point of a retrograde gas: the upper one has the
    // gas stable just above it. Far below the ladder it can end where the feed is stable on both
    // sides, on no dew point at all, or where the liquid's fugacities are lost in rounding.
    const bool idealSolved =
        solver.solveFromIdealMixture(FixedPair::temperatureAndVapourFraction(T, kDewPointVapourFraction))
        && incipientPhaseOfItsKind(SaturationKind::dewPoint)
        && solver.currentPressure() >= units::pascalOfBar(kLowestSaturationPressure);
    const Solution solved = solver.currentSolution();
    const Pressure P = Pressure::fromPascal(solved.state.pressure);
    const bool stableBelow =
        idealSolved && feedStateAt(T, Pressure::fromBar(P.bar() * (1 - kBracketTolerance))) == FeedState::stable;
    const FeedState above =
        idealSolved ? feedStateAt(T, Pressure::fromBar(P.bar() * (1 + kBracketTolerance))) : FeedState::unknown;
    const bool onAnEdge = idealSolved && (above != FeedState::stable || !stableBelow);
    if (onAnEdge) {
        takeBack(solved);
        if (choice == DewChoice::idealMixtureStart)
            return SaturationFound{solved};
        if (above != FeedState::releasesHeavier)
            return SaturationFound{solved, lowerDewPressure(T, P)};
        // A point the searches solve afresh is a different one only this far off.
        const double higher = solved.state.pressure * (1 + kBracketTolerance);
        if (const SaturationPoint upper = searchDewPoints(T); upper && upper->point.state.pressure > higher)
            return SaturationFound{upper->point, P};
        // Next to the critical point the search misses the upper dew point: it is followed
        // down the dew curve.
        if (const CurveOutcome followed = saturationAlongCurve(T, SaturationKind::dewPoint);
            followed.point && followed.point->state.pressure > higher)
            return SaturationFound{*followed.point, P};
        takeBack(solved);
        return SaturationFound{solved};
    }
    const SaturationPoint searched = searchDewPoints(T);
    if (searched)
        return searched;
    if (const SaturationMiss miss = searched.failure().why();
        miss != SaturationMiss::noLiquidDropsOut && miss != SaturationMiss::notConverged)
        return searched;
    // Next to the critical point: followed down the dew curve, or below the critical
    // temperature a bubble point instead.
    const CurveOutcome followed = saturationAlongCurve(T, SaturationKind::dewPoint);
    if (followed.point)
        return SaturationFound{*followed.point};
    if (followed.beyondCriticalPoint)
        return otherKindInstead(saturationAlongCurve(T, SaturationKind::bubblePoint).point);
    return searched;
}

// The first bubble point of the liquid brought down from the lowest rung of the ladder above P
// (bar) where it is stable, in steps fine enough not to pass over the band a second liquid
// makes above a three-phase point; nothing where it first splits off a heavier liquid or
// stays stable down to P.
std::optional<Solution> SaturationSearch::bubblePointComingDownTo(Temperature T, Pressure P)
{
    const auto rung = std::find_if(std::rbegin(kBubbleLadder), std::rend(kBubbleLadder), [&](double ladder) {
        return ladder > P.bar() && feedStateAt(T, Pressure::fromBar(ladder)) == FeedState::stable;
    });
    if (rung == std::rend(kBubbleLadder))
        return std::nullopt;
    double stable = *rung;  // bar
    for (int step = 0; step < kDescentSteps && stable * (1 - kDescentStep) > P.bar(); ++step) {
        const double next = stable * (1 - kDescentStep);
        const FeedState state = feedStateAt(T, Pressure::fromBar(next));
        if (state == FeedState::stable) {
            stable = next;
            continue;
        }
        const Boundary boundary = narrowBoundary(T, next, stable);
        if (boundary.released != FeedState::releasesLighter)
            return std::nullopt;
        return saturationAt(T, boundary);
    }
    return std::nullopt;
}

// Next to the critical point the solve's own residual leaves a bubble point loose by up to a
// thousandth of its pressure, and solves from different starts stop at different places: each
// is carried on from there to the smallest residual, where it gets there, so that every start
// gives one answer.
Solution SaturationSearch::refinedBubblePoint(const Solution& found)
{
    const Pressure P = Pressure::fromPascal(found.state.pressure);
    // Next to the critical point the solve stalls above the smallest residual, and stops at a larger one.
    for (const SolveSettings& settings : kRefinedSaturation) {
        const std::optional<Solution> refined = solveSaturationFrom(
            {Temperature::fromKelvin(found.state.temperature), SaturationKind::bubblePoint, P,
             found.state.vapour_composition, &found.state.liquid_composition},
            settings, PressureRange{P.bar() * (1 - kRefinementReach), P.bar() * (1 + kRefinementReach)});
        if (!refined)
            continue;
        if (incipientPhaseOfItsKind(SaturationKind::bubblePoint)
            && compositionsApart(solver.vapourComposition(), solver.liquidComposition())
                   > kNearerCriticalTrivialDistance)
            return *refined;
        break;
    }
    takeBack(found);
    return found;
}

std::optional<Solution> SaturationSearch::solveSaturationFrom(const SaturationStart& start,
                                                              const SolveSettings& settings,
                                                              std::optional<PressureRange> within)
{
    solver.specify(FixedPair::temperatureAndVapourFraction(start.T, saturationVapourFraction(start.kind)));
    const bool bubble = start.kind == SaturationKind::bubblePoint;
    const std::vector<double>& other = start.other ? *start.other : feed();
    solver.setEstimatedTemperature(start.T);
    solver.setEstimatedPressure(start.P.pascal());
    solver.setEstimatedLiquidComposition(bubble ? other : start.incipient);
    solver.setEstimatedVapourComposition(bubble ? start.incipient : other);
    solver.set_initialization_flag(initialization::from_estimates);
    {
        const ScopedSolveSettings solveSettings(solver, settings);
        std::optional<Quenta::PressureBounds> bounds;
        if (within)
            bounds.emplace(solver, units::pascalOfBar(within->lowest), units::pascalOfBar(within->highest));
        solver.calculateVLE();
    }
    if (solver.failureCode() != equilibrium_failure::none)
        return std::nullopt;
    return solver.currentSolution();
}

void SaturationSearch::takeBack(const Solution& result)
{
    solver.setCurrentState(result.state);
    solver.setFailureCode(equilibrium_failure::none);
    solver.describe();
}

SaturationSearch::CurveOutcome SaturationSearch::saturationAlongCurve(Temperature saturationT, SaturationKind kind)
{
    const double T = saturationT.kelvin();
    const bool bubble = kind == SaturationKind::bubblePoint;
    // A bubble curve is followed up from below T, a dew curve down from above it.
    const double towardsT = bubble ? 1 : -1;
    struct CurvePoint {
        double T, lnP;
        std::vector<double> lnK;  // ln (w_i / z_i) of the incipient phase w, 0 where the feed has none
    };
    const auto pointReached = [&] {
        const std::vector<double>& w = bubble ? solver.vapourComposition() : solver.liquidComposition();
        CurvePoint point{solver.currentTemperature(), std::log(solver.currentPressure()),
                         std::vector<double>(solver.componentCount(), 0.0)};
        double apart = 0;
        for (short i = 0; i < solver.componentCount(); ++i)
            if (feed()[i] > 0 && w[i] > 0)
                apart += std::fabs(point.lnK[i] = std::log(w[i] / feed()[i]));
        return std::make_pair(point, apart);
    };
    const auto startAt = [&](double Tstart) {
        const Temperature start = Temperature::fromKelvin(Tstart);
        if (bubble)
            return (solver.solveFromIdealMixture(
                        FixedPair::temperatureAndVapourFraction(start, kBubblePointVapourFraction))
                    && incipientPhaseOfItsKind(kind))
                   || searchBubblePoint(start).ok();
        // The upper dew point: the one the curve from the critical point comes down on.
        const SaturationPoint upper = searchDewPoints(start);
        if (upper)
            takeBack(upper->point);
        return upper.ok();
    };
    CurveOutcome outcome;
    for (const double away : kCurveStartsAway) {
        if (!startAt(T - towardsT * away))
            continue;
        std::vector<CurvePoint> walked{pointReached().first};
        // Past the critical temperature the curve goes on as the other kind.
        if (auto* cubic = dynamic_cast<ICubic*>(solver.liquidModel())) {
            const std::optional<CriticalPointSolution> critical =
                solveCriticalPoint(*cubic, feed(), Temperature::fromKelvin(T), solver.currentPressure());
            if (critical && (bubble ? T >= critical->T : T <= critical->T)) {
                outcome.beyondCriticalPoint = true;
                return outcome;
            }
        }
        double step = away / 2;
        for (int solves = 0; solves < kMaxCurveSolves && step >= kSmallestCurveStep; ++solves) {
            const CurvePoint& last = walked.back();
            const double next = bubble ? std::min(T, last.T + step) : std::max(T, last.T - step);
            // ln P and ln K straight on from the last two points (the last alone at first).
            const CurvePoint* before = walked.size() > 1 ? &walked[walked.size() - 2] : nullptr;
            const double share = before ? (next - last.T) / (last.T - before->T) : 0;
            std::vector<double> w(solver.componentCount(), 0.0);
            for (short i = 0; i < solver.componentCount(); ++i)
                w[i] = feed()[i]
                       * std::exp(last.lnK[i] + (before ? share * (last.lnK[i] - before->lnK[i]) : 0));
            const double lnP = last.lnP + (before ? share * (last.lnP - before->lnP) : 0);
            double sum = 0;
            for (const double wi : w)
                sum += wi;
            for (double& wi : w)
                wi /= sum;
            if (solveSaturationFrom({Temperature::fromKelvin(next), kind, Pressure::fromPascal(std::exp(lnP)), w},
                                    kNextToItsAnswer, std::nullopt)
                && incipientPhaseOfItsKind(kind)) {
                auto [reached, apart] = pointReached();
                if (apart > kTrivialCurveLnK) {
                    if (next == T) {
                        outcome.point = solver.currentSolution();
                        return outcome;
                    }
                    walked.push_back(std::move(reached));
                    continue;
                }
            }
            step /= 2;
        }
    }
    return outcome;
}

bool SaturationSearch::incipientPhaseOfItsKind(SaturationKind) const
{
    // Either way the phase the solve calls vapour is the less dense one.
    const PhaseVolumes volumes = solver.phaseVolumes();
    return volumes.vapour.density < volumes.liquid.density;
}

} // namespace quorvel
