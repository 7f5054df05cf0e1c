#include "calc/IsochoreTracer.h"

#include "calc/CPhaseDiagram.h"
#include "calc/IsochoreNotes.h"
#include "calc/IsochoreParts.h"
#include "calc/PointCalculations.h"
#include "records/StringFormat.h"

#include <QObject>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace quorvel {

using namespace units;
using namespace isochore_parts;
using namespace isochore_notes;

namespace {

// Following a saturation point in temperature from a branch point: the smallest step (K)
// and the most solves before it is given up.
constexpr double kSmallestSaturationStep = 1e-3;
constexpr int kMaxSaturationSolves = 60;

// The bubble point the calculations and reports solve at Th is the isochore's where it lies
// within this share of the pressure of the one found from the branch: next to the critical
// point the solves from different starts stop at different places about it.
constexpr double kSameBubblePoint = 1e-3;

// The ordinary point of highest temperature not above T, or null.
IsoplethPointPtr nearestPointBelow(const CIsopleth& isopleth, double T)
{
    IsoplethPointPtr nearest;
    for (const auto& point : isopleth.points())
        if (point && point->isOrdinary() && point->T() <= T && (!nearest || point->T() > nearest->T()))
            nearest = point;
    return nearest;
}

} // namespace

bool IsochoreTracer::setIsochorStart(IsoplethPointPtr first, IsoplethPointPtr second)
{
    if (!first || !second) {
        // In a break of the branch: start from the nearest point below.
        first = second = nearestPointBelow(*mIsopleth, mTh);
        if (!first)
            return false;
    }
    const double span = second->T() - first->T();
    const double r = span != 0 ? (mTh - first->T()) / span : 0;
    const int n = mCalculation.getNumberOfComponents();
    const std::vector<double>& xref = mIsopleth->xref();
    if (static_cast<int>(xref.size()) != n || static_cast<int>(first->otherz().size()) != n
        || static_cast<int>(second->otherz().size()) != n)
        return false;
    for (short i = 0; i < n; ++i) {
        const double incipient = first->otherz()[i] * (1 - r) + second->otherz()[i] * r;
        mOil->composition(i, xref[i]);
        if (homogenisesToLiquid()) {
            mOil->xcomposition(i, xref[i]);
            mOil->ycomposition(i, incipient);
        } else {
            mOil->ycomposition(i, xref[i]);
            mOil->xcomposition(i, incipient);
        }
    }
    mOil->pressure(Pressure::fromBar(first->P() * (1 - r) + second->P() * r));
    return true;
}

bool IsochoreTracer::setStartAt(const CIsoplethPoint& point)
{
    const int n = mCalculation.getNumberOfComponents();
    const std::vector<double>& xref = mIsopleth->xref();
    if (static_cast<int>(xref.size()) != n || static_cast<int>(point.otherz().size()) != n)
        return false;
    for (short i = 0; i < n; ++i)
        mOil->composition(i, xref[i]);
    const std::vector<double>& x = homogenisesToLiquid() ? xref : point.otherz();
    const std::vector<double>& y = homogenisesToLiquid() ? point.otherz() : xref;
    mOil->takeStartState(point.temperature(), point.pressure(), x, y);
    return true;
}

double IsochoreTracer::saturationVapourFraction() const
{
    return homogenisesToLiquid() ? kBubblePointVapourFraction : kDewPointVapourFraction;
}

bool IsochoreTracer::reachesSecondPhase(const Solution& saturation) const
{
    const std::vector<double>& incipient =
        homogenisesToLiquid() ? saturation.state.vapour_composition : saturation.state.liquid_composition;
    const std::vector<double>& z = mIsopleth->xref();
    if (incipient.size() != z.size())
        return false;
    return compositionsApart(incipient, z) > kTrivialSplit;
}

