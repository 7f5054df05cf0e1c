// The isochores of an inclusion: the two-phase isochore traced from the homogenisation
// point down the envelope's inside, and the one-phase isochore beyond it.
#include "calc/CPhaseDiagram.h"
#include "calc/CalculationInterface.h"
#include "calc/FluidRecordKeys.h"
#include "calc/InclusionRecordKeys.h"
#include "calc/Units.h"
#include "thermo/PhaseStability.h"
#include "widgets/CLogWindow.h"
#include "widgets/StringFormat.h"

#include <QString>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace quorvel {

using namespace units;

namespace {

// Passed with the step scale `step` to stepAlongIsochore on each try off Th and on the first try
// of every later step; the halved retries of a later step pass kIsochorRetryStepT instead.
constexpr double kIsochorStepT = -5;       // K, first two-phase step: downwards from Th
constexpr double kIsochorRetryStepT = -1;  // K, ignored by the predictor once under way
// After each two-phase point solved with a reduced step, step grows by this factor, capped at 1:
// from 0.25 it goes 0.3, 0.36, 0.432, … and is back at 1 on the eighth success (0.25 × 1.2⁸ ≈
// 1.07).
constexpr double kStepGrowth = 1.2;
// Halving stops once step falls below this: leaving Th tries 1, 0.5, … down to 2⁻⁹ ≈ 0.00195, ten
// tries in all, since 2⁻¹⁰ ≈ 0.00098 is below it.
constexpr double kSmallestIsochorStep = 0.001;
// After a failed two-phase step the saved state is restored only while the halved step is still at
// least this large.
constexpr double kSmallestRestoredStep = 0.1;
// One-phase steps in kelvin added to the homogeneous phase's temperature; the downward one is used
// when the oil reports its two-phase isochore reversed.
constexpr double kMonophasicStepT = 20;          // K, upwards
constexpr double kReversedMonophasicStepT = -5;  // K, downwards after a reversed two-phase isochore
// A Th that meets no crossing of the branch is still tried up to this far above the branch's
// highest temperature; from maxT + 2 on it gives above_envelope.
constexpr double kNearCriticalBand = 2;          // degrees Celsius above the branch
// Tmax is the branches' highest temperature plus this, in kelvin; Pmax is their highest pressure
// plus 500 bar, held to 2000: branches reaching 1700 bar give 2000, not 2200.
constexpr double kTmaxAboveBranch = 150;         // K
constexpr double kPmaxAboveBranch = 500;         // bar
constexpr double kPmaxCeiling = 2000;            // bar
// An isochore of more points than this has gone astray (limits not-a-number, say).
constexpr int kMaxIsochorPoints = 1000;

// Bounds of a branch's ordinary points, compared elsewhere with isochore temperatures in °C and
// pressures in bar.
struct Extent {
    double minT = 0;
    double maxT = 0;
    double maxP = 0;
};

// Extent of a branch's ordinary points; zero for a missing or empty branch.
Extent extentOf(const CIsopleth* isopleth)
{
    // The first ordinary point seeds all three bounds, so the zero defaults never enter a min or
    // max; with no ordinary point they stay zero.
    Extent extent;
    bool first = true;
    // A null branch loops over an empty vector; null and non-ordinary points are skipped.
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
    // A point exactly at T qualifies; the strict > keeps the first of several points at the same
    // temperature.
    IsoplethPointPtr nearest;
    for (const auto& point : isopleth.points())
        if (point && point->isOrdinary() && point->T() <= T && (!nearest || point->T() > nearest->T()))
            nearest = point;
    return nearest;
}

// Reference pressures (bar) beyond every crossing of a branch, to pick its highest or lowest.
constexpr double kAboveEveryCrossing = 1e9;
constexpr double kBelowEveryCrossing = 1e-9;
constexpr double kSameTh = 0.001;  // degrees Celsius

// The lowest and the highest dew pressure (bar) of the vapour branch at Th, when Th meets it
// more than once.
std::optional<std::pair<double, double>> dewPressuresAt(const CIsopleth& vapour, double Th)
{
    // A reference above every crossing makes getPh give the highest dew pressure. Only when it
    // reports a second crossing is the lowest asked for, with a reference below every crossing; a
    // single crossing gives nullopt.
    bool twoCrossings = false;
    const double upper = vapour.getPh(Th, Homogenisation::toVapour, kAboveEveryCrossing, nullptr, nullptr, twoCrossings);
    if (!twoCrossings)
        return std::nullopt;
    const double lower = vapour.getPh(Th, Homogenisation::toVapour, kBelowEveryCrossing, nullptr, nullptr, twoCrossings);
    return std::pair{lower, upper};
}

// Whether the diagram's fluid was made on this inclusion's alpha-beta curve, that is from
// its measured vapour fraction: the marker the fluid came from carries the inclusion.
bool fluidCameFromInclusion(const CPhaseDiagram& diagram, const InclusionRecord* inclusion, double Th)
{
    // False unless an inclusion is given, the fluid is of the alpha-beta type and its record
    // stores an inclusion dictionary. Then the stored name must equal the inclusion's and the
    // stored Th lie within 0.001 °C of Th.
    const FluidRecord& model = diagram.thermoModel();
    if (!inclusion || fluidTypeOf(model) != FluidType::alphaBeta
        || !model.contains(fluidkey::inclusion))
        return false;
    const Dictionary stored = model.dictionaryValue(fluidkey::inclusion);
    return stored.stringValue(inclusionkey::name) == inclusion->stringValue(inclusionkey::name)
           && std::fabs(stored.doubleValue(inclusionkey::Th) - Th) < kSameTh;
}

// Tells in the shared log window which of the dew points at Th the isochore starts on.
void reportDewPointChosen(double Th, const std::pair<double, double>& dew, double Ph, bool fromVapourFraction)
{
    CLogWindow* log = CLogWindow::sharedLogWindowCtroller();
    // The isochore's Ph is called the lower dew point when it is nearer dew.first: dew points at
    // 20 and 180 bar with Ph = 21 bar give "lower".
    const bool lower = std::fabs(Ph - dew.first) < std::fabs(Ph - dew.second);
    log->appendText(formatString("\nTh = %.2lf°C meets the dew curve twice, at %.2lf and %.2lf bar: the isochor "
                                 "starts on the %s dew point (%.2lf bar)%s.\n",
                                 Th, dew.first, dew.second, lower ? "lower" : "upper", Ph,
                                 fromVapourFraction ? ", on which the vapour fraction of the inclusion was calculated"
                                                    : "")
                        .toUtf8()
                        .constData());
    log->showWindow();
    log->scrollToEnd();
}

// Tells in the shared log window that the two-phase isochore is its homogenisation point
// alone, and why.
void reportHomogenisationPointAlone(double Th)
{
    CLogWindow* log = CLogWindow::sharedLogWindowCtroller();
    log->appendText(formatString("\nTh = %.2lf°C: only the homogenisation point of the two-phase isochor could be "
                                 "traced: the equilibrium solve found no two-phase state below it, down to steps of "
                                 "%.3lf of the first one. The one-phase isochor is made.\n",
                                 Th, kSmallestIsochorStep)
                        .toUtf8()
                        .constData());
    log->showWindow();
}

// Named after the fluid and the inclusion when one is given. Otherwise it is named after Th
// rounded to whole degrees and the homogenisation: Th = 249.6 to the liquid gives "<fluid> : Th =
// 250°C (L)", the vapour case G.
QString isochorName(const CPhaseDiagram& diagram, const InclusionRecord* inclusion, double Th, Homogenisation homog)
{
    const QString fluid = diagram.thermoModel().stringValue(fluidkey::name);
    if (inclusion)
        return QStringLiteral("%1 : %2").arg(fluid, inclusion->stringValue(inclusionkey::name));
    return QStringLiteral("%1 : Th = %2°C (%3)")
        .arg(fluid, QString::asprintf("%.0f", Th),
             homog == Homogenisation::toLiquid ? QStringLiteral("L") : QStringLiteral("G"));
}

} // namespace

