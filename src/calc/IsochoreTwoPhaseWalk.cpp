#include "calc/IsochoreTracer.h"

#include "calc/CPhaseDiagram.h"
#include "calc/IsochoreNotes.h"
#include "calc/IsochoreParts.h"
#include "calc/PointCalculations.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

namespace quorvel {

using namespace units;
using namespace isochore_parts;
using namespace isochore_notes;

namespace {

// Shares of the pressure carried on by which the first flash of a point moves down where the
// pressure itself finds one phase.
constexpr std::array kFlashStartsBelow{1e-5, 1e-4, 1e-3, 1e-2};

// A split whose Gibbs energy lies this far below the feed's (over RT per mole) proves the
// feed two-phase without a tangent-plane test; nearer, as next to a critical point, the
// test tells.
constexpr double kSplitBelowFeed = 1e-10;

// The phases of a two-phase point are tested for a third phase (or a stabler split) where a
// mole fraction of either, or the molar vapour fraction, has changed by more than this since
// the last point tested; a point that fails sends the test back over the points between.
constexpr double kRetestChange = 0.05;

// Where flashes find no stable split filling the inclusion's molar volume past its last point,
// for a third phase: the step (K) and span (K) of the search down in temperature for where two
// phases fill it again, how far below that the isochore may then go (K) beyond the branches'
// lowest temperature, and the most bands one isochore passes.
constexpr double kBandScanStep = 0.25;
constexpr double kBandScanSpan = 15;
constexpr double kBeyondBand = 10;
constexpr int kMostBands = 4;

// Two-phase isochore of a fluid of one component: its step down the vapour-pressure curve (K).
constexpr double kSoleComponentStepT = -2;

// Whether the phases of two neighbouring splits are another pair, not the same pair moved on a
// little: some mole fraction of either phase, matched to its nearer one, differs by more than this.
constexpr double kAnotherPair = 0.02;

bool anotherPairOfPhases(const EquilibriumState& a, const EquilibriumState& b)
{
    const auto apart = [](const std::vector<double>& u, const std::vector<double>& v) {
        double most = 0;
        for (std::size_t i = 0; i < u.size() && i < v.size(); ++i)
            most = std::max(most, std::fabs(u[i] - v[i]));
        return most;
    };
    const double same = std::max(apart(a.liquid_composition, b.liquid_composition),
                                 apart(a.vapour_composition, b.vapour_composition));
    const double swapped = std::max(apart(a.liquid_composition, b.vapour_composition),
                                    apart(a.vapour_composition, b.liquid_composition));
    return std::min(same, swapped) > kAnotherPair;
}

} // namespace

step_code IsochoreTracer::nextSoleComponentPoint()
{
    // Below Th the fluid is liquid and vapour on the vapour-pressure curve, in the shares that
    // fill the inclusion's molar volume.
    const double next = mReached.state.temperature + kSoleComponentStepT;
    std::optional<Solution> saturation =
        soleComponentSaturation(*mCalculation.liquidModel(), mIsopleth->xref(), *mSoleComponent,
                                Temperature::fromKelvin(next));
    if (!saturation)
        return step_code::failed;
    PhaseVolumes& volumes = saturation->volumes;
    const double vapourMoles =
        (mBulkVolume - volumes.liquid.molar_volume) / (volumes.vapour.molar_volume - volumes.liquid.molar_volume);
    if (!(vapourMoles >= 0 && vapourMoles <= 1))
        return step_code::failed;
    saturation->state.vapour_moles = vapourMoles;
    saturation->state.liquid_moles = 1 - vapourMoles;
    volumes.volumetric_vapour_fraction = vapourMoles * volumes.vapour.molar_volume / mBulkVolume;
    mReached = std::move(*saturation);
    mT = Temperature::fromKelvin(next);
    mP = Pressure::fromPascal(mReached.state.pressure);
    return mT.celsius() < mTmin ? step_code::end_of_curve : step_code::new_point;
}

std::optional<Solution> IsochoreTracer::leaveHomogenisationPoint()
{
    for (mStep = 1; mStep >= kSmallestIsochoreStep; mStep *= 0.5) {
        mOil->startNewCurve();
        mOil->followIsochore(mBulkVolume);
        if (std::optional<SolveResult> outcome = mOil->stepAlongIsochore(mStep, kIsochoreStepT);
            isNewTwoPhasePoint(outcome))
            return std::move(*outcome).value();
    }
    return std::nullopt;
}

std::optional<Solution> IsochoreTracer::stepAlongTwoPhaseIsochore()
{
    mOil->followIsochore(mBulkVolume);
    std::optional<SolveResult> outcome = mOil->stepAlongIsochore(mStep, kIsochoreStepT);
    bool reached = isNewTwoPhasePoint(outcome);
    while (outcome && !reached && mWithdrawn == 0 && mStep >= kSmallestIsochoreStep) {
        mStep *= 0.5;
        outcome = mOil->stepAlongIsochore(mStep, kIsochoreRetryStepT);
        reached = isNewTwoPhasePoint(outcome);
    }
    if (!reached)
        return std::nullopt;
    return std::move(*outcome).value();
}

std::optional<Solution> IsochoreTracer::flashOnIsochoreAt(double T, double P)
{
    // Secant steps in the logarithm of the pressure on that of the split's molar volume; a
    // pressure whose flash finds no split, or one a third phase splits off, is taken back halfway
    // to the last that did.
    const auto split = [&](double pressure) -> std::optional<Solution> {
        const Oil::FlashResult flash = mOil->flash(Temperature::fromKelvin(T), Pressure::fromPascal(pressure));
        if (!flash.twoPhases() || flash->third_phase)
            return std::nullopt;
        const Oil::FlashSplit& split = flash.split();
        const double beta = split.molar_gas_fraction;
        const double vL = split.volumes.liquid.molar_volume, vV = split.volumes.vapour.molar_volume;
        Solution result{{T, pressure, 1 - beta, beta, split.liquid_composition, split.vapour_composition},
                        split.volumes};
        result.volumes.volumetric_vapour_fraction = beta * vV / (beta * vV + (1 - beta) * vL);
        return result;
    };
    const auto misfit = [&](const Solution& s) {
        const double v = (1 - s.state.vapour_moles) * s.volumes.liquid.molar_volume
                         + s.state.vapour_moles * s.volumes.vapour.molar_volume;
        return std::log(v / mBulkVolume);
    };
    std::optional<Solution> last = split(P);
    // Next to the critical point the pressure carried on can lie on the edge of the two-phase
    // region, where the flash finds one phase: the start moves into it, down in pressure.
    for (auto below = kFlashStartsBelow.begin(); !last && below != kFlashStartsBelow.end(); ++below)
        last = split(P * (1 - *below));
    if (!last)
        return std::nullopt;
    P = last->state.pressure;
    double lastLnP = std::log(P), lastMisfit = misfit(*last);
    double lnP = lastLnP + kFlashSecantOffset;
    for (int solves = 0; solves < kMaxFlashSolves; ++solves) {
        if (std::fabs(lastMisfit) < kFlashVolumeTolerance)
            return last;
        std::optional<Solution> next = split(std::exp(lnP));
        if (!next) {
            lnP = (lnP + lastLnP) / 2;
            continue;
        }
        const double nextMisfit = misfit(*next);
        const double slope = (nextMisfit - lastMisfit) / (lnP - lastLnP);
        lastLnP = lnP;
        lastMisfit = nextMisfit;
        last = std::move(next);
        if (!(slope < 0))
            return std::nullopt;  // a split's volume falls as it is compressed
        lnP -= nextMisfit / slope;
    }
    return std::nullopt;
}

std::optional<Solution> IsochoreTracer::stepByFlashes()
{
    for (; mFlashStep >= kSmallestIsochoreStep; mFlashStep *= 0.5) {
        const double T = mReached.state.temperature - mFlashStep;
        // The pressure carried on along the last two points' slope.
        const double slope = mBeforeReached ? (mReached.state.pressure - mBeforeReached->pressure)
                                                  / (mReached.state.temperature - mBeforeReached->temperature)
                                            : 0;
        const double P = mReached.state.pressure - slope * mFlashStep;
        if (std::optional<Solution> outcome = flashOnIsochoreAt(T, P > 0 ? P : mReached.state.pressure)) {
            mBeforeReached = mReached.state;
            mFlashStep = std::min(2 * mFlashStep, kLargestFlashStepT);
            return outcome;
        }
    }
    return std::nullopt;
}

std::optional<Solution> IsochoreTracer::pastThirdPhase(const EquilibriumState& from, int withdrawn)
{
    if (mBandsPassed >= kMostBands)
        return std::nullopt;
    const double slope = mBeforeReached && mBeforeReached->temperature != from.temperature
                             ? (from.pressure - mBeforeReached->pressure) / (from.temperature - mBeforeReached->temperature)
                             : 0;
    for (double T = from.temperature - kBandScanStep; T > from.temperature - kBandScanSpan; T -= kBandScanStep) {
        const double P = from.pressure + slope * (T - from.temperature);
        std::optional<Solution> beyond = flashOnIsochoreAt(T, P > 0 ? P : from.pressure);
        if (!beyond)
            continue;
        ++mBandsPassed;
        mPassedBand = ThirdPhaseBand{withdrawn, std::pair{from, beyond->state}};
        mBeforeReached.reset();
        mFlashStep = kFirstFlashStepT;
        // Beyond a band the isochore goes on below the lowest temperature of the branches, which
        // may end at the band.
        mTmin = std::min(mTmin, units::celsiusOfKelvin(T - kBeyondBand));
        return beyond;
    }
    return std::nullopt;
}

std::optional<Solution> IsochoreTracer::flashedOnFrom(const EquilibriumState& from)
{
    mByFlashes = true;
    mBeforeReached.reset();
    mReached.state = from;
    mFlashStep = kFirstFlashStepT;
    std::optional<Solution> flashed = stepByFlashes();
    if (!flashed)
        flashed = pastThirdPhase(from, mWithdrawn);
    else if (flashed && (mWithdrawn > 0 || anotherPairOfPhases(from, flashed->state)))
        // Where another pair of phases is the stable one beyond, three phases meet between the two
        // points.
        mPassedBand = ThirdPhaseBand{mWithdrawn, anotherPairOfPhases(from, flashed->state)
                                                     ? std::optional(std::pair{from, flashed->state})
                                                     : std::nullopt};
    if (!flashed) {
        mByFlashes = false;
        return std::nullopt;
    }
    mWithdrawn = 0;  // told with the band
    mThirdPhase.reset();
    return flashed;
}

step_code IsochoreTracer::nextIsochor2Point()
{
    if (mSoleComponent)
        return nextSoleComponentPoint();
    if (mByFlashes) {
        std::optional<Solution> flashed = stepByFlashes();
        // Where no split fills the molar volume a little further down, a band of three phases
        // (the flashes' third phase, or one too thin for them to meet) may lie across the
        // isochore: it goes on where two phases fill it again.
        if (!flashed)
            flashed = pastThirdPhase(mReached.state, 0);
        return nextFlashedPoint(std::move(flashed));
    }
    const bool leaving = mOil->stepCounter() == 0;
    std::optional<Solution> outcome = leaving ? leaveHomogenisationPoint() : stepAlongTwoPhaseIsochore();
    if (!outcome && leaving) {
        mByFlashes = true;
        return nextFlashedPoint(stepByFlashes());
    }
    if (!outcome) {
        if (mWithdrawn == 0)
            withdrawFailingPoints();  // the two-phase part ends here: its last points are tested
        // Where the split followed ends (a third phase, a stabler split, or a solve that fails),
        // the stable splits that fill the inclusion's molar volume are flashed on from the last
        // point kept, past a band of three phases where there is one.
        if (mLastKept) {
            if (std::optional<Solution> flashed = flashedOnFrom(*mLastKept))
                return nextFlashedPoint(std::move(flashed));
        }
        mStep *= 0.5;
        if (mStep >= kSmallestRestoredStep)
            mOil->restore();
        return step_code::failed;
    }
    mOil->save();
    if (mTested)
        mOil->restore();  // the phase models as the solve left them, after the stability tests
    mT = Temperature::fromKelvin(outcome->state.temperature);
    mP = Pressure::fromPascal(outcome->state.pressure);
    mReached = std::move(*outcome);
    if (!mTwoPhaseRanUpwards)
        mTwoPhaseRanUpwards = mT > mFirstT;
    if (mStep < 1)
        mStep = std::min(1.0, mStep * kStepGrowth);
    if (isPastTheLimits()) {
        // The last point: it and those before it not yet tested are tested now.
        const bool lastHolds = mTested || verdictOn(mReached.state) == PointVerdict::twoPhases;
        withdrawFailingPoints();
        return lastHolds && mWithdrawn == 0 ? step_code::end_of_curve : step_code::failed;
    }
    if (!mTested)
        mUntested.push_back(mReached.state);
    return step_code::new_point;
}

step_code IsochoreTracer::nextFlashedPoint(std::optional<Solution> outcome)
{
    if (!outcome)
        return step_code::failed;
    mT = Temperature::fromKelvin(outcome->state.temperature);
    mP = Pressure::fromPascal(outcome->state.pressure);
    mReached = std::move(*outcome);
    mTwoPhaseRanUpwards = false;
    if (isPastTheLimits())
        return step_code::end_of_curve;
    return step_code::new_point;
}

IsochoreTracer::FeedStability IsochoreTracer::feedStabilityAt(Temperature T, double P, PhaseStability::Trials trials)
{
    PhaseStability stability(*mCalculation.liquidModel(), *mCalculation.vapourModel());
    if (!stability.test(mIsopleth->xref(), T, P, PhaseStability::wilsonKValues(*mCalculation.liquidModel(), T, P),
                        trials))
        return FeedStability::unstable;
    return stability.marginal() ? FeedStability::marginal : FeedStability::stable;
}

bool IsochoreTracer::compressedLiquidSplits(const Solution& saturation)
{
    if (!homogenisesToLiquid())
        return false;
    return liquidSplitsOnCompression(*mCalculation.liquidModel(), *mCalculation.vapourModel(), mIsopleth->xref(),
                                     saturation.state.temperature, saturation.state.pressure,
                                     saturation.state.vapour_composition);
}

bool IsochoreTracer::isNewTwoPhasePoint(const std::optional<SolveResult>& outcome)
{
    if (!outcome || !*outcome)
        return false;
    const EquilibriumState& state = (*outcome)->state;
    if (turnsBack(state))
        return false;
    mTested = !mVerified || mTestEveryPoint || changeBetween(*mVerified, state) > kRetestChange;
    if (!mTested)
        return true;
    const PointVerdict verdict = verdictOn(state);
    if (verdict == PointVerdict::twoPhases) {
        mVerified = state;
        mLastKept = state;
        mUntested.clear();
        mThirdPhase.reset();
        return true;
    }
    // Between the last point tested and this one the feed became one phase, a third phase
    // appeared, or a stabler split.
    mTestEveryPoint = true;
    endsAt(state, verdict);
    withdrawFailingPoints();
    return false;
}

void IsochoreTracer::withdrawFailingPoints()
{
    std::pair<const EquilibriumState*, PointVerdict> lastFailure{nullptr, PointVerdict::twoPhases};
    const auto firstFailing =
        std::partition_point(mUntested.begin(), mUntested.end(), [&](const EquilibriumState& s) {
            const PointVerdict verdict = verdictOn(s);
            if (verdict != PointVerdict::twoPhases)
                lastFailure = {&s, verdict};
            return verdict == PointVerdict::twoPhases;
        });
    mWithdrawn = static_cast<int>(std::distance(firstFailing, mUntested.end()));
    if (firstFailing != mUntested.begin())
        mLastKept = *std::prev(firstFailing);
    else if (mVerified)
        mLastKept = *mVerified;
    if (firstFailing != mUntested.end())
        endsAt(*firstFailing, lastFailure.first == &*firstFailing ? lastFailure.second : verdictOn(*firstFailing));
    mUntested.clear();
}

void IsochoreTracer::endsAt(const EquilibriumState& state, PointVerdict verdict)
{
    if (verdict == PointVerdict::thirdPhase)
        mThirdPhase = state;
    else
        mThirdPhase.reset();
}

bool IsochoreTracer::turnsBack(const EquilibriumState& state) const
{
    return mTwoPhaseRanUpwards && (state.temperature > mReached.state.temperature) != *mTwoPhaseRanUpwards;
}

double IsochoreTracer::changeBetween(const EquilibriumState& a, const EquilibriumState& b)
{
    const auto vapourFraction = [](const EquilibriumState& s) { return s.vapour_moles / (s.vapour_moles + s.liquid_moles); };
    double change = std::fabs(vapourFraction(a) - vapourFraction(b));
    for (std::size_t i = 0; i < a.liquid_composition.size(); ++i)
        change = std::max({change, std::fabs(a.liquid_composition[i] - b.liquid_composition[i]),
                           std::fabs(a.vapour_composition[i] - b.vapour_composition[i])});
    return change;
}

bool IsochoreTracer::feedSplitsAt(const EquilibriumState& state)
{
    PhaseStability stability(*mCalculation.liquidModel(), *mCalculation.vapourModel());
    const double T = state.temperature, P = state.pressure;
    return stability.distanceFrom(state.liquid_composition, Temperature::fromKelvin(T), P, mIsopleth->xref())
               > kSplitBelowFeed
           || feedStabilityAt(Temperature::fromKelvin(T), P, PhaseStability::Trials::everyComponent)
                  != FeedStability::stable;
}

IsochoreTracer::PointVerdict IsochoreTracer::verdictOn(const EquilibriumState& state)
{
    if (!feedSplitsAt(state))
        return PointVerdict::onePhase;
    const double T = state.temperature, P = state.pressure;
    PhaseStability stability(*mCalculation.liquidModel(), *mCalculation.vapourModel());
    return stability.testSplit(
               state.liquid_composition, state.vapour_composition, Temperature::fromKelvin(T), P,
               PhaseStability::wilsonKValues(*mCalculation.liquidModel(), Temperature::fromKelvin(T), P),
               kOtherPhaseReach)
               ? PointVerdict::twoPhases
               : PointVerdict::thirdPhase;
}

} // namespace quorvel