std::optional<Solution> IsochoreTracer::followSaturationFrom(const CIsoplethPoint& point)
{
    if (!setStartAt(point))
        return std::nullopt;
    double reachedT = point.T();
    std::optional<Solution> reached;
    double step = mTh - reachedT;
    for (int solves = 0; solves < kMaxSaturationSolves && std::fabs(step) >= kSmallestSaturationStep; ++solves) {
        const bool last = std::fabs(mTh - reachedT) <= std::fabs(step);
        const double T = last ? mTh : reachedT + step;
        SolveResult outcome = mOil->solve(
            FixedPair::temperatureAndVapourFraction(Temperature::fromCelsius(T), saturationVapourFraction()),
            Oil::Start::from_estimates);
        if (outcome && reachesSecondPhase(outcome.value())) {
            if (last)
                return std::move(outcome).value();
            reachedT = T;
            reached = std::move(outcome).value();
            step *= 2;
        } else {
            step *= 0.5;
        }
        // The next solve starts from the last saturation point reached.
        if (reached)
            mOil->takeStartState(reached->state);
        else
            setStartAt(point);
    }
    return std::nullopt;
}

std::optional<Solution> IsochoreTracer::saturationBetween(const IsoplethPointPtr& first,
                                                          const IsoplethPointPtr& second)
{
    if (!setIsochorStart(first, second))
        return std::nullopt;
    SolveResult direct =
        mOil->solve(FixedPair::temperatureAndVapourFraction(mThAsGiven, saturationVapourFraction()),
                    Oil::Start::new_curve);
    if (direct && reachesSecondPhase(direct.value()))
        return std::move(direct).value();
    // Next to a critical point the start between two points far apart misses: the saturation
    // point is followed from each of them in turn, the nearer first.
    std::vector<IsoplethPointPtr> from;
    for (const IsoplethPointPtr& point : {first, second})
        if (point)
            from.push_back(point);
    std::sort(from.begin(), from.end(),
              [&](const auto& a, const auto& b) { return std::fabs(a->T() - mTh) < std::fabs(b->T() - mTh); });
    for (const IsoplethPointPtr& point : from)
        if (std::optional<Solution> followed = followSaturationFrom(*point))
            return followed;
    return std::nullopt;
}

Outcome<Solution> IsochoreTracer::saturationBeyondBranch()
{
    const IsoplethPointPtr highest = nearestPointBelow(*mIsopleth, mTh);
    if (!highest)
        return tooNearCriticalPoint();
    std::optional<Pressure> splitsAt;  // a bubble point found whose liquid splits on compression
    const auto homogenises = [&](const Solution& saturation) {
        if (!compressedLiquidSplits(saturation))
            return true;
        splitsAt = Pressure::fromPascal(saturation.state.pressure);
        return false;
    };
    if (std::optional<Solution> followed = followSaturationFrom(*highest); followed && homogenises(*followed))
        return std::move(*followed);
    if (homogenisesToLiquid() && setStartAt(*highest)) {
        // Past a liquid-liquid-gas region the bubble curve goes on at other pressures: the
        // bubble point the calculations and reports solve.
        const Oil::SaturationPoint searched =
            mOil->saturationPoint(mThAsGiven, SaturationKind::bubblePoint);
        if (searched && reachesSecondPhase(searched->point) && homogenises(searched->point))
            return searched->point;
        if (std::optional<Refusal> named = placeNamed(searched))
            return std::move(*named);
    }
    if (splitsAt)
        if (std::optional<Refusal> secondLiquid = secondLiquidAbove(*splitsAt))
            return std::move(*secondLiquid);
    return noSaturationPointRefusal(mTh, mHomog, *mIsopleth, *highest);
}

std::optional<Refusal> IsochoreTracer::secondLiquidAbove(Pressure P)
{
    const std::optional<Pressure> threePhases = mOil->threePhasePressureAbove(mThAsGiven, P);
    if (!threePhases)
        return std::nullopt;
    mPlaceNamed = true;
    return secondLiquidRefusal(mTh, threePhases->bar());
}

std::optional<Refusal> IsochoreTracer::placeNamed(const Oil::SaturationPoint& missed)
{
    if (missed)
        return std::nullopt;
    if (const Oil::SaturationMiss why = missed.failure().why();
        why != Oil::SaturationMiss::otherKind && why != Oil::SaturationMiss::secondLiquid)
        return std::nullopt;
    mPlaceNamed = true;
    const Refusal why = saturationMissRefusal(mThAsGiven, SaturationKind::bubblePoint, missed.failure());
    QString sentence = why.sentence;
    if (sentence.endsWith(QLatin1Char('.')))
        sentence.chop(1);
    return noIsochoreStart(why.code, sentence);
}