// Limits of both isochores, taken from both branches: Tmin stays in the branches' °C, Tmax is in
// kelvin and Pmax in bar. A missing branch counts as an extent of zeros. Branches peaking at 300
// and 350 °C and 180 bar give Tmax = 500 °C expressed in kelvin and Pmax = 680 bar.
void CalculationInterface::calculateIsochorsLimits(const CIsopleth* liquid, const CIsopleth* vapour)
{
    const Extent l = extentOf(liquid);
    const Extent v = extentOf(vapour);
    Tmin = std::min(l.minT, v.minT);
    Tmax = std::max(l.maxT, v.maxT) + kTmaxAboveBranch + kKelvinOffset;
    Pmax = std::min(std::max(l.maxP, v.maxP) + kPmaxAboveBranch, kPmaxCeiling);
}

// Loads the oil with the start of the two-phase solve at Th. Feed and homogenising phase get the
// branch's xref; the other phase gets the incipient composition, and the oil a pressure, both
// interpolated linearly between the two points. First at 200 °C, second at 210 °C and Th = 203
// give r = 0.3: 70 % of first plus 30 % of second. False when no start point exists or a
// composition's length differs from the component count.
bool CalculationInterface::setIsochorStart(IsoplethPointPtr first, IsoplethPointPtr second,
                                           bool& twoCrossings)
{
    // Without a bracketing pair both ends become the nearest point below Th, so span is zero and r
    // is 0. twoCrossings then tells whether Th lies above the branch's highest temperature, inside
    // the near-critical band.
    if (!first || !second) {
        // Near the critical point or in a break of the branch: start from the nearest
        // point below, at the user's pressure above the branch.
        first = second = nearestPointBelow(*isopleth, Th);
        if (!first)
            return false;
        twoCrossings = Th > extentOf(isopleth).maxT;
    }
    const double span = second->T() - first->T();
    const double r = span != 0 ? (Th - first->T()) / span : 0;
    const int n = getNumberOfComponents();
    const std::vector<double>& xref = isopleth->xref();
    if (static_cast<int>(xref.size()) != n || static_cast<int>(first->otherz().size()) != n
        || static_cast<int>(second->otherz().size()) != n)
        return false;
    for (short i = 0; i < n; ++i) {
        const double incipient = first->otherz()[i] * (1 - r) + second->otherz()[i] * r;
        oil->composition(i, xref[i]);
        if (homogenisesToLiquid()) {
            oil->xcomposition(i, xref[i]);
            oil->ycomposition(i, incipient);
        } else {
            oil->ycomposition(i, xref[i]);
            oil->xcomposition(i, incipient);
        }
    }
    oil->pressure(first->P() * (1 - r) + second->P() * r);
    // With two crossings the solve runs at fixed Ph, so a missing, zero or NaN Ph takes the start
    // point's pressure.
    if (twoCrossings && !(Ph > 0))
        Ph = first->P();
    return true;
}

