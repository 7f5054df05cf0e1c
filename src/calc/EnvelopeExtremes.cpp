// The extremes of a traced envelope: the cricondenbar (dP/dT = 0) and the cricondentherm
// (dT/dP = 0), found between the walked points around them by a few saturation solves,
// and the critical point, where the incipient phase becomes the feed.
#include "calc/CPhaseDiagram.h"
#include "calc/EnvelopeTracer.h"
#include "calc/PointCalculations.h"
#include "calc/Units.h"
#include "numeric/Quantities.h"
#include "thermo/CriticalPoint.h"
#include "thermo/PhaseStability.h"
#include "thermo/SolveSettings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace quorvel {

using namespace units;

namespace {

// A search ends when its interval or step is this small, relative to the variable.
constexpr double kExtremeTolerance = 1e-10;
constexpr int kMaxExtremeSolves = 40;
// Where the critical point is read: saturation points at these multiples of the progress of
// a branch's last point (see CriticalProgress), those below 1 between it and the critical point.
constexpr double kCriticalSampleDistances[] = {0.25, 0.5, 1, 1.5, 2, 3};
// Points a branch needs for the critical point read on them to start its solve.
constexpr std::size_t kCriticalSamplesPerBranch = 3;
// How far the straight line a branch is drawn on to its critical point may pass from the
// points solved between.
constexpr double kCriticalPointToleranceT = 0.01;  // K
constexpr double kCriticalPointToleranceP = 1000;  // Pa
// The critical point solved lies this close, relative to its pressure, to the one the
// branches' ends point to.
constexpr double kCriticalPressureGap = 0.25;
// The bubble branch traced back from a critical point towards a three-phase stop: its first
// point below the critical temperature, its largest and smallest steps and the growth of its
// step (K), its most points, and the sum of |ln K| below which a solve has found the feed.
constexpr double kFirstBubbleBelowCritical = 0.5;
constexpr double kBubbleStepBelowCritical = 2;
constexpr double kSmallestBubbleStep = 0.01;
constexpr double kBubbleStepGrowth = 1.5;
constexpr int kMaxBubbleSteps = 2000;
// Below a liquid branch's first point: the largest step (K), and the largest share of the
// pressure predicted by which a bubble point solved may differ from it and still be on the branch.
constexpr double kBubbleStepBelowStart = 5;
constexpr double kLargestBubbleJump = 0.2;
// The largest step (K) of the ordinary bubble curve below a second liquid.
constexpr double kBubbleStepBelowASecondLiquid = 1;
// The share of its pressure below a bubble point where the feed is tested for two phases.
constexpr double kBelowBubblePoint = 1e-3;
constexpr double kTrivialLnK = 1e-6;
// The most equal steps a saturation solve of the extremes' search is split into.
constexpr int kMaxSlopeSolvePieces = 8;
// The slope (Pa/K) above which a branch is solved at a fixed pressure, as the tracer steps.
constexpr double kPressureStepSlope = 1e5;

// Number of leading ordinary points of a branch: its first stretch.
std::size_t firstStretchSize(const CIsopleth& branch)
{
    std::size_t n = 0;
    for (const auto& point : branch.points()) {
        if (!point || !point->isOrdinary())
            break;
        ++n;
    }
    return n;
}

// The point of the first stretch with the largest key, when it has a walked point on
// either side.
template <typename Key>
std::optional<std::size_t> interiorMaximum(const CIsopleth& branch, Key key)
{
    const std::size_t n = firstStretchSize(branch);
    if (n < 3)
        return std::nullopt;
    std::size_t top = 0;
    for (std::size_t i = 1; i < n; ++i)
        if (key(*branch.points()[i]) > key(*branch.points()[top]))
            top = i;
    if (top == 0 || top + 1 == n)
        return std::nullopt;
    return top;
}

// The root of f between a and b, where f(a) = fa and f(b) = fb differ in sign, by the
// Illinois variant of regula falsi; nothing when an evaluation fails or the search does
// not close in. f is evaluated last at the root it returns.
template <typename F>
std::optional<double> bracketedRoot(double a, double fa, double b, double fb, F f)
{
    if (!(fa * fb < 0))
        return std::nullopt;
    int kept = 0;  // which end the last two steps kept
    double previous = a;
    for (int solve = 0; solve < kMaxExtremeSolves; ++solve) {
        const double c = (a * fb - b * fa) / (fb - fa);
        const std::optional<double> fc = f(c);
        if (!fc)
            return std::nullopt;
        if (*fc == 0 || std::fabs(c - previous) < kExtremeTolerance * std::fabs(c)
            || std::fabs(b - a) < kExtremeTolerance * std::fabs(c))
            return c;
        previous = c;
        if (*fc * fb > 0) {
            b = c, fb = *fc;
            if (kept == -1)
                fa /= 2;
            kept = -1;
        } else {
            a = c, fa = *fc;
            if (kept == 1)
                fb /= 2;
            kept = 1;
        }
    }
    return std::nullopt;
}

// Lagrange interpolation of the samples' values at x.
double valueAt(double x, const std::vector<double>& at, const std::vector<double>& values)
{
    double sum = 0;
    for (std::size_t i = 0; i < at.size(); ++i) {
        double weight = 1;
        for (std::size_t j = 0; j < at.size(); ++j)
            if (j != i)
                weight *= (x - at[j]) / (at[i] - at[j]);
        sum += weight * values[i];
    }
    return sum;
}

// The slope of the Lagrange interpolant at x, by a central difference.
double slopeAt(double x, const std::vector<double>& at, const std::vector<double>& values)
{
    double spread = 0;
    for (const double a : at)
        spread = std::max(spread, std::fabs(a - x));
    const double h = 1e-6 * spread;
    return (valueAt(x + h, at, values) - valueAt(x - h, at, values)) / (2 * h);
}

// The last two points of a branch's first stretch, each with one mole fraction per component.
std::optional<std::array<const CIsoplethPoint*, 2>> firstStretchEnd(const CIsopleth& branch, int components)
{
    const std::size_t size = firstStretchSize(branch);
    if (size < 2)
        return std::nullopt;
    const std::array<const CIsoplethPoint*, 2> end{branch.points()[size - 2].get(), branch.points()[size - 1].get()};
    for (const CIsoplethPoint* point : end)
        if (static_cast<int>(point->otherz().size()) != components)
            return std::nullopt;
    return end;
}

}  // namespace