Refusal IsochoreTracer::belowBranchRefusal()
{
    IsoplethPointPtr lowest;
    for (const auto& point : mIsopleth->points())
        if (point && point->isOrdinary() && (!lowest || point->T() < lowest->T()))
            lowest = point;
    if (homogenisesToLiquid() && lowest)
        if (std::optional<Solution> followed = followSaturationFrom(*lowest);
            followed && compressedLiquidSplits(*followed))
            if (std::optional<Refusal> secondLiquid = secondLiquidAbove(Pressure::fromPascal(followed->state.pressure)))
                return std::move(*secondLiquid);
    return Refusal{RefusalCode::belowRange, QObject::tr("The homogenisation temperature is too low.")};
}

Outcome<Solution> IsochoreTracer::homogenisationPoint(bool beyondBranch, const IsoplethPointPtr& first,
                                                      const IsoplethPointPtr& second)
{
    const auto search = [&]() -> Outcome<Solution> {
        if (beyondBranch)
            return saturationBeyondBranch();
        if (std::optional<Solution> between = saturationBetween(first, second))
            return std::move(*between);
        return tooNearCriticalPoint();
    };
    // The tolerances of a critical point's neighbourhood are tried where the search found nothing,
    // not where it found the reason why there is nothing.
    mPlaceNamed = false;
    Outcome<Solution> found = search();
    if (!found && !mPlaceNamed) {
        solveNearCritically(kNearCriticalSolve);
        found = search();
    }
    if (!found && !mPlaceNamed) {
        solveNearCritically(kNearerCriticalSolve);
        found = search();
    }
    if (found && homogenisesToLiquid()) {
        // Past the critical temperature what a bubble-point solve reaches is a dew point, where
        // the calculations name it.
        const Oil::SaturationPoint reported = calculationsBubblePoint();
        if (!reported && reported.failure().why() == Oil::SaturationMiss::otherKind && reported.failure().pressure())
            return *placeNamed(reported);
        return reportedBubblePoint(found.value(), reported);
    }
    return found;
}

Oil::SaturationPoint IsochoreTracer::calculationsBubblePoint()
{
    // The calculations' own bubble point, at the engine's own settings.
    const ScopedSolveSettings::Suspension engineOwn = mSolveSettings->suspend();
    return mOil->saturationPoint(mThAsGiven, SaturationKind::bubblePoint);
}

Outcome<Solution> IsochoreTracer::calculationsBubblePointOrSecondLiquid(Pressure P)
{
    const Oil::SaturationPoint reported = calculationsBubblePoint();
    if (reported && reachesSecondPhase(reported->point)) {
        if (!compressedLiquidSplits(reported->point))
            return reported->point;
        P = Pressure::fromPascal(reported->point.state.pressure);
    } else if (std::optional<Refusal> named = placeNamed(reported)) {
        return std::move(*named);
    }
    return secondLiquidAbove(P).value_or(secondLiquidRefusal(mTh, P.bar()));
}

Solution IsochoreTracer::reportedBubblePoint(const Solution& found, const Oil::SaturationPoint& reported)
{
    if (reported && reachesSecondPhase(reported->point)
        && std::fabs(reported->point.state.pressure - found.state.pressure) <= kSameBubblePoint * found.state.pressure
        && !compressedLiquidSplits(reported->point))
        return reported->point;
    return mOil->refinedBubblePoint(found);
}