// Solves the homogenisation point and records the homogeneous fluid's molar volume, molar weight
// and densities that the whole isochore keeps; step is reset to 1 for the walk that follows.
isochor_result CalculationInterface::firstIsochor2Point(double* T, double* P)
{
    step = 1;
    if (!isEngineReady() || !isopleth) {
        error = equilibrium_failure::solve_failed;
        return isochor_result::start_failed;
    }
    finalize();
    const Extent extent = extentOf(isopleth);
    IsoplethPointPtr first, second;
    bool twoCrossings = false;
    // A zero from getPh means Th met no crossing. Below the branch's lowest temperature, or 2 °C
    // and more above its highest, no isochore starts; in between, the start falls back on the
    // nearest point below.
    if (isopleth->getPh(Th, homog, Ph, &first, &second, twoCrossings) == 0) {
        if (Th < extent.minT)
            return isochor_result::below_envelope;
        if (Th >= extent.maxT + kNearCriticalBand)
            return isochor_result::above_envelope;
    }
    if (!setIsochorStart(first, second, twoCrossings)) {
        error = equilibrium_failure::solve_failed;
        return isochor_result::start_failed;
    }

    // With two crossings the temperature is set to Th and the solve fixes the pressure at Ph,
    // which picks the dew point near Ph. Otherwise the solve fixes Th. Both hold the vapour
    // fraction of a bubble or a dew point.
    const double saturation = homogenisesToLiquid() ? kBubblePointVapourFraction : kDewPointVapourFraction;
    if (twoCrossings) {
        oil->temperature(Th + kKelvinOffset);
        error = oil->solve(problem_type::fixed_P_and_Fv, Ph, saturation, Oil::Start::new_curve);
    } else {
        error = oil->solve(problem_type::fixed_T_and_Fv, Th + kKelvinOffset, saturation, Oil::Start::new_curve);
    }
    if (error != equilibrium_failure::none)
        return isochor_result::start_failed;

    // Ph becomes the solved pressure in bar, and the state is saved as the one nextIsochor2Point
    // restores after failed steps.
    Ph = oil->currentPressure() * kBarPerPascal;
    oil->save();
    const FluidPhase& homogeneous = homogenisesToLiquid() ? *liquidPhase : *vapourPhase;
    // bulkVolume is the molar volume followIsochore holds fixed along the two-phase walk and the
    // one the one-phase start is placed at; bulkDensity0 is molar weight over that volume
    // converted to cm³.
    bulkVolume = homogeneous.molarVolume();
    bulkMolarWeight = homogeneous.calculate_molar_weight();
    bulkDensity0 = bulkMolarWeight / (bulkVolume * kCm3PerCubicMetre);
    calculateBulkDensity(Th + kKelvinOffset, Ph, homogeneousPhaseModel());
    bulkDensity1 = oil->bulkDensityStandingKatz();
    *T = celsius(oil->currentTemperature());
    *P = Ph;
    return isochor_result::started;
}