EnvelopeTracer::SaturationState EnvelopeTracer::stateOf(const CIsoplethPoint& point,
                                                                    bool liquidBranch) const
{
    return {point.temperature().kelvin(), point.pressure().pascal(), liquidBranch ? isoplethFeed : point.otherz(),
            liquidBranch ? point.otherz() : isoplethFeed};
}

bool EnvelopeTracer::solveSaturation(const SaturationState& start, bool liquidBranch, bool fixedTemperature,
                                           double value)
{
    oil->takeStartState(EquilibriumState{start.T, start.P, 0, 0, start.x, start.y});
    const double saturation = liquidBranch ? kBubblePointVapourFraction : kDewPointVapourFraction;
    reached = fixedTemperature
                  ? oil->solve(FixedPair::temperatureAndVapourFraction(Temperature::fromKelvin(value), saturation),
                               Oil::Start::from_estimates)
                  : oil->solve(
                        FixedPair::pressureAndVapourFraction(Pressure::fromBar(value / kPascalPerBar), saturation),
                        Oil::Start::from_estimates);
    const EquilibriumState& solved = reached.state;
    lastSolved = {solved.temperature, solved.pressure, solved.liquid_composition, solved.vapour_composition};
    return reached.converged();
}

// dP/dT (fixed temperature) or dT/dP (fixed pressure) along the branch at the saturation
// point of the given temperature (K) or pressure (Pa), solved from the nearest known state.
std::optional<double> EnvelopeTracer::branchSlopeAt(std::vector<SaturationState>& known, bool liquidBranch,
                                                          bool fixedTemperature, double value)
{
    const auto distance = [&](const SaturationState& s) { return std::fabs((fixedTemperature ? s.T : s.P) - value); };
    const SaturationState* nearest = &known.front();
    for (const SaturationState& s : known)
        if (distance(s) < distance(*nearest))
            nearest = &s;
    // A solve that fails from the nearest state is taken there in equal shorter steps.
    const double origin = fixedTemperature ? nearest->T : nearest->P;
    const SaturationState first = *nearest;
    bool solved = false;
    for (int pieces = 1; !solved && pieces <= kMaxSlopeSolvePieces; pieces *= 2) {
        solved = solveSaturation(first, liquidBranch, fixedTemperature, origin + (value - origin) / pieces);
        for (int k = 2; solved && k <= pieces; ++k)
            solved = solveSaturation(SaturationState(lastSolved), liquidBranch, fixedTemperature,
                                     origin + (value - origin) * k / pieces);
    }
    if (!solved)
        return std::nullopt;
    known.push_back(lastSolved);
    const Quantity fixed = fixedTemperature ? Quenta::temperature_quantity : Quenta::pressure_quantity;
    std::vector<double> derivatives(oil->variableCount());
    if (!oil->calculate_derivatives(derivatives, fixed, Quenta::vapour_amount_quantity))
        return std::nullopt;
    return derivatives[fixedTemperature ? 1 : 0];
}