Refusal IsochoreTracer::aboveBranchRefusal()
{
    const IsoplethPointPtr highest = nearestPointBelow(*mIsopleth, mTh);
    // A branch that closes on the critical point has the feed as its incipient phase there.
    if (homogenisesToLiquid() && highest && highest->otherz() != mIsopleth->xref())
        if (std::optional<Solution> followed = followSaturationFrom(*highest);
            followed && compressedLiquidSplits(*followed))
            if (std::optional<Refusal> secondLiquid = secondLiquidAbove(Pressure::fromPascal(followed->state.pressure)))
                return std::move(*secondLiquid);
    // Above the critical temperature the fluid may have a dew point instead: the calculations say so.
    if (homogenisesToLiquid())
        if (std::optional<Refusal> named = placeNamed(calculationsBubblePoint()))
            return std::move(*named);
    return {RefusalCode::aboveRange, QObject::tr("The homogenisation temperature is too high.")};
}

Done IsochoreTracer::firstIsochor2Point()
{
    mStep = 1;
    if (!mOil || !mCalculation.isLoaded() || !mIsopleth)
        return tooNearCriticalPoint();  // the isochore result codes name no other failure
    mCalculation.finalize();
    const Extent extent = extentOf(mIsopleth);
    IsoplethPointPtr first, second;
    bool twoCrossings = false;  // the pair nearer Ph is taken; the solve is at Th all the same
    const bool bracketed = mIsopleth->getPh(mTh, mHomog, mPh, &first, &second, twoCrossings) != 0;
    if (!bracketed) {
        if (mTh < extent.minT)
            return belowBranchRefusal();
        if (mTh >= extent.maxT + kNearCriticalBand)
            return aboveBranchRefusal();
    }
    // The homogenisation point is the saturation point at Th itself, never one of another
    // temperature: past the branch's highest temperature, Th is refused where there is none.
    const bool beyondBranch = !bracketed && mTh > extent.maxT;
    mSoleComponent = soleComponent(mIsopleth->xref());
    if (mSoleComponent)
        return firstSoleComponentPoint();
    Outcome<Solution> homogenisation = homogenisationPoint(beyondBranch, first, second);
    if (!homogenisation)
        return homogenisation.refusal();
    if (!beyondBranch && compressedLiquidSplits(homogenisation.value()))
        homogenisation = calculationsBubblePointOrSecondLiquid(Pressure::fromPascal(homogenisation->state.pressure));
    if (!homogenisation)
        return homogenisation.refusal();
    startAt(std::move(homogenisation).value());
    return {};
}

void IsochoreTracer::startAt(Solution homogenisation)
{

    mOil->startNewCurve();
    mPh = units::barOfPascal(homogenisation.state.pressure);
    mOil->save();
    const PhaseVolumes& volumes = homogenisation.volumes;
    mBulkVolume = homogenisesToLiquid() ? volumes.liquid.molar_volume : volumes.vapour.molar_volume;
    mBulk = mCalculation.calculateBulkDensity(mThAsGiven, Pressure::fromBar(mPh),
                                              homogenisesToLiquid() ? PhaseModel::liquid : PhaseModel::vapour);
    mT = Temperature::fromKelvin(homogenisation.state.temperature);
    mP = Pressure::fromPascal(homogenisation.state.pressure);
    mReached = std::move(homogenisation);
    mFirstT = mT;
    mTwoPhaseRanUpwards.reset();
    mVerified.reset();
    mUntested.clear();
    mTestEveryPoint = false;
    mWithdrawn = 0;
    mThirdPhase.reset();
    mByFlashes = false;
    mFlashStep = kFirstFlashStepT;
    mBeforeReached.reset();
    mLastKept = mReached.state;
    mPassedBand.reset();
    mBandsPassed = 0;
}

Done IsochoreTracer::firstSoleComponentPoint()
{
    std::optional<Solution> saturation =
        soleComponentSaturation(*mCalculation.liquidModel(), mIsopleth->xref(), *mSoleComponent,
                                mThAsGiven);
    if (!saturation)
        return noIsochoreStart(RefusalCode::noSuchState,
                               formatLocaleString("No saturation point at %.2lf °C: the fluid is above its critical "
                                                  "temperature",
                                                  mTh));
    saturation->volumes.volumetric_vapour_fraction = homogenisesToLiquid() ? 0 : 1;
    startAt(std::move(*saturation));
    mTwoPhaseRanUpwards = false;
    return {};
}

} // namespace quorvel