// Each try restarts the curve and fixes the volume again before one step, with step halved from 1
// until a try succeeds or step falls below 0.001. It returns the last outcome and leaves step at
// the scale that worked, or at 2⁻¹⁰ after ten failures.
std::optional<equilibrium_failure> CalculationInterface::leaveHomogenisationPoint()
{
    std::optional<equilibrium_failure> outcome;
    for (step = 1; step >= kSmallestIsochorStep; step *= 0.5) {
        oil->startNewCurve();
        oil->followIsochore(bulkVolume);
        outcome = oil->stepAlongIsochore(step, kIsochorStepT);
        if (outcome == equilibrium_failure::none)
            break;
    }
    return outcome;
}

step_code CalculationInterface::nextIsochor2Point(double* T, double* P)
{
    std::optional<equilibrium_failure> outcome;
    // The first call, before any step is taken, leaves the homogenisation point; later calls step
    // once at the current scale and retry at halved scales with the smaller retry step.
    if (oil->stepCounter() == 0) {
        outcome = leaveHomogenisationPoint();
    } else {
        oil->followIsochore(bulkVolume);
        outcome = oil->stepAlongIsochore(step, kIsochorStepT);
        // A missing outcome counts as no failure here, so it ends the retries; value_or below then
        // turns it into solve_failed.
        const auto solveFailed = [&] { return outcome && *outcome != equilibrium_failure::none; };
        while (solveFailed() && step >= kSmallestIsochorStep) {
            step *= 0.5;
            outcome = oil->stepAlongIsochore(step, kIsochorRetryStepT);
        }
    }
    error = outcome.value_or(equilibrium_failure::solve_failed);
    // A failure halves step once more and restores the saved state only while step stays at least
    // 0.1; the caller ends the two-phase isochore on failed.
    if (error != equilibrium_failure::none) {
        step *= 0.5;
        if (step >= kSmallestRestoredStep)
            oil->restore();
        return step_code::failed;
    }
    oil->save();
    *T = celsius(oil->currentTemperature());
    *P = oil->currentPressure() * kBarPerPascal;
    // Success grows a reduced step back towards 1 by kStepGrowth.
    if (step < 1)
        step = std::min(1.0, step * kStepGrowth);
    // A point beyond the limits is still returned: end_of_curve tells the caller to keep it and
    // stop.
    if (*T < Tmin || *T + kKelvinOffset > Tmax || *P > Pmax)
        return step_code::end_of_curve;
    return step_code::new_point;
}

// Places the homogeneous phase on the isochore at Th, with xref and bulkVolume, and takes its
// pressure. Ph is overwritten with that one-phase pressure, which is why calculateIsochors saves
// the solved Ph first.
void CalculationInterface::firstIsochor1Point(double* T, double* P)
{
    finalize();
    currentPhase = homogenisesToLiquid() ? liquidPhase.get() : vapourPhase.get();
    const std::vector<double>& xref = isopleth->xref();
    for (short i = 0; i < static_cast<short>(xref.size()); ++i)
        currentPhase->composition_of_component(i, xref[i]);
    currentPhase->volume(bulkVolume);
    currentPhase->temperature(Th + kKelvinOffset);
    currentPhase->calculate_pressure();
    *T = celsius(currentPhase->temperatureK());
    *P = currentPhase->pressurePa() * kBarPerPascal;
    Ph = *P;
}