void EnvelopeTracer::refineBranchMaximum(CIsopleth& branch, bool liquidBranch, bool inPressure)
{
    const auto key = [inPressure](const CIsoplethPoint& p) { return inPressure ? p.P() : p.T(); };
    const std::optional<std::size_t> top = interiorMaximum(branch, key);
    if (!top)
        return;
    auto& points = branch.points();
    // The cricondenbar is solved in temperature, the cricondentherm in pressure.
    const bool fixedTemperature = inPressure;
    const auto variable = [&](const CIsoplethPoint& p) {
        return fixedTemperature ? units::kelvinOfCelsius(p.T()) : units::pascalOfBar(p.P());
    };
    std::vector<SaturationState> known;
    for (std::size_t i = *top - 1; i <= *top + 1; ++i)
        known.push_back(stateOf(*points[i], liquidBranch));
    const auto slope = [&](double value) { return branchSlopeAt(known, liquidBranch, fixedTemperature, value); };

    const double middle = variable(*points[*top]);
    const std::optional<double> atMiddle = slope(middle);
    if (!atMiddle)
        return;
    // The neighbour on the side where the slope changes sign brackets the extreme.
    for (const std::size_t neighbour : {*top - 1, *top + 1}) {
        const double end = variable(*points[neighbour]);
        const std::optional<double> atEnd = slope(end);
        if (!atEnd || !(*atEnd * *atMiddle < 0))
            continue;
        const std::optional<double> root = bracketedRoot(middle, *atMiddle, end, *atEnd, slope);
        if (!root)
            return;
        auto refined = isoplethPoint(Temperature::fromKelvin(lastSolved.T), Pressure::fromPascal(lastSolved.P), liquidBranch);
        points.insert(points.begin() + static_cast<std::ptrdiff_t>(std::max(neighbour, *top)), std::move(refined));
        return;
    }
}

// The progress of an incipient phase towards the critical point: its ln K, incipient over feed,
// projected on the direction from the dew branch's end to the bubble branch's. Every ln K goes
// to 0 at the critical point, all in proportion, so the progress is positive on the bubble
// side and negative on the dew side, and T and P are smooth in it. No single component's ln K
// serves every fluid: that of a component making up nearly all the feed cannot leave 0 by
// more than the rest of the feed allows on the bubble side.
class EnvelopeTracer::CriticalProgress {
public:
    // Nothing when an end's incipient phase lacks a component of the feed or equals it.
    static std::optional<CriticalProgress> between(const std::vector<double>& feed,
                                                   const std::vector<double>& bubbleIncipient,
                                                   const std::vector<double>& dewIncipient)
    {
        const std::optional<std::vector<double>> bubble = lnK(feed, bubbleIncipient);
        const std::optional<std::vector<double>> dew = lnK(feed, dewIncipient);
        if (!bubble || !dew)
            return std::nullopt;
        std::vector<double> direction(feed.size());
        double length = 0;
        for (std::size_t i = 0; i < feed.size(); ++i) {
            direction[i] = (*bubble)[i] - (*dew)[i];
            length += direction[i] * direction[i];
        }
        length = std::sqrt(length);
        if (!(length > 0))
            return std::nullopt;
        for (double& d : direction)
            d /= length;
        return CriticalProgress(feed, std::move(direction));
    }

    [[nodiscard]] std::optional<double> of(const std::vector<double>& incipient) const
    {
        const std::optional<std::vector<double>> lnKs = lnK(mFeed, incipient);
        if (!lnKs)
            return std::nullopt;
        double progress = 0;
        for (std::size_t i = 0; i < mFeed.size(); ++i)
            progress += (*lnKs)[i] * mDirection[i];
        return progress;
    }

    // Whether a progress lies on the side of the critical point of its branch.
    [[nodiscard]] static bool onBranchSide(std::optional<double> progress, bool liquidBranch)
    {
        return progress && (liquidBranch ? *progress > 0 : *progress < 0);
    }

private:
    CriticalProgress(const std::vector<double>& feed, std::vector<double> direction)
        : mFeed(feed), mDirection(std::move(direction))
    {
    }

    // ln(incipient / feed) of the components of the feed (0 for the others).
    static std::optional<std::vector<double>> lnK(const std::vector<double>& feed, const std::vector<double>& incipient)
    {
        if (incipient.size() != feed.size())
            return std::nullopt;
        std::vector<double> result(feed.size(), 0.0);
        for (std::size_t i = 0; i < feed.size(); ++i) {
            if (feed[i] <= 0)
                continue;
            if (!(incipient[i] > 0))
                return std::nullopt;
            result[i] = std::log(incipient[i] / feed[i]);
        }
        return result;
    }

    const std::vector<double>& mFeed;
    std::vector<double> mDirection;
};

EnvelopeTracer::CriticalState EnvelopeTracer::CriticalSamples::valueAtZero(std::size_t leaveOut) const
{
    std::vector<double> at, T, P;
    for (const std::vector<Sample>* side : {&bubble, &dew})
        for (std::size_t i = 0; i + leaveOut < side->size(); ++i) {
            at.push_back((*side)[i].progress);
            T.push_back((*side)[i].T);
            P.push_back((*side)[i].P);
        }
    return {valueAt(0, at, T), valueAt(0, at, P)};
}

