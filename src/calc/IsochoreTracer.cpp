// The isochores of an inclusion: the two-phase isochore traced from the homogenisation
// point down the envelope's inside, and the one-phase isochore beyond it.
#include "calc/IsochoreTracer.h"

#include "calc/CPhaseDiagram.h"
#include "calc/PointCalculations.h"
#include "calc/Units.h"
#include "numeric/Quantities.h"
#include "records/FluidRecordKeys.h"
#include "records/InclusionRecordKeys.h"
#include "records/StringFormat.h"
#include "thermo/PhaseStability.h"

#include <QObject>
#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <optional>
#include <utility>

namespace quorvel {

using namespace units;

namespace {

constexpr double kIsochorStepT = -5;       // K, first two-phase step: downwards from Th
constexpr double kIsochorRetryStepT = -1;  // K, ignored by the predictor once under way
constexpr double kStepGrowth = 2;  // after a point reached: a halved step recovers as it shrank
constexpr double kSmallestIsochorStep = 0.001;
constexpr double kSmallestRestoredStep = 0.1;
constexpr double kMonophasicStepT = 20;          // K, upwards
constexpr double kReversedMonophasicStepT = -5;  // K, downwards after a reversed two-phase isochore
constexpr double kNearCriticalBand = 2;          // degrees Celsius above the branch
// Following a saturation point in temperature from a branch point: the smallest step (K)
// and the most solves before it is given up.
constexpr double kSmallestSaturationStep = 1e-3;
constexpr int kMaxSaturationSolves = 60;
// Where the isochore's own solve cannot leave the homogenisation point, the two-phase points
// are flashes at the pressure that fills the inclusion's molar volume: the first temperature
// step (K), the largest, the most solves for one pressure, and the share of the molar volume
// the pressure is solved to.
constexpr double kFirstFlashStepT = 0.05;
constexpr double kLargestFlashStepT = 5;
constexpr int kMaxFlashSolves = 40;
constexpr double kFlashVolumeTolerance = 1e-9;
constexpr double kFlashSecantOffset = 1e-4;  // share of the pressure: the secant's second point
// Shares of the pressure carried on by which the first flash of a point moves down where the
// pressure itself finds one phase.
constexpr std::array kFlashStartsBelow{1e-5, 1e-4, 1e-3, 1e-2};
// The bubble point the calculations and reports solve at Th is the isochore's where it lies
// within this share of the pressure of the one found from the branch: next to the critical
// point the solves from different starts stop at different places about it.
constexpr double kSameBubblePoint = 1e-3;
// A split whose Gibbs energy lies this far below the feed's (over RT per mole) proves the
// feed two-phase without a tangent-plane test; nearer, as next to a critical point, the
// test tells.
constexpr double kSplitBelowFeed = 1e-10;
// The phases of a two-phase point are tested for a third phase (or a stabler split) where a
// mole fraction of either, or the molar vapour fraction, has changed by more than this since
// the last point tested; a point that fails sends the test back over the points between.
constexpr double kRetestChange = 0.05;
// A trial of a phase's stability test that comes within this (sum of the differences of the
// mole fractions) of the split's other phase is heading there and ends.
constexpr double kOtherPhaseReach = 1e-2;
constexpr double kTmaxAboveBranch = 150;         // K
constexpr double kIsochorFloor = -80;            // degrees Celsius
constexpr double kIsochorBelowTh = 50;           // K
constexpr double kPmaxAboveBranch = 500;         // bar
constexpr double kPmaxCeiling = 2000;            // bar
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
// An isochore of more points than this has gone astray (limits not-a-number, say).
constexpr int kMaxIsochorPoints = 1000;

struct Extent {
    double minT = 0;
    double maxT = 0;
    double maxP = 0;
};

// Extent of a branch's ordinary points; zero for a missing or empty branch.
Extent extentOf(const CIsopleth* isopleth)
{
    Extent extent;
    bool first = true;
    for (const auto& point : isopleth ? isopleth->points() : std::vector<IsoplethPointPtr>{}) {
        if (!point || !point->isOrdinary())
            continue;
        if (first)
            extent = {point->T(), point->T(), point->P()};
        first = false;
        extent.minT = std::min(extent.minT, point->T());
        extent.maxT = std::max(extent.maxT, point->T());
        extent.maxP = std::max(extent.maxP, point->P());
    }
    return extent;
}

// The ordinary point of highest temperature not above T, or null.
IsoplethPointPtr nearestPointBelow(const CIsopleth& isopleth, double T)
{
    IsoplethPointPtr nearest;
    for (const auto& point : isopleth.points())
        if (point && point->isOrdinary() && point->T() <= T && (!nearest || point->T() > nearest->T()))
            nearest = point;
    return nearest;
}

// Whether the point has an ordinary neighbour on either side: a turning point of the branch
// rather than its end.
bool isInteriorPoint(const CIsopleth& branch, const CIsoplethPoint& point)
{
    const auto& points = branch.points();
    const auto at = std::find_if(points.begin(), points.end(), [&](const auto& p) { return p.get() == &point; });
    if (at == points.end() || at == points.begin() || std::next(at) == points.end())
        return false;
    const auto ordinary = [](const IsoplethPointPtr& p) { return p && p->isOrdinary(); };
    return ordinary(*std::prev(at)) && ordinary(*std::next(at));
}

// Reference pressures (bar) beyond every crossing of a branch, to pick its highest or lowest.
constexpr double kAboveEveryCrossing = 1e9;
constexpr double kBelowEveryCrossing = 1e-9;
constexpr double kSameTh = 0.001;  // degrees Celsius

// Th in degrees Celsius as the inclusion's data give it: without the last bits the way
// through kelvin leaves, so that the isochore records and the branch lookups see that value.
double givenCelsius(Temperature Th)
{
    return units::asGiven(Th.celsius());
}

// The lowest and the highest dew pressure (bar) at Th, when Th meets the vapour branch more
// than once: each solved from the branch points about its crossing, as an isochore starts.
// Where a solve fails, the branch's own value between its points stands in.
std::optional<std::pair<double, double>> dewPressuresAt(CalculationInterface& calculation, const CPhaseDiagram& diagram,
                                                        Temperature homogenisation)
{
    const double Th = givenCelsius(homogenisation);
    const CIsopleth& vapour = *diagram.vapourIsopleth();
    bool twoCrossings = false;
    const double upper = vapour.getPh(Th, Homogenisation::toVapour, kAboveEveryCrossing, nullptr, nullptr, twoCrossings);
    if (!twoCrossings)
        return std::nullopt;
    const double lower = vapour.getPh(Th, Homogenisation::toVapour, kBelowEveryCrossing, nullptr, nullptr, twoCrossings);
    const auto solved = [&](double crossing) {
        IsochoreTracer tracer(calculation, diagram, homogenisation, Pressure::fromBar(crossing),
                              Homogenisation::toVapour);
        return tracer.firstIsochor2Point().ok() ? tracer.P().bar() : crossing;
    };
    return std::pair{solved(lower), solved(upper)};
}

// Whether the diagram's fluid was made on this inclusion's alpha-beta curve, that is from
// its measured vapour fraction: the marker the fluid came from carries the inclusion.
bool fluidCameFromInclusion(const CPhaseDiagram& diagram, const InclusionRecord* inclusion, double Th)
{
    const FluidRecord& model = diagram.thermoModel();
    if (!inclusion || fluidTypeOf(model) != FluidType::alphaBeta
        || !model.contains(fluidkey::inclusion))
        return false;
    const Dictionary stored = model.dictionaryValue(fluidkey::inclusion);
    return stored.stringValue(inclusionkey::name) == inclusion->stringValue(inclusionkey::name)
           && std::fabs(stored.doubleValue(inclusionkey::Th) - Th) < kSameTh;
}

// The note for the log telling which of the dew points at Th the isochore starts on.
QString dewPointChosenNote(double Th, const std::pair<double, double>& dew, double Ph, bool fromVapourFraction)
{
    const bool lower = std::fabs(Ph - dew.first) < std::fabs(Ph - dew.second);
    return formatLocaleString("\nTh = %.2lf°C meets the dew curve twice, at %.2lf and %.2lf bar: the isochor "
                              "starts on the %s dew point (%.2lf bar)%s.\n",
                              Th, dew.first, dew.second, lower ? "lower" : "upper", Ph,
                              fromVapourFraction ? ", on which the vapour fraction of the inclusion was calculated" : "");
}

// The note for the log telling that a third phase ends the two-phase isochore at its last point
// (degrees Celsius, bar): the stability test found one in the state nearest beyond it (K, Pa).
QString thirdPhaseNote(double Th, const CIsochorPoint& last, const EquilibriumState& beyond)
{
    return formatLocaleString("\nTh = %.2lf°C: a third phase ends the two-phase isochor at %.2lf °C and %.2lf bar (it "
                              "appears by %.2lf °C and %.2lf bar).\n",
                              Th, last.T(), last.P(), celsius(beyond.temperature), units::barOfPascal(beyond.pressure));
}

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

// The note for the log telling that a band of three phases lies across the two-phase isochore
// between two of its points (K, Pa), beyond which it goes on in two phases.
QString thirdPhaseBandNote(double Th, const EquilibriumState& from, const EquilibriumState& to)
{
    return formatLocaleString("\nTh = %.2lf°C: a third phase appears on the two-phase isochor between %.2lf °C and "
                              "%.2lf bar and %.2lf °C and %.2lf bar; beyond, it goes on in two phases.\n",
                              Th, celsius(from.temperature), units::barOfPascal(from.pressure),
                              celsius(to.temperature), units::barOfPascal(to.pressure));
}

// The note for the log telling that the two-phase isochore is its homogenisation point
// alone, and why.
QString homogenisationPointAloneNote(double Th)
{
    return formatLocaleString("\nTh = %.2lf°C: only the homogenisation point of the two-phase isochor could be "
                              "traced: the equilibrium solve found no two-phase state below it, down to steps of "
                              "%.3lf of the first one. The one-phase isochor is made.\n",
                              Th, kSmallestIsochorStep);
}

// Th refused for want of a saturation point there: why (a sentence without its full stop),
// and that no isochore starts.
Refusal noIsochoreStart(RefusalCode code, const QString& why)
{
    return {code, QObject::tr("%1.\nNo isochor can start at this homogenisation temperature.").arg(why)};
}

// Why a liquid Th has no bubble point: the liquid above it splits into two liquids, so that
// below it three phases meet.
Refusal secondLiquidRefusal(double Th, double P)
{
    return noIsochoreStart(RefusalCode::threePhases,
                           noBubblePointForASecondLiquid(Temperature::fromCelsius(Th), Pressure::fromBar(P)));
}

// Why Th past the highest temperature of its branch has no saturation point there.
Refusal noSaturationPointRefusal(double Th, Homogenisation homog, const CIsopleth& branch,
                                 const CIsoplethPoint& highest)
{
    const auto because = [](const QString& why) { return noIsochoreStart(RefusalCode::noSuchState, why); };
    if (homog == Homogenisation::toLiquid)
        return because(formatLocaleString("No bubble point at %.2lf °C: the liquid branch ends at %.2lf °C", Th,
                                          highest.T()));
    if (isInteriorPoint(branch, highest))
        return because(formatLocaleString("No dew point at %.2lf °C: the cricondentherm is %.2lf °C", Th, highest.T()));
    return because(formatLocaleString("No dew point at %.2lf °C: the vapour branch ends at %.2lf °C", Th, highest.T()));
}

Refusal tooNearCriticalPoint()
{
    return {RefusalCode::notConverged,
            QObject::tr("Because of numeric limitations, the software cannot calculate isochors too close from a "
                        "critical point.\nTry to calculate the critical isochor by increasing or decreasing the "
                        "homogenisation temperature by 0.5°C.")};
}

// Why an isochore cannot be asked for at all: what it is traced on is missing.
Refusal noBranchOfType(Homogenisation homog)
{
    if (homog == Homogenisation::toLiquid)
        return {RefusalCode::noBranch,
                QObject::tr("For the given composition, the inclusion cannot homogenize to liquid. Change the "
                            "homogenisation type.")};
    return {RefusalCode::noBranch,
            QObject::tr("For the given composition, the inclusion cannot homogenize to vapour.\nChange the "
                        "homogenisation type.")};
}

QString isochorName(const CPhaseDiagram& diagram, const InclusionRecord* inclusion, double Th, Homogenisation homog)
{
    const QString fluid = diagram.thermoModel().stringValue(fluidkey::name);
    if (inclusion)
        return QStringLiteral("%1 : %2").arg(fluid, inclusion->stringValue(inclusionkey::name));
    return QStringLiteral("%1 : Th = %2°C (%3)")
        .arg(fluid, formatString("%.0f", Th),
             homog == Homogenisation::toLiquid ? QStringLiteral("L") : QStringLiteral("G"));
}

} // namespace

IsochoreTracer::IsochoreTracer(CalculationInterface& calculation, const CPhaseDiagram& diagram, Temperature Th,
                               std::optional<Pressure> Ph, Homogenisation homog)
    : mCalculation(calculation),
      mOil(calculation.oil.get()),
      mIsopleth((homog == Homogenisation::toLiquid ? diagram.liquidIsopleth() : diagram.vapourIsopleth()).get()),
      mThAsGiven(Th),
      mTh(givenCelsius(Th)),
      mPh(Ph ? Ph->bar() : 0),
      mHomog(homog)
{
    // Limits from the ordinary points of both branches; down to -80 degrees Celsius at most, or
    // 50 K below a colder Th: the branches run down to -150.
    const Extent l = extentOf(diagram.liquidIsopleth().get());
    const Extent v = extentOf(diagram.vapourIsopleth().get());
    mTmin = std::max(std::min(l.minT, v.minT), std::min(kIsochorFloor, mTh - kIsochorBelowTh));
    mTmax = units::kelvinOfCelsius(std::max(l.maxT, v.maxT) + kTmaxAboveBranch);
    mPmax = std::min(std::max(l.maxP, v.maxP) + kPmaxAboveBranch, kPmaxCeiling);
}

IsochoreTracer::~IsochoreTracer() = default;

void IsochoreTracer::solveNearCritically(const SolveSettings& settings)
{
    mNearCriticalSettings = settings;
    if (mNearCritical)
        mNearCritical->apply(settings);
    else
        mNearCritical.emplace(*mOil, settings);
}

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

bool IsochoreTracer::reachesSecondPhase(const SolveResult& saturation) const
{
    if (!saturation.converged())
        return false;
    const std::vector<double>& incipient =
        homogenisesToLiquid() ? saturation.state.vapour_composition : saturation.state.liquid_composition;
    const std::vector<double>& z = mIsopleth->xref();
    if (incipient.size() != z.size())
        return false;
    double apart = 0;
    for (std::size_t i = 0; i < z.size(); ++i)
        apart += std::fabs(incipient[i] - z[i]);
    return apart > kTrivialSplit;
}

std::optional<SolveResult> IsochoreTracer::followSaturationFrom(const CIsoplethPoint& point)
{
    if (!setStartAt(point))
        return std::nullopt;
    double reachedT = point.T();
    std::optional<SolveResult> reached;
    double step = mTh - reachedT;
    for (int solves = 0; solves < kMaxSaturationSolves && std::fabs(step) >= kSmallestSaturationStep; ++solves) {
        const bool last = std::fabs(mTh - reachedT) <= std::fabs(step);
        const double T = last ? mTh : reachedT + step;
        SolveResult outcome = mOil->solve(
            FixedPair::temperatureAndVapourFraction(Temperature::fromCelsius(T), saturationVapourFraction()),
            Oil::Start::from_estimates);
        if (reachesSecondPhase(outcome)) {
            if (last)
                return outcome;
            reachedT = T;
            reached = std::move(outcome);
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

std::optional<SolveResult> IsochoreTracer::saturationBetween(const IsoplethPointPtr& first,
                                                             const IsoplethPointPtr& second)
{
    if (!setIsochorStart(first, second))
        return std::nullopt;
    SolveResult direct =
        mOil->solve(FixedPair::temperatureAndVapourFraction(mThAsGiven, saturationVapourFraction()),
                    Oil::Start::new_curve);
    if (reachesSecondPhase(direct))
        return direct;
    // Next to a critical point the start between two points far apart misses: the saturation
    // point is followed from each of them in turn, the nearer first.
    std::vector<IsoplethPointPtr> from;
    for (const IsoplethPointPtr& point : {first, second})
        if (point)
            from.push_back(point);
    std::sort(from.begin(), from.end(),
              [&](const auto& a, const auto& b) { return std::fabs(a->T() - mTh) < std::fabs(b->T() - mTh); });
    for (const IsoplethPointPtr& point : from)
        if (std::optional<SolveResult> followed = followSaturationFrom(*point))
            return followed;
    return std::nullopt;
}

Outcome<SolveResult> IsochoreTracer::saturationBeyondBranch()
{
    const IsoplethPointPtr highest = nearestPointBelow(*mIsopleth, mTh);
    if (!highest)
        return tooNearCriticalPoint();
    std::optional<double> splitsAt;  // bar: a bubble point found whose liquid splits on compression
    const auto homogenises = [&](const SolveResult& saturation) {
        if (!splitsOnCompression(saturation))
            return true;
        splitsAt = units::barOfPascal(saturation.state.pressure);
        return false;
    };
    if (std::optional<SolveResult> followed = followSaturationFrom(*highest); followed && homogenises(*followed))
        return std::move(*followed);
    if (homogenisesToLiquid() && setStartAt(*highest)) {
        // Past a liquid-liquid-gas region the bubble curve goes on at other pressures: the
        // bubble point the calculations and reports solve.
        const Oil::SaturationPoint searched =
            mOil->saturationPoint(mThAsGiven, SaturationKind::bubblePoint);
        if (searched.found() && reachesSecondPhase(searched.point) && homogenises(searched.point))
            return searched.point;
        if (std::optional<Refusal> named = placeNamed(searched))
            return std::move(*named);
    }
    if (splitsAt)
        if (std::optional<Refusal> secondLiquid = secondLiquidAbove(*splitsAt))
            return std::move(*secondLiquid);
    return noSaturationPointRefusal(mTh, mHomog, *mIsopleth, *highest);
}

std::optional<Refusal> IsochoreTracer::secondLiquidAbove(double P)
{
    const std::optional<Pressure> threePhases = mOil->threePhasePressureAbove(mThAsGiven, Pressure::fromBar(P));
    if (!threePhases)
        return std::nullopt;
    mPlaceNamed = true;
    return secondLiquidRefusal(mTh, threePhases->bar());
}

std::optional<Refusal> IsochoreTracer::placeNamed(const Oil::SaturationPoint& missed)
{
    if (missed.miss != Oil::SaturationMiss::otherKind && missed.miss != Oil::SaturationMiss::secondLiquid)
        return std::nullopt;
    mPlaceNamed = true;
    const Refusal why = saturationMissRefusal(mThAsGiven, SaturationKind::bubblePoint, missed);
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
        if (std::optional<SolveResult> followed = followSaturationFrom(*lowest);
            followed && splitsOnCompression(*followed))
            if (std::optional<Refusal> secondLiquid = secondLiquidAbove(units::barOfPascal(followed->state.pressure)))
                return std::move(*secondLiquid);
    return Refusal{RefusalCode::belowRange, QObject::tr("The homogenisation temperature is too low.")};
}

Outcome<SolveResult> IsochoreTracer::homogenisationPoint(bool beyondBranch, const IsoplethPointPtr& first,
                                                         const IsoplethPointPtr& second)
{
    const auto search = [&]() -> Outcome<SolveResult> {
        if (beyondBranch)
            return saturationBeyondBranch();
        if (std::optional<SolveResult> between = saturationBetween(first, second))
            return std::move(*between);
        return tooNearCriticalPoint();
    };
    // The tolerances of a critical point's neighbourhood are tried where the search found nothing,
    // not where it found the reason why there is nothing.
    mPlaceNamed = false;
    Outcome<SolveResult> found = search();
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
        if (reported.miss == Oil::SaturationMiss::otherKind && reported.other_pressure)
            return *placeNamed(reported);
        return reportedBubblePoint(found.value(), reported);
    }
    return found;
}

Oil::SaturationPoint IsochoreTracer::calculationsBubblePoint()
{
    const std::optional<SolveSettings> nearCritical = mNearCriticalSettings;
    mNearCritical.reset();
    Oil::SaturationPoint reported = mOil->saturationPoint(mThAsGiven, SaturationKind::bubblePoint);
    if (nearCritical)
        solveNearCritically(*nearCritical);
    return reported;
}

Outcome<SolveResult> IsochoreTracer::calculationsBubblePointOrSecondLiquid(Pressure P)
{
    const Oil::SaturationPoint reported = calculationsBubblePoint();
    if (reported.found() && reachesSecondPhase(reported.point)) {
        if (!splitsOnCompression(reported.point))
            return reported.point;
        P = Pressure::fromPascal(reported.point.state.pressure);
    } else if (std::optional<Refusal> named = placeNamed(reported)) {
        return std::move(*named);
    }
    return secondLiquidAbove(P.bar()).value_or(secondLiquidRefusal(mTh, P.bar()));
}

SolveResult IsochoreTracer::reportedBubblePoint(const SolveResult& found, const Oil::SaturationPoint& reported)
{
    if (reported.found() && reachesSecondPhase(reported.point)
        && std::fabs(reported.point.state.pressure - found.state.pressure) <= kSameBubblePoint * found.state.pressure
        && !splitsOnCompression(reported.point))
        return reported.point;
    return mOil->refinedBubblePoint(found);
}

Refusal IsochoreTracer::aboveBranchRefusal()
{
    const IsoplethPointPtr highest = nearestPointBelow(*mIsopleth, mTh);
    // A branch that closes on the critical point has the feed as its incipient phase there.
    if (homogenisesToLiquid() && highest && highest->otherz() != mIsopleth->xref())
        if (std::optional<SolveResult> followed = followSaturationFrom(*highest);
            followed && splitsOnCompression(*followed))
            if (std::optional<Refusal> secondLiquid = secondLiquidAbove(units::barOfPascal(followed->state.pressure)))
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
    Outcome<SolveResult> homogenisation = homogenisationPoint(beyondBranch, first, second);
    if (!homogenisation)
        return homogenisation.refusal();
    if (!beyondBranch && splitsOnCompression(homogenisation.value()))
        homogenisation = calculationsBubblePointOrSecondLiquid(Pressure::fromPascal(homogenisation->state.pressure));
    if (!homogenisation)
        return homogenisation.refusal();
    startAt(std::move(homogenisation).value());
    return {};
}

void IsochoreTracer::startAt(SolveResult homogenisation)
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
    mFlashMetThirdPhase = false;
}

Done IsochoreTracer::firstSoleComponentPoint()
{
    std::optional<SolveResult> saturation =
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

step_code IsochoreTracer::nextSoleComponentPoint()
{
    // Below Th the fluid is liquid and vapour on the vapour-pressure curve, in the shares that
    // fill the inclusion's molar volume.
    const double next = mReached.state.temperature + kSoleComponentStepT;
    std::optional<SolveResult> saturation =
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

std::optional<SolveResult> IsochoreTracer::leaveHomogenisationPoint()
{
    for (mStep = 1; mStep >= kSmallestIsochorStep; mStep *= 0.5) {
        mOil->startNewCurve();
        mOil->followIsochore(mBulkVolume);
        if (std::optional<SolveResult> outcome = mOil->stepAlongIsochore(mStep, kIsochorStepT);
            isNewTwoPhasePoint(outcome))
            return outcome;
    }
    return std::nullopt;
}

std::optional<SolveResult> IsochoreTracer::stepAlongTwoPhaseIsochore()
{
    mOil->followIsochore(mBulkVolume);
    std::optional<SolveResult> outcome = mOil->stepAlongIsochore(mStep, kIsochorStepT);
    bool reached = isNewTwoPhasePoint(outcome);
    while (outcome && !reached && mWithdrawn == 0 && mStep >= kSmallestIsochorStep) {
        mStep *= 0.5;
        outcome = mOil->stepAlongIsochore(mStep, kIsochorRetryStepT);
        reached = isNewTwoPhasePoint(outcome);
    }
    return reached ? outcome : std::nullopt;
}

std::optional<SolveResult> IsochoreTracer::flashOnIsochoreAt(double T, double P)
{
    // Secant steps in the logarithm of the pressure on that of the split's molar volume; a
    // pressure whose flash finds no split, or one a third phase splits off, is taken back halfway
    // to the last that did.
    const auto split = [&](double pressure) -> std::optional<SolveResult> {
        const Oil::FlashResult flash = mOil->flash(Temperature::fromKelvin(T), Pressure::fromPascal(pressure));
        mFlashMetThirdPhase = mFlashMetThirdPhase || flash.third_phase;
        if (!flash.twoPhases() || flash.third_phase)
            return std::nullopt;
        const double beta = flash.molar_gas_fraction;
        const double vL = flash.volumes.liquid.molar_volume, vV = flash.volumes.vapour.molar_volume;
        SolveResult result{equilibrium_failure::none,
                           {T, pressure, 1 - beta, beta, flash.liquid_composition, flash.vapour_composition},
                           flash.volumes};
        result.volumes.volumetric_vapour_fraction = beta * vV / (beta * vV + (1 - beta) * vL);
        return result;
    };
    const auto misfit = [&](const SolveResult& s) {
        const double v = (1 - s.state.vapour_moles) * s.volumes.liquid.molar_volume
                         + s.state.vapour_moles * s.volumes.vapour.molar_volume;
        return std::log(v / mBulkVolume);
    };
    std::optional<SolveResult> last = split(P);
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
        std::optional<SolveResult> next = split(std::exp(lnP));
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

std::optional<SolveResult> IsochoreTracer::stepByFlashes()
{
    mFlashMetThirdPhase = false;
    for (; mFlashStep >= kSmallestIsochorStep; mFlashStep *= 0.5) {
        const double T = mReached.state.temperature - mFlashStep;
        // The pressure carried on along the last two points' slope.
        const double slope = mBeforeReached ? (mReached.state.pressure - mBeforeReached->pressure)
                                                  / (mReached.state.temperature - mBeforeReached->temperature)
                                            : 0;
        const double P = mReached.state.pressure - slope * mFlashStep;
        if (std::optional<SolveResult> outcome = flashOnIsochoreAt(T, P > 0 ? P : mReached.state.pressure)) {
            mBeforeReached = mReached.state;
            mFlashStep = std::min(2 * mFlashStep, kLargestFlashStepT);
            return outcome;
        }
    }
    return std::nullopt;
}

std::optional<SolveResult> IsochoreTracer::pastThirdPhase(const EquilibriumState& from, int withdrawn)
{
    if (mBandsPassed >= kMostBands)
        return std::nullopt;
    const double slope = mBeforeReached && mBeforeReached->temperature != from.temperature
                             ? (from.pressure - mBeforeReached->pressure) / (from.temperature - mBeforeReached->temperature)
                             : 0;
    for (double T = from.temperature - kBandScanStep; T > from.temperature - kBandScanSpan; T -= kBandScanStep) {
        const double P = from.pressure + slope * (T - from.temperature);
        std::optional<SolveResult> beyond = flashOnIsochoreAt(T, P > 0 ? P : from.pressure);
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

std::optional<SolveResult> IsochoreTracer::flashedOnFrom(const EquilibriumState& from)
{
    const bool metThirdPhase = mThirdPhase.has_value();
    mByFlashes = true;
    mBeforeReached.reset();
    mReached.state = from;
    mFlashStep = kFirstFlashStepT;
    std::optional<SolveResult> flashed = stepByFlashes();
    if (!flashed && (metThirdPhase || mFlashMetThirdPhase))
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
        std::optional<SolveResult> flashed = stepByFlashes();
        if (!flashed && mFlashMetThirdPhase)
            flashed = pastThirdPhase(mReached.state, 0);
        return nextFlashedPoint(std::move(flashed));
    }
    const bool leaving = mOil->stepCounter() == 0;
    std::optional<SolveResult> outcome = leaving ? leaveHomogenisationPoint() : stepAlongTwoPhaseIsochore();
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
            if (std::optional<SolveResult> flashed = flashedOnFrom(*mLastKept))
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

step_code IsochoreTracer::nextFlashedPoint(std::optional<SolveResult> outcome)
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

bool IsochoreTracer::isPastTheLimits() const
{
    return mT.celsius() < mTmin || mT.kelvin() > mTmax || mP.bar() > mPmax;
}

void IsochoreTracer::firstIsochor1Point()
{
    mCalculation.finalize();
    mOnePhase = homogenisesToLiquid() ? mCalculation.liquidModel() : mCalculation.vapourModel();
    const Pressure pressure = pressureAt(*mOnePhase, mIsopleth->xref(), mThAsGiven, mBulkVolume);
    mT = Temperature::fromKelvin(mOnePhase->temperatureK());
    mP = pressure;
    mPh = pressure.bar();
}

IsochoreTracer::FeedStability IsochoreTracer::feedStabilityAt(double T, double P, PhaseStability::Trials trials)
{
    PhaseStability stability(*mCalculation.liquidModel(), *mCalculation.vapourModel());
    if (!stability.test(mIsopleth->xref(), Temperature::fromKelvin(T), P,
                        PhaseStability::wilsonKValues(*mCalculation.liquidModel(), Temperature::fromKelvin(T), P),
                        trials))
        return FeedStability::unstable;
    return stability.marginal() ? FeedStability::marginal : FeedStability::stable;
}

bool IsochoreTracer::splitsOnCompression(const SolveResult& saturation)
{
    if (!homogenisesToLiquid())
        return false;
    return liquidSplitsOnCompression(*mCalculation.liquidModel(), *mCalculation.vapourModel(), mIsopleth->xref(),
                                     saturation.state.temperature, saturation.state.pressure,
                                     saturation.state.vapour_composition);
}

bool IsochoreTracer::isNewTwoPhasePoint(const std::optional<SolveResult>& outcome)
{
    if (!outcome || !outcome->converged() || turnsBack(outcome->state))
        return false;
    mTested = !mVerified || mTestEveryPoint || changeBetween(*mVerified, outcome->state) > kRetestChange;
    if (!mTested)
        return true;
    const PointVerdict verdict = verdictOn(outcome->state);
    if (verdict == PointVerdict::twoPhases) {
        mVerified = outcome->state;
        mLastKept = outcome->state;
        mUntested.clear();
        mThirdPhase.reset();
        return true;
    }
    // Between the last point tested and this one the feed became one phase, a third phase
    // appeared, or a stabler split.
    mTestEveryPoint = true;
    endsAt(outcome->state, verdict);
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
           || feedStabilityAt(T, P, PhaseStability::Trials::everyComponent) != FeedStability::stable;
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

bool IsochoreTracer::isOnePhaseAt(double T, double P)
{
    const bool onePhase = feedStabilityAt(T, P, PhaseStability::Trials::wilson) != FeedStability::unstable;
    // The test leaves its trial compositions in both models: the isochore's fluid again.
    placePhase(*mOnePhase, mIsopleth->xref(), Temperature::fromKelvin(T), mBulkVolume);
    return onePhase;
}

step_code IsochoreTracer::nextIsochor1Point()
{
    // The one-phase isochore runs away from the two-phase one: downwards where the predictor
    // turned the two-phase isochore upwards, but upwards where its points ran down all the same.
    const bool downwards = mOil->isochoreReversed() && mTwoPhaseRanUpwards.value_or(true);
    const double dT = downwards ? kReversedMonophasicStepT : kMonophasicStepT;
    const double current = mOnePhase->temperatureK();
    const double next = current + dT;
    mOnePhase->temperature(next);
    mOnePhase->calculate_pressure();
    const double pressure = mOnePhase->pressurePa();
    // No point at a pressure the inclusion cannot hold, nor where its fluid splits in two;
    // the walk stays on its last point.
    if (!(pressure > 0) || !isOnePhaseAt(next, pressure)) {
        mOnePhase->temperature(current);
        mOnePhase->calculate_pressure();
        return step_code::failed;
    }
    mT = Temperature::fromKelvin(next);
    mP = Pressure::fromPascal(pressure);
    if (isPastTheLimits())
        return step_code::end_of_curve;
    return step_code::new_point;
}

Outcome<Isochores> traceIsochors(CalculationInterface& calculation, const std::shared_ptr<CPhaseDiagram>& diagram,
                                 const InclusionRecord* inclusion, Temperature homogenisation,
                                 std::optional<Pressure> Ph, Homogenisation homog)
{
    const double Th = givenCelsius(homogenisation);
    if (!diagram)
        return noBranchOfType(homog);
    calculation.setThermodynamicModel(diagram->thermoModel());
    const bool toLiquid = homog == Homogenisation::toLiquid;
    const IsoplethPtr& branchOfType = toLiquid ? diagram->liquidIsopleth() : diagram->vapourIsopleth();
    if (!branchOfType)
        return noBranchOfType(homog);

    // An inclusion whose fluid came from its vapour fraction homogenises on the dew point
    // that vapour fraction was calculated on: the one the ideal-mixture start gives.
    const bool fromVapourFraction = !toLiquid && fluidCameFromInclusion(*diagram, inclusion, Th);
    if (fromVapourFraction)
        if (const Outcome<Pressure> dew = calculation.calculateSaturation(homogenisation, SaturationKind::dewPoint))
            Ph = dew.value();

    const NoteSink& notes = calculation.notes();
    const std::optional<std::pair<double, double>> dew =
        !toLiquid && notes.isHeard() ? dewPressuresAt(calculation, *diagram, homogenisation) : std::nullopt;
    IsochoreTracer tracer(calculation, *diagram, homogenisation, Ph, homog);
    if (Done start = tracer.firstIsochor2Point(); !start)
        return start.refusal();
    if (dew)
        notes.write(dewPointChosenNote(Th, *dew, tracer.P().bar(), fromVapourFraction));

    const auto fill = [&](CIsochor& isochor, bool isBiphasic) {
        isochor.setTh(Th);
        isochor.setPh(tracer.Ph().bar());
        isochor.setBulkVolume(tracer.bulkVolume());
        isochor.setBulkDensity0(tracer.bulkProperties().density);
        isochor.setBulkDensity1(tracer.bulkProperties().density_standing_katz);
        isochor.setBulkMolarWeight(tracer.bulkProperties().molar_weight);
        isochor.setHomog(homog);
        isochor.setPhaseDiagram(diagram);
        isochor.setGOR(diagram->GOR());
        isochor.setAPI(diagram->API());
        isochor.setCH4(diagram->CH4());
        isochor.setIsBiphasic(isBiphasic);
        isochor.setName(isochorName(*diagram, inclusion, Th, homog));
    };

    auto twoPhase = std::make_shared<CIsochor>();
    fill(*twoPhase, true);
    const int n = calculation.getNumberOfComponents();
    std::vector<IsochorPointPtr>& points = twoPhase->points();
    for (step_code status = step_code::new_point;;) {
        if (status == step_code::new_point || status == step_code::end_of_curve) {
            auto point = std::make_shared<CBiphasicIsochorPoint>();
            point->setT(tracer.T().celsius());
            point->setP(tracer.P().bar());
            const SolveResult& reached = tracer.lastPoint();
            point->setFv(reached.volumes.volumetric_vapour_fraction * 100);
            point->setN(n);
            point->setOtherV(toLiquid ? reached.volumes.vapour.molar_volume : reached.volumes.liquid.molar_volume);
            point->setOtherz(toLiquid ? reached.state.vapour_composition : reached.state.liquid_composition);
            points.push_back(std::move(point));
            if (status == step_code::end_of_curve || static_cast<int>(points.size()) >= kMaxIsochorPoints)
                break;
        }
        status = tracer.nextIsochor2Point();
        if (const std::optional<IsochoreTracer::ThirdPhaseBand> band = tracer.takePassedBand()) {
            points.resize(points.size() - static_cast<std::size_t>(band->withdrawn));
            if (band->from_to)
                notes.write(thirdPhaseBandNote(Th, band->from_to->first, band->from_to->second));
        }
        if (status == step_code::failed) {
            points.resize(points.size() - static_cast<std::size_t>(tracer.withdrawnPoints()));
            if (tracer.thirdPhaseAt())
                notes.write(thirdPhaseNote(Th, *points.back(), *tracer.thirdPhaseAt()));
            break;
        }
    }
    twoPhase->setMinT(Th);
    twoPhase->setMaxT(Th);
    twoPhase->setMinFv(0);
    twoPhase->setMaxFv(0);
    for (const IsochorPointPtr& point : points) {
        twoPhase->setMinT(std::min(twoPhase->minT(), point->T()));
        twoPhase->setMaxT(std::max(twoPhase->maxT(), point->T()));
        twoPhase->setMaxFv(std::max(twoPhase->maxFv(), static_cast<const CBiphasicIsochorPoint&>(*point).Fv()));
    }
    diagram->biphasicIsochors().push_back(twoPhase);

    // The one-phase isochore: the twin of the two-phase one at the same Th, Ph and densities.
    const double solvedPh = twoPhase->Ph();
    tracer.firstIsochor1Point();
    auto onePhase = std::make_shared<CIsochor>();
    fill(*onePhase, false);
    onePhase->setPh(solvedPh);
    onePhase->setBulkDensity0(twoPhase->bulkDensity0());
    onePhase->setBulkDensity1(twoPhase->bulkDensity1());
    onePhase->setBulkMolarWeight(twoPhase->bulkMolarWeight());
    onePhase->setSister(twoPhase);
    twoPhase->setSister(onePhase);
    for (step_code status = step_code::new_point; status != step_code::failed;) {
        auto point = std::make_shared<CIsochorPoint>();
        point->setT(tracer.T().celsius());
        point->setP(tracer.P().bar());
        onePhase->points().push_back(std::move(point));
        if (status == step_code::end_of_curve || static_cast<int>(onePhase->points().size()) >= kMaxIsochorPoints)
            break;
        status = tracer.nextIsochor1Point();
    }
    diagram->monophasicIsochors().push_back(onePhase);
    const bool homogenisationPointOnly = twoPhase->points().size() == 1;
    if (homogenisationPointOnly)
        notes.write(homogenisationPointAloneNote(Th));
    return Isochores{std::move(onePhase), std::move(twoPhase), homogenisationPointOnly};
}

} // namespace quorvel