// T is in kelvin and P in pascal. The stability test starts from Wilson K-values at T and P.
// Afterwards the composition, volume and temperature are put back on currentPhase; its pressure is
// left for the caller to recompute.
bool CalculationInterface::isOnePhaseAt(double T, double P)
{
    const std::vector<double>& z = isopleth->xref();
    PhaseStability stability(*liquidPhase, *vapourPhase);
    const bool stable = stability.test(z, T, P, PhaseStability::wilson_k_values(*liquidPhase, T, P));
    // The test leaves its trial compositions in both models: the isochore's fluid again.
    for (short i = 0; i < static_cast<short>(z.size()); ++i)
        currentPhase->composition_of_component(i, z[i]);
    currentPhase->volume(bulkVolume);
    currentPhase->temperature(T);
    return stable;
}

step_code CalculationInterface::nextIsochor1Point(double* T, double* P)
{
    // Steps 20 K upwards, or 5 K downwards after a reversed two-phase isochore: 573.15 K goes to
    // 593.15 K, reported as 320 °C.
    const double dT = oil->isochoreReversed() ? kReversedMonophasicStepT : kMonophasicStepT;
    const double current = currentPhase->temperatureK();
    const double next = current + dT;
    currentPhase->temperature(next);
    currentPhase->calculate_pressure();
    const double pressure = currentPhase->pressurePa();
    // No point at a pressure the inclusion cannot hold, nor where its fluid splits in two;
    // the walk stays on its last point.
    if (!(pressure > 0) || !isOnePhaseAt(next, pressure)) {
        currentPhase->temperature(current);
        currentPhase->calculate_pressure();
        return step_code::failed;
    }
    *T = celsius(next);
    *P = pressure * kBarPerPascal;
    // Tmax is compared in kelvin with next, Tmin in °C with *T; a point beyond a limit is still
    // reported, with end_of_curve.
    if (*P > Pmax || next > Tmax || *T < Tmin)
        return step_code::end_of_curve;
    return step_code::new_point;
}