std::vector<EnvelopeTracer::CriticalSamples::Sample> EnvelopeTracer::criticalSamples(
    const CIsoplethPoint& last, const std::vector<CriticalSamples::Sample>& walked, bool liquidBranch,
    const CriticalProgress& progress, const CriticalState& estimate)
{
    const std::vector<double>& z = isoplethFeed;
    const SaturationState lastState = stateOf(last, liquidBranch);
    const std::vector<double>& lastIncipient = liquidBranch ? lastState.y : lastState.x;
    const double lastProgress = walked.back().progress;
    // T and P along the branch as parabolas in the progress, through the estimate and the
    // branch's last two points.
    std::vector<double> at{0}, T{estimate.T}, P{estimate.P};
    for (const CriticalSamples::Sample& sample : walked) {
        at.push_back(sample.progress);
        T.push_back(sample.T);
        P.push_back(sample.P);
    }
    const ScopedSolveSettings closePhases(*oil, kCloseToCritical);
    std::vector<CriticalSamples::Sample> samples;
    for (const double times : kCriticalSampleDistances) {
        // Started from the last point with every ln K stretched in proportion.
        const double target = times * lastProgress;
        SaturationState start = lastState;
        start.T = valueAt(target, at, T);
        start.P = valueAt(target, at, P);
        std::vector<double>& w = liquidBranch ? start.y : start.x;
        double sum = 0;
        for (std::size_t i = 0; i < z.size(); ++i)
            sum += w[i] = z[i] > 0 ? z[i] * std::pow(lastIncipient[i] / z[i], times) : 0;
        for (double& wi : w)
            wi /= sum;
        // Solved at a fixed temperature or pressure, the one the branch is steeper in there
        // first: the other may pass an extreme of the branch nearby.
        const bool inPressure =
            std::fabs(slopeAt(target, at, P)) > kPressureStepSlope * std::fabs(slopeAt(target, at, T));
        const bool solved = solveSaturation(start, liquidBranch, !inPressure, inPressure ? start.P : start.T)
                            || solveSaturation(start, liquidBranch, inPressure, inPressure ? start.T : start.P);
        if (!solved)
            continue;
        // A point on the other side, or no further from the critical point than the last one
        // kept, is another solution.
        const std::optional<double> reachedProgress = progress.of(liquidBranch ? lastSolved.y : lastSolved.x);
        if (!CriticalProgress::onBranchSide(reachedProgress, liquidBranch)
            || (!samples.empty() && std::fabs(*reachedProgress) <= std::fabs(samples.back().progress)))
            continue;
        // The end solved again (within the critical point's tolerances) is not drawn twice.
        const bool atTheEnd = std::fabs(lastSolved.T - lastState.T) < kCriticalPointToleranceT
                              && std::fabs(lastSolved.P - lastState.P) < kCriticalPointToleranceP;
        const bool beforeTheEnd = std::fabs(*reachedProgress) < std::fabs(lastProgress) && !atTheEnd;
        std::shared_ptr<CIsoplethPoint> point;
        if (beforeTheEnd)
            point = isoplethPoint(Temperature::fromKelvin(lastSolved.T), Pressure::fromPascal(lastSolved.P), liquidBranch);
        samples.push_back({*reachedProgress, lastSolved.T, lastSolved.P, std::move(point)});
    }
    return samples;
}

std::optional<EnvelopeTracer::CriticalState> EnvelopeTracer::refineCriticalPoint(CIsopleth& liquid,
                                                                                           CIsopleth& vapour)
{
    const int n = calculation.getNumberOfComponents();
    const auto bubbleEnd = firstStretchEnd(liquid, n);
    const auto dewEnd = firstStretchEnd(vapour, n);
    if (!bubbleEnd || !dewEnd
        || std::fabs((*bubbleEnd)[1]->T() - (*dewEnd)[1]->T()) > CPhaseDiagram::kCriticalPointGap)
        return std::nullopt;
    const std::optional<CriticalProgress> progress =
        CriticalProgress::between(isoplethFeed, (*bubbleEnd)[1]->otherz(), (*dewEnd)[1]->otherz());
    if (!progress)
        return std::nullopt;

    // A first estimate from the last two walked points of each branch.
    CriticalSamples walked;
    for (const auto& [end, liquidBranch] : {std::pair{*bubbleEnd, true}, std::pair{*dewEnd, false}})
        for (const CIsoplethPoint* point : end) {
            const std::optional<double> at = progress->of(point->otherz());
            if (!CriticalProgress::onBranchSide(at, liquidBranch))
                return std::nullopt;
            (liquidBranch ? walked.bubble : walked.dew)
                .push_back({*at, units::kelvinOfCelsius(point->T()), units::pascalOfBar(point->P()), nullptr});
        }
    const CriticalState first = walked.valueAtZero(0);

    // The branches end where the two phases are too much alike for a traced point, and their
    // last points are solved no closer than a traced point needs. Points solved tightly, closer
    // to the critical point and further from it than each branch's end, read it again and
    // draw the branches to it.
    const CriticalSamples samples{criticalSamples(*(*bubbleEnd)[1], walked.bubble, true, *progress, first),
                                  criticalSamples(*(*dewEnd)[1], walked.dew, false, *progress, first)};
    CriticalState start = first;
    if (samples.bubble.size() >= kCriticalSamplesPerBranch && samples.dew.size() >= kCriticalSamplesPerBranch) {
        const CriticalState read = samples.valueAtZero(0);
        if (std::isfinite(read.T) && std::isfinite(read.P) && read.P > 0)
            start = read;
    }
    // The critical point is where the criticality conditions hold, solved from there; a
    // point the branches close in on that does not meet them is none.
    const std::optional<CriticalPointSolution> solved =
        solveCriticalPoint(*calculation.liquidModel(), isoplethFeed, start.T, start.P);
    if (!solved || !(std::fabs(solved->T - first.T) <= CPhaseDiagram::kCriticalPointGap)
        || !(std::fabs(solved->P - first.P) <= kCriticalPressureGap * first.P))
        return std::nullopt;
    const CriticalState critical{solved->T, solved->P};
    drawBranchTo(liquid, samples.bubble, critical);
    drawBranchTo(vapour, samples.dew, critical);
    return critical;
}