// Builds both isochores at ThC and PhBar, stores them in the diagram and hands them out through
// whichever pointers are given. The branch of the homogenisation type is the one followed. A null
// diagram or a missing branch gives no_branch before anything is calculated.
isochor_result CalculationInterface::calculateIsochors(const std::shared_ptr<CPhaseDiagram>& diagram,
                                            const InclusionRecord* inclusion, double ThC, double PhBar,
                                            Homogenisation homogType, std::shared_ptr<CIsochor>* monophasic,
                                            std::shared_ptr<CIsochor>* biphasic)
{
    if (!diagram)
        return isochor_result::no_branch;
    setThermodynamicModel(diagram->thermoModel());
    setTh(ThC);
    setPh(PhBar);
    setHomog(homogType);
    const IsoplethPtr& branchOfType = homogenisesToLiquid() ? diagram->liquidIsopleth() : diagram->vapourIsopleth();
    if (!branchOfType)
        return isochor_result::no_branch;
    setIsopleth(branchOfType.get());
    calculateIsochorsLimits(diagram->liquidIsopleth().get(), diagram->vapourIsopleth().get());

    // An inclusion whose fluid came from its vapour fraction homogenises on the dew point
    // that vapour fraction was calculated on: the one the ideal-mixture start gives.
    const bool fromVapourFraction = !homogenisesToLiquid() && fluidCameFromInclusion(*diagram, inclusion, ThC);
    // If this solve fails, the PhBar the caller gave stays.
    if (fromVapourFraction
        && oil->solve(problem_type::fixed_T_and_Fv, ThC + kKelvinOffset, kDewPointVapourFraction,
                      Oil::Start::from_ideal_mixture)
               == equilibrium_failure::none)
        setPh(oil->currentPressure() * kBarPerPascal);

    double T = 0, P = 0;
    // Any start result other than started is returned as it is, with no isochore stored.
    if (const isochor_result start = firstIsochor2Point(&T, &P); start != isochor_result::started)
        return start;
    setPh(P);
    if (!homogenisesToLiquid())
        if (const auto dew = dewPressuresAt(*branchOfType, ThC))
            reportDewPointChosen(ThC, *dew, P, fromVapourFraction);

    // Copies the shared description into an isochore: Th, Ph and bulkVolume as the interface holds
    // them when called, and the oil's densities and molar weight at that moment.
    const auto fill = [&](CIsochor& isochor, bool isBiphasic) {
        isochor.setTh(Th);
        isochor.setPh(Ph);
        isochor.setBulkVolume(bulkVolume);
        isochor.setBulkDensity0(oil->bulkDensity());
        isochor.setBulkDensity1(oil->bulkDensityStandingKatz());
        isochor.setBulkMolarWeight(oil->bulkMolarWeight());
        isochor.setHomog(homog);
        isochor.setPhaseDiagram(diagram);
        isochor.setGOR(diagram->GOR());
        isochor.setAPI(diagram->API());
        isochor.setCH4(diagram->CH4());
        isochor.setIsBiphasic(isBiphasic);
        isochor.setName(isochorName(*diagram, inclusion, Th, homog));
    };

    // The temperature bounds start at Th and the vapour-fraction bounds at zero; each stored point
    // widens them.
    auto twoPhase = std::make_shared<CIsochor>();
    fill(*twoPhase, true);
    twoPhase->setMinT(Th);
    twoPhase->setMaxT(Th);
    twoPhase->setMinFv(0);
    twoPhase->setMaxFv(0);
    const int n = getNumberOfComponents();
    // The first pass stores the start point. Each new_point and end_of_curve is stored, and the
    // loop ends after an end_of_curve or the 1000th point. A failed step ends it with nothing
    // stored.
    for (step_code status = step_code::new_point;;) {
        if (status == step_code::new_point || status == step_code::end_of_curve) {
            auto point = std::make_shared<CBiphasicIsochorPoint>();
            point->setT(T);
            point->setP(P);
            // Fv is the bubble volume fraction in percent; the other phase is the one that does
            // not homogenise, the vapour for a liquid homogenisation.
            point->setFv(getBubbleVolumeFraction() * 100);
            point->setN(n);
            point->setOtherV(homogenisesToLiquid() ? getVapourVolume() : getLiquidVolume());
            std::vector<double> other(n);
            for (int i = 0; i < n; ++i)
                other[i] = homogenisesToLiquid() ? getVapourComposition(i) : getLiquidComposition(i);
            point->setOtherz(std::move(other));
            twoPhase->setMinT(std::min(twoPhase->minT(), T));
            twoPhase->setMaxT(std::max(twoPhase->maxT(), T));
            twoPhase->setMaxFv(std::max(twoPhase->maxFv(), point->Fv()));
            twoPhase->points().push_back(std::move(point));
            if (status == step_code::end_of_curve
                || static_cast<int>(twoPhase->points().size()) >= kMaxIsochorPoints)
                break;
        }
        status = nextIsochor2Point(&T, &P);
        if (status == step_code::failed)
            break;
    }
    // Stored even when it holds the homogenisation point alone.
    diagram->biphasicIsochors().push_back(twoPhase);
    if (biphasic)
        *biphasic = twoPhase;

    // The one-phase isochore: the twin of the two-phase one at the same Th, Ph and densities.
    const double solvedPh = twoPhase->Ph();
    firstIsochor1Point(&T, &P);
    auto onePhase = std::make_shared<CIsochor>();
    fill(*onePhase, false);
    onePhase->setPh(solvedPh);
    // Copied from the two-phase isochore, so both carry the values fill read at the start rather
    // than what the oil holds after the walk.
    onePhase->setBulkDensity0(twoPhase->bulkDensity0());
    onePhase->setBulkDensity1(twoPhase->bulkDensity1());
    onePhase->setBulkMolarWeight(twoPhase->bulkMolarWeight());
    // Each isochore points to the other.
    onePhase->setSister(twoPhase);
    twoPhase->setSister(onePhase);
    // Stores the start and then each new point; a failed step ends the loop without a point, while
    // end_of_curve and the 1000th point end it after storing.
    for (step_code status = step_code::new_point; status != step_code::failed;) {
        auto point = std::make_shared<CIsochorPoint>();
        point->setT(T);
        point->setP(P);
        onePhase->points().push_back(std::move(point));
        if (status == step_code::end_of_curve || static_cast<int>(onePhase->points().size()) >= kMaxIsochorPoints)
            break;
        status = nextIsochor1Point(&T, &P);
    }
    diagram->monophasicIsochors().push_back(onePhase);
    if (monophasic)
        *monophasic = onePhase;
    // A two-phase isochore of its start alone is reported only after both isochores are stored and
    // handed out.
    if (twoPhase->points().size() == 1) {
        reportHomogenisationPointAlone(Th);
        return isochor_result::only_homogenisation_point;
    }
    return isochor_result::both_made;
}

} // namespace quorvel