void EnvelopeTracer::drawBranchTo(CIsopleth& branch, const std::vector<CriticalSamples::Sample>& samples,
                                  const CriticalState& critical)
{
    const std::size_t size = firstStretchSize(branch);
    const CIsoplethPoint& end = *branch.points()[size - 1];
    // T and P from the branch's end, in units of the critical point's tolerances.
    const auto fromEnd = [&](double T, double P) {
        return std::pair{(T - end.T() - kKelvinOffset) / kCriticalPointToleranceT,
                         (P - units::pascalOfBar(end.P())) / kCriticalPointToleranceP};
    };
    const auto [alongT, alongP] = fromEnd(critical.T, critical.P);
    const double length = std::hypot(alongT, alongP);
    std::vector<std::shared_ptr<CIsoplethPoint>> between;
    bool offTheLine = false;
    for (auto sample = samples.rbegin(); sample != samples.rend(); ++sample) {
        if (!sample->point)
            continue;
        between.push_back(sample->point);
        const auto [offT, offP] = fromEnd(sample->T, sample->P);
        offTheLine = offTheLine || !(std::fabs(offT * alongP - offP * alongT) <= length);
    }
    if (offTheLine)
        branch.points().insert(branch.points().begin() + static_cast<std::ptrdiff_t>(size), between.begin(),
                               between.end());
}

std::optional<EnvelopeTracer::CriticalState> EnvelopeTracer::bubbleBranchFromCriticalPoint(CIsopleth& liquid,
                                                                                            CIsopleth& vapour)
{
    const int n = calculation.getNumberOfComponents();
    const auto dewEnd = firstStretchEnd(vapour, n);
    const std::size_t liquidSize = firstStretchSize(liquid);
    if (!dewEnd || liquidSize == 0)
        return std::nullopt;
    const CIsoplethPoint& stop = *liquid.points()[liquidSize - 1];
    const SaturationState dewState = stateOf(*(*dewEnd)[1], false);
    const std::optional<CriticalPointSolution> solved =
        solveCriticalPoint(*calculation.liquidModel(), isoplethFeed, dewState.T, dewState.P);
    if (!solved || !(std::fabs(solved->T - dewState.T) <= CPhaseDiagram::kCriticalPointGap)
        || !(solved->T > units::kelvinOfCelsius(stop.T())))
        return std::nullopt;
    // The bubble side's first point mirrors the dew branch's end about the critical point,
    // every ln K of the incipient phase turned over in proportion to the distance from it.
    double T = solved->T - kFirstBubbleBelowCritical;
    const double share = (solved->T - T) / (dewState.T - solved->T);
    SaturationState from;
    from.T = T;
    from.P = solved->P - (dewState.P - solved->P) * share;
    from.x = isoplethFeed;
    from.y.assign(n, 0.0);
    double sum = 0;
    for (int i = 0; i < n; ++i)
        if (isoplethFeed[i] > 0)
            sum += from.y[i] = isoplethFeed[i] * std::pow(isoplethFeed[i] / dewState.x[i], share);
    for (double& yi : from.y)
        yi /= sum;
    const ScopedSolveSettings closePhases(*oil, kCloseToCritical);
    // Bubble points at falling temperatures down to the three-phase stop, each from the last
    // with its pressure extrapolated from the two before.
    std::vector<std::shared_ptr<CIsoplethPoint>> points;
    double step = kBubbleStepBelowCritical;
    const double lowest = units::kelvinOfCelsius(stop.T());
    std::optional<SaturationState> before;
    for (int turn = 0; turn < kMaxBubbleSteps && T > lowest; ++turn) {
        SaturationState predicted = from;
        if (before)
            predicted.P += (from.P - before->P) / (from.T - before->T) * (T - from.T);
        if (solveSaturation(predicted, true, true, T) && bubbleSide(lastSolved, dewState)) {
            if (!points.empty())
                before = from;
            from = lastSolved;
            points.push_back(isoplethPoint(Temperature::fromKelvin(T), Pressure::fromPascal(lastSolved.P), true));
            // The last step comes down to the stop's temperature, so that the stretch left
            // unmarked is no wider than the smallest step.
            step = std::min({kBubbleStepBelowCritical, step * kBubbleStepGrowth, T - lowest - kSmallestBubbleStep});
            if (step < kSmallestBubbleStep)
                break;
            T -= step;
            continue;
        }
        if (points.empty() || step < kSmallestBubbleStep)
            break;
        T += step;
        step /= 2;
        T -= step;
    }
    if (points.empty())
        return std::nullopt;
    liquid.points().insert(liquid.points().begin() + static_cast<std::ptrdiff_t>(liquidSize), points.rbegin(),
                           points.rend());
    threePhaseStretch = ThreePhaseStretch{stop.T(), stop.P(), points.back()->T(), points.back()->P()};
    return CriticalState{solved->T, solved->P};
}

bool EnvelopeTracer::dropStrayStart(CIsopleth& liquid) const
{
    auto& points = liquid.points();
    for (std::size_t i = 0; i < points.size() && points[i]->isOrdinary(); ++i) {
        const SaturationState state = stateOf(*points[i], true);
        if (!splitsWhenCompressed(state)) {
            points.erase(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    }
    return false;
}

std::optional<EnvelopePlace> EnvelopeTracer::bubbleCurveInPlaceOfTheStart(CIsopleth& liquid)
{
    auto& points = liquid.points();
    const std::size_t size = firstStretchSize(liquid);
    if (size == 0)
        return std::nullopt;
    const auto warmest = std::max_element(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(size),
                                          [](const auto& a, const auto& b) { return a->T() < b->T(); });
    const std::vector<std::shared_ptr<CIsoplethPoint>> below =
        bubbleCurveUpToASecondLiquid(units::kelvinOfCelsius((*warmest)->T()));
    if (below.empty())
        return std::nullopt;
    points.erase(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(size));
    points.insert(points.begin(), below.begin(), below.end());
    return EnvelopePlace{below.back()->T(), below.back()->P()};
}

bool EnvelopeTracer::splitsWhenCompressed(const SaturationState& bubble) const
{
    return liquidSplitsOnCompression(*calculation.liquidModel(), *calculation.vapourModel(), isoplethFeed, bubble.T,
                                     bubble.P, bubble.y);
}

std::optional<EnvelopePlace> EnvelopeTracer::stopDewBranchAtASecondLiquid(CIsopleth& vapour)
{
    auto& points = vapour.points();
    const auto end = points.begin() + static_cast<std::ptrdiff_t>(firstStretchSize(vapour));
    const auto highest = std::max_element(points.begin(), end, [](const auto& a, const auto& b) { return a->P() < b->P(); });
    if (highest == end)
        return std::nullopt;
    // The feed compressed, tested beside the incipient liquid (the phase splitsWhenCompressed
    // takes as the other).
    const auto splits = std::find_if(std::next(highest), end, [&](const auto& point) {
        const SaturationState dew = stateOf(*point, false);
        return splitsWhenCompressed(SaturationState{dew.T, dew.P, dew.y, dew.x});
    });
    if (splits == end)
        return std::nullopt;
    std::vector<std::shared_ptr<CIsoplethPoint>> kept(points.begin(), splits);
    // Where the bubble curve meets the same second liquid, the dew branch ends there too.
    if (secondLiquidOnTheBubbleCurve && secondLiquidOnTheBubbleCurve->T < kept.back()->T()
        && secondLiquidOnTheBubbleCurve->T > (*splits)->T()) {
        const double T = units::kelvinOfCelsius(secondLiquidOnTheBubbleCurve->T);
        if (solveSaturation(stateOf(*kept.back(), false), false, true, T))
            kept.push_back(isoplethPoint(Temperature::fromKelvin(T), Pressure::fromPascal(lastSolved.P), false));
    }
    const EnvelopePlace stop{kept.back()->T(), kept.back()->P()};
    kept.insert(kept.end(), end, points.end());
    points = std::move(kept);
    return stop;
}

std::optional<ThreePhaseStretch> EnvelopeTracer::startAboveASecondLiquid(CIsopleth& liquid)
{
    auto& points = liquid.points();
    const std::size_t size = firstStretchSize(liquid);
    std::size_t plain = 0;
    while (plain < size && splitsWhenCompressed(stateOf(*points[plain], true)))
        ++plain;
    if (plain == 0 || plain == size)
        return std::nullopt;
    const CIsoplethPoint& firstSplitting = *points.front();
    const ThreePhaseStretch leftOut{firstSplitting.T(), firstSplitting.P(), 0, 0};
    // Where the liquid stops splitting lies between the last point that splits and the first plain one.
    SaturationState from = stateOf(*points[plain], true);
    double splitting = units::kelvinOfCelsius(points[plain - 1]->T());
    std::shared_ptr<CIsoplethPoint> closest;
    for (int turn = 0; turn < kMaxExtremeSolves && from.T - splitting > kSmallestBubbleStep; ++turn) {
        const double middle = (from.T + splitting) / 2;
        if (solveSaturation(from, true, true, middle) && isPlainBubblePoint(lastSolved, from.P)
            && !splitsWhenCompressed(lastSolved)) {
            from = lastSolved;
            closest = isoplethPoint(Temperature::fromKelvin(middle), Pressure::fromPascal(lastSolved.P), true);
        } else {
            splitting = middle;
        }
    }
    points.erase(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(plain));
    if (closest)
        points.insert(points.begin(), std::move(closest));
    return ThreePhaseStretch{leftOut.fromT, leftOut.fromP, points.front()->T(), points.front()->P()};
}

std::optional<ThreePhaseStretch> EnvelopeTracer::bubbleBranchBelowItsStart(CIsopleth& liquid)
{
    if (liquid.points().empty() || !liquid.points().front()->isOrdinary())
        return std::nullopt;
    SaturationState from = stateOf(*liquid.points().front(), true);
    const double floor = units::kelvinOfCelsius(kLowStartFloor);
    std::vector<std::shared_ptr<CIsoplethPoint>> points;
    std::optional<SaturationState> before;
    // No step passes the floor: one that would ends the branch there, not short of it.
    double step = std::min(kBubbleStepBelowStart, from.T - floor);
    double T = from.T - step;
    bool reachedFloor = !(step >= kSmallestBubbleStep);
    for (int turn = 0; turn < kMaxBubbleSteps && !reachedFloor; ++turn) {
        // Each from the last with its pressure extrapolated from the two before.
        SaturationState predicted = from;
        if (before)
            predicted.P += (from.P - before->P) / (from.T - before->T) * (T - from.T);
        if (solveSaturation(predicted, true, true, T) && isPlainBubblePoint(lastSolved, predicted.P)
            && !splitsWhenCompressed(lastSolved)) {
            before = from;
            from = lastSolved;
            points.push_back(isoplethPoint(Temperature::fromKelvin(T), Pressure::fromPascal(lastSolved.P), true));
            reachedFloor = T - floor < kSmallestBubbleStep;
            step = std::min({kBubbleStepBelowStart, step * kBubbleStepGrowth, T - floor});
            T -= step;
            continue;
        }
        if (step < kSmallestBubbleStep)
            break;
        T += step;
        step /= 2;
        T -= step;
    }
    liquid.points().insert(liquid.points().begin(), points.rbegin(), points.rend());
    if (reachedFloor)
        return std::nullopt;
    // Stopped above the floor: a second liquid that turned the branch back meets the ordinary
    // bubble curve below at a three-phase point.
    const CIsoplethPoint& stop = *liquid.points().front();
    const std::vector<std::shared_ptr<CIsoplethPoint>> below =
        bubbleCurveUpToASecondLiquid(units::kelvinOfCelsius(stop.T()));
    if (below.empty())
        return std::nullopt;
    const CIsoplethPoint& threePhase = *below.back();
    lowerBubbleCurve = below;
    return ThreePhaseStretch{threePhase.T(), threePhase.P(), stop.T(), stop.P()};
}

void EnvelopeTracer::drawLowerBubbleCurve(CIsopleth& liquid) const
{
    if (lowerBubbleCurve.empty())
        return;
    auto separator = std::make_shared<CIsoplethPoint>();
    separator->setSkip(CIsoplethPoint::kBreak);
    separator->setN(calculation.getNumberOfComponents());
    liquid.points().insert(liquid.points().begin(), std::move(separator));
    liquid.points().insert(liquid.points().begin(), lowerBubbleCurve.begin(), lowerBubbleCurve.end());
}

std::vector<std::shared_ptr<CIsoplethPoint>> EnvelopeTracer::bubbleCurveUpToASecondLiquid(double ceiling)
{
    const Temperature floor = Temperature::fromCelsius(kLowStartFloor);
    if (!(ceiling - floor.kelvin() > kSmallestBubbleStep))
        return {};
    // The interface's own saturation solve at the floor starts it.
    const Oil::SaturationPoint start = oil->saturationPoint(floor, SaturationKind::bubblePoint);
    if (!start.found())
        return {};
    reached = start.point;
    const EquilibriumState& state = reached.state;
    SaturationState from{state.temperature, state.pressure, state.liquid_composition, state.vapour_composition};
    if (!isPlainBubblePoint(from, from.P) || splitsWhenCompressed(from))
        return {};
    std::vector<std::shared_ptr<CIsoplethPoint>> points{
        isoplethPoint(Temperature::fromKelvin(from.T), Pressure::fromPascal(from.P), true)};
    // Bubble points at rising temperatures up to where the liquid above them splits in two,
    // each from the last with its pressure extrapolated from the two before.
    std::optional<SaturationState> before;
    double step = std::min(kBubbleStepBelowASecondLiquid, ceiling - from.T - kSmallestBubbleStep);
    double T = from.T + step;
    bool metSecondLiquid = false;  // by a bubble point refused since the last one kept
    for (int turn = 0; turn < kMaxBubbleSteps && step >= kSmallestBubbleStep; ++turn) {
        SaturationState predicted = from;
        if (before)
            predicted.P += (from.P - before->P) / (from.T - before->T) * (T - from.T);
        const bool solved = solveSaturation(predicted, true, true, T) && isPlainBubblePoint(lastSolved, predicted.P);
        const bool splits = solved && splitsWhenCompressed(lastSolved);
        if (solved && !splits) {
            metSecondLiquid = false;
            before = from;
            from = lastSolved;
            points.push_back(isoplethPoint(Temperature::fromKelvin(T), Pressure::fromPascal(lastSolved.P), true));
            step = std::min({kBubbleStepBelowASecondLiquid, step * kBubbleStepGrowth, ceiling - T - kSmallestBubbleStep});
            T += step;
            continue;
        }
        metSecondLiquid = metSecondLiquid || splits;
        T -= step;
        step /= 2;
        T += step;
    }
    if (!metSecondLiquid)
        return {};
    return points;
}

bool EnvelopeTracer::isPlainBubblePoint(const SaturationState& bubble, double predictedP) const
{
    double apart = 0;
    for (std::size_t i = 0; i < isoplethFeed.size(); ++i)
        if (isoplethFeed[i] > 0 && bubble.y[i] > 0)
            apart += std::fabs(std::log(bubble.y[i] / isoplethFeed[i]));
    if (!(apart > kTrivialLnK && bubble.P > 0 && std::fabs(bubble.P - predictedP) <= kLargestBubbleJump * predictedP))
        return false;
    // Just below a bubble point the feed is two-phase: where it is not, the liquid solved is not
    // the stable one.
    ClaCubic0& liquidModel = *calculation.liquidModel();
    const double below = bubble.P * (1 - kBelowBubblePoint);
    PhaseStability stability(liquidModel, *calculation.vapourModel());
    return !stability.test(isoplethFeed, Temperature::fromKelvin(bubble.T), below,
                           PhaseStability::wilsonKValues(liquidModel, Temperature::fromKelvin(bubble.T), below));
}

bool EnvelopeTracer::bubbleSide(const SaturationState& bubble, const SaturationState& dew) const
{
    // The incipient vapour's ln K against the dew end's incipient liquid's: opposite signs.
    double along = 0, apart = 0;
    for (std::size_t i = 0; i < isoplethFeed.size(); ++i)
        if (isoplethFeed[i] > 0 && bubble.y[i] > 0) {
            const double lnK = std::log(bubble.y[i] / isoplethFeed[i]);
            along += lnK * std::log(dew.x[i] / isoplethFeed[i]);
            apart += std::fabs(lnK);
        }
    return along < 0 && apart > kTrivialLnK;
}

std::optional<EnvelopeTracer::CriticalState> EnvelopeTracer::refineEnvelopeExtremes(CIsopleth* liquid,
                                                                                              CIsopleth* vapour,
                                                                                              bool liquidStopped)
{
    const int n = calculation.getNumberOfComponents();
    isoplethFeed.assign(n, 0.0);
    for (int i = 0; i < n; ++i)
        isoplethFeed[i] = calculation.getIsoplethComposition(i);
    if (liquid && lowTemperatureStart && !dropStrayStart(*liquid))
        secondLiquidOnTheBubbleCurve = bubbleCurveInPlaceOfTheStart(*liquid);
    if (liquid && !lowTemperatureStart)
        startThreePhaseStretch = startAboveASecondLiquid(*liquid);
    if (liquid && lowTemperatureStart && !liquidStopped && !secondLiquidOnTheBubbleCurve)
        lowerThreePhaseStretch = bubbleBranchBelowItsStart(*liquid);
    const ScopedSolveSettings tight(*oil, kCriticalPointRefinement);
    std::optional<CriticalState> critical;
    if (liquid && vapour)
        critical = refineCriticalPoint(*liquid, *vapour);
    if (!critical && liquid && vapour && liquidStopped)
        critical = bubbleBranchFromCriticalPoint(*liquid, *vapour);
    if (!critical && vapour)
        secondLiquidOnTheDewCurve = stopDewBranchAtASecondLiquid(*vapour);
    for (const auto& [branch, liquidBranch] : {std::pair{liquid, true}, std::pair{vapour, false}}) {
        if (!branch)
            continue;
        refineBranchMaximum(*branch, liquidBranch, true);
        refineBranchMaximum(*branch, liquidBranch, false);
    }
    return critical;
}

}  // namespace quorvel
