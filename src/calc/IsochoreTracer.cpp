// The isochores of an inclusion: the two-phase isochore traced from the homogenisation
// point down the envelope's inside, and the one-phase isochore beyond it.
#include "calc/IsochoreTracer.h"

#include "calc/CPhaseDiagram.h"
#include "calc/PointCalculations.h"
#include "calc/Units.h"
#include "records/FluidRecordKeys.h"
#include "records/InclusionRecordKeys.h"
#include "records/StringFormat.h"
#include "thermo/PhaseStability.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace quorvel {

using namespace units;

namespace {

constexpr double kIsochorStepT = -5;       // K, first two-phase step: downwards from Th
constexpr double kIsochorRetryStepT = -1;  // K, ignored by the predictor once under way
constexpr double kStepGrowth = 1.2;
constexpr double kSmallestIsochorStep = 0.001;
constexpr double kSmallestRestoredStep = 0.1;
constexpr double kMonophasicStepT = 20;          // K, upwards
constexpr double kReversedMonophasicStepT = -5;  // K, downwards after a reversed two-phase isochore
constexpr double kNearCriticalBand = 2;          // degrees Celsius above the branch
constexpr double kTmaxAboveBranch = 150;         // K
constexpr double kPmaxAboveBranch = 500;         // bar
constexpr double kPmaxCeiling = 2000;            // bar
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

// Reference pressures (bar) beyond every crossing of a branch, to pick its highest or lowest.
constexpr double kAboveEveryCrossing = 1e9;
constexpr double kBelowEveryCrossing = 1e-9;
constexpr double kSameTh = 0.001;  // degrees Celsius

// The lowest and the highest dew pressure (bar) of the vapour branch at Th, when Th meets it
// more than once.
std::optional<std::pair<double, double>> dewPressuresAt(const CIsopleth& vapour, double Th)
{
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
    const FluidRecord& model = diagram.thermoModel();
    if (!inclusion || fluidTypeOf(model) != FluidType::alphaBeta
        || !model.contains(fluidkey::inclusion))
        return false;
    const Dictionary stored = model.dictionaryValue(fluidkey::inclusion);
    return stored.stringValue(inclusionkey::name) == inclusion->stringValue(inclusionkey::name)
           && std::fabs(stored.doubleValue(inclusionkey::Th) - Th) < kSameTh;
}

// The note for the log telling which of the dew points at Th the isochore starts on.
std::string dewPointChosenNote(double Th, const std::pair<double, double>& dew, double Ph, bool fromVapourFraction)
{
    const bool lower = std::fabs(Ph - dew.first) < std::fabs(Ph - dew.second);
    return formatString("\nTh = %.2lf°C meets the dew curve twice, at %.2lf and %.2lf bar: the isochor "
                        "starts on the %s dew point (%.2lf bar)%s.\n",
                        Th, dew.first, dew.second, lower ? "lower" : "upper", Ph,
                        fromVapourFraction ? ", on which the vapour fraction of the inclusion was calculated" : "")
        .toStdString();
}

// The note for the log telling that the two-phase isochore is its homogenisation point
// alone, and why.
std::string homogenisationPointAloneNote(double Th)
{
    return formatString("\nTh = %.2lf°C: only the homogenisation point of the two-phase isochor could be "
                        "traced: the equilibrium solve found no two-phase state below it, down to steps of "
                        "%.3lf of the first one. The one-phase isochor is made.\n",
                        Th, kSmallestIsochorStep)
        .toStdString();
}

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

IsochoreTracer::IsochoreTracer(CalculationInterface& calculation, const CPhaseDiagram& diagram, double Th,
                               double Ph, Homogenisation homog)
    : mCalculation(calculation),
      mOil(calculation.oil.get()),
      mIsopleth((homog == Homogenisation::toLiquid ? diagram.liquidIsopleth() : diagram.vapourIsopleth()).get()),
      mTh(Th),
      mPh(Ph),
      mHomog(homog)
{
    // Limits from the ordinary points of both branches.
    const Extent l = extentOf(diagram.liquidIsopleth().get());
    const Extent v = extentOf(diagram.vapourIsopleth().get());
    mTmin = std::min(l.minT, v.minT);
    mTmax = std::max(l.maxT, v.maxT) + kTmaxAboveBranch + kKelvinOffset;
    mPmax = std::min(std::max(l.maxP, v.maxP) + kPmaxAboveBranch, kPmaxCeiling);
}

bool IsochoreTracer::setIsochorStart(IsoplethPointPtr first, IsoplethPointPtr second, bool& twoCrossings)
{
    if (!first || !second) {
        // Near the critical point or in a break of the branch: start from the nearest
        // point below, at the user's pressure above the branch.
        first = second = nearestPointBelow(*mIsopleth, mTh);
        if (!first)
            return false;
        twoCrossings = mTh > extentOf(mIsopleth).maxT;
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
    mOil->pressure(first->P() * (1 - r) + second->P() * r);
    if (twoCrossings && !(mPh > 0))
        mPh = first->P();
    return true;
}

isochor_result IsochoreTracer::firstIsochor2Point(double* T, double* P)
{
    mStep = 1;
    if (!mOil || !mCalculation.isLoaded() || !mIsopleth)
        return isochor_result::start_failed;
    mCalculation.finalize();
    const Extent extent = extentOf(mIsopleth);
    IsoplethPointPtr first, second;
    bool twoCrossings = false;
    if (mIsopleth->getPh(mTh, mHomog, mPh, &first, &second, twoCrossings) == 0) {
        if (mTh < extent.minT)
            return isochor_result::below_envelope;
        if (mTh >= extent.maxT + kNearCriticalBand)
            return isochor_result::above_envelope;
    }
    if (!setIsochorStart(first, second, twoCrossings))
        return isochor_result::start_failed;

    const double saturation = homogenisesToLiquid() ? kBubblePointVapourFraction : kDewPointVapourFraction;
    SolveResult homogenisation;
    if (twoCrossings) {
        mOil->temperature(mTh + kKelvinOffset);
        homogenisation = mOil->solve(problem_type::fixed_P_and_Fv, mPh, saturation, Oil::Start::new_curve);
    } else {
        homogenisation =
            mOil->solve(problem_type::fixed_T_and_Fv, mTh + kKelvinOffset, saturation, Oil::Start::new_curve);
    }
    if (!homogenisation.converged())
        return isochor_result::start_failed;

    mPh = homogenisation.state.pressure * kBarPerPascal;
    mOil->save();
    const PhaseVolumes& volumes = homogenisation.volumes;
    mBulkVolume = homogenisesToLiquid() ? volumes.liquid.molar_volume : volumes.vapour.molar_volume;
    mBulk = mCalculation.calculateBulkDensity(mTh + kKelvinOffset, mPh,
                                              homogenisesToLiquid() ? PhaseModel::liquid : PhaseModel::vapour);
    *T = celsius(homogenisation.state.temperature);
    *P = mPh;
    mReached = std::move(homogenisation);
    mFirstT = *T;
    mTwoPhaseRanUpwards.reset();
    return isochor_result::started;
}

std::optional<SolveResult> IsochoreTracer::leaveHomogenisationPoint()
{
    std::optional<SolveResult> outcome;
    for (mStep = 1; mStep >= kSmallestIsochorStep; mStep *= 0.5) {
        mOil->startNewCurve();
        mOil->followIsochore(mBulkVolume);
        outcome = mOil->stepAlongIsochore(mStep, kIsochorStepT);
        if (outcome && outcome->converged())
            break;
    }
    return outcome;
}

step_code IsochoreTracer::nextIsochor2Point(double* T, double* P)
{
    std::optional<SolveResult> outcome;
    if (mOil->stepCounter() == 0) {
        outcome = leaveHomogenisationPoint();
    } else {
        mOil->followIsochore(mBulkVolume);
        outcome = mOil->stepAlongIsochore(mStep, kIsochorStepT);
        const auto solveFailed = [&] { return outcome && !outcome->converged(); };
        while (solveFailed() && mStep >= kSmallestIsochorStep) {
            mStep *= 0.5;
            outcome = mOil->stepAlongIsochore(mStep, kIsochorRetryStepT);
        }
    }
    if (!outcome || !outcome->converged()) {
        mStep *= 0.5;
        if (mStep >= kSmallestRestoredStep)
            mOil->restore();
        return step_code::failed;
    }
    mOil->save();
    *T = celsius(outcome->state.temperature);
    *P = outcome->state.pressure * kBarPerPascal;
    mReached = std::move(*outcome);
    if (!mTwoPhaseRanUpwards)
        mTwoPhaseRanUpwards = *T > mFirstT;
    if (mStep < 1)
        mStep = std::min(1.0, mStep * kStepGrowth);
    if (*T < mTmin || *T + kKelvinOffset > mTmax || *P > mPmax)
        return step_code::end_of_curve;
    return step_code::new_point;
}

void IsochoreTracer::firstIsochor1Point(double* T, double* P)
{
    mCalculation.finalize();
    mOnePhase = homogenisesToLiquid() ? mCalculation.liquidModel() : mCalculation.vapourModel();
    const double pressure = pressureAt(*mOnePhase, mIsopleth->xref(), mTh + kKelvinOffset, mBulkVolume);
    *T = celsius(mOnePhase->temperatureK());
    *P = pressure * kBarPerPascal;
    mPh = *P;
}

bool IsochoreTracer::isOnePhaseAt(double T, double P)
{
    const std::vector<double>& z = mIsopleth->xref();
    PhaseStability stability(*mCalculation.liquidModel(), *mCalculation.vapourModel());
    const bool stable = stability.test(z, T, P, PhaseStability::wilsonKValues(*mCalculation.liquidModel(), T, P));
    // The test leaves its trial compositions in both models: the isochore's fluid again.
    placePhase(*mOnePhase, z, T, mBulkVolume);
    return stable;
}

step_code IsochoreTracer::nextIsochor1Point(double* T, double* P)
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
    *T = celsius(next);
    *P = pressure * kBarPerPascal;
    if (*P > mPmax || next > mTmax || *T < mTmin)
        return step_code::end_of_curve;
    return step_code::new_point;
}

isochor_result traceIsochors(CalculationInterface& calculation, const std::shared_ptr<CPhaseDiagram>& diagram,
                             const InclusionRecord* inclusion, double Th, double Ph, Homogenisation homog,
                             std::shared_ptr<CIsochor>* monophasic, std::shared_ptr<CIsochor>* biphasic,
                             std::vector<std::string>* notes)
{
    if (!diagram)
        return isochor_result::no_branch;
    calculation.setThermodynamicModel(diagram->thermoModel());
    const bool toLiquid = homog == Homogenisation::toLiquid;
    const IsoplethPtr& branchOfType = toLiquid ? diagram->liquidIsopleth() : diagram->vapourIsopleth();
    if (!branchOfType)
        return isochor_result::no_branch;

    // An inclusion whose fluid came from its vapour fraction homogenises on the dew point
    // that vapour fraction was calculated on: the one the ideal-mixture start gives.
    const bool fromVapourFraction = !toLiquid && fluidCameFromInclusion(*diagram, inclusion, Th);
    if (fromVapourFraction)
        if (const double dew = calculation.calculateSaturation(Th, SaturationKind::dewPoint); dew != kSaturationFailure)
            Ph = dew;

    IsochoreTracer tracer(calculation, *diagram, Th, Ph, homog);
    double T = 0, P = 0;
    if (const isochor_result start = tracer.firstIsochor2Point(&T, &P); start != isochor_result::started)
        return start;
    if (!toLiquid && notes)
        if (const auto dew = dewPressuresAt(*branchOfType, Th))
            notes->push_back(dewPointChosenNote(Th, *dew, P, fromVapourFraction));

    const auto fill = [&](CIsochor& isochor, bool isBiphasic) {
        isochor.setTh(Th);
        isochor.setPh(tracer.Ph());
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
    twoPhase->setMinT(Th);
    twoPhase->setMaxT(Th);
    twoPhase->setMinFv(0);
    twoPhase->setMaxFv(0);
    const int n = calculation.getNumberOfComponents();
    for (step_code status = step_code::new_point;;) {
        if (status == step_code::new_point || status == step_code::end_of_curve) {
            auto point = std::make_shared<CBiphasicIsochorPoint>();
            point->setT(T);
            point->setP(P);
            const SolveResult& reached = tracer.lastPoint();
            point->setFv(reached.volumes.volumetric_vapour_fraction * 100);
            point->setN(n);
            point->setOtherV(toLiquid ? reached.volumes.vapour.molar_volume : reached.volumes.liquid.molar_volume);
            point->setOtherz(toLiquid ? reached.state.vapour_composition : reached.state.liquid_composition);
            twoPhase->setMinT(std::min(twoPhase->minT(), T));
            twoPhase->setMaxT(std::max(twoPhase->maxT(), T));
            twoPhase->setMaxFv(std::max(twoPhase->maxFv(), point->Fv()));
            twoPhase->points().push_back(std::move(point));
            if (status == step_code::end_of_curve
                || static_cast<int>(twoPhase->points().size()) >= kMaxIsochorPoints)
                break;
        }
        status = tracer.nextIsochor2Point(&T, &P);
        if (status == step_code::failed)
            break;
    }
    diagram->biphasicIsochors().push_back(twoPhase);
    if (biphasic)
        *biphasic = twoPhase;

    // The one-phase isochore: the twin of the two-phase one at the same Th, Ph and densities.
    const double solvedPh = twoPhase->Ph();
    tracer.firstIsochor1Point(&T, &P);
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
        point->setT(T);
        point->setP(P);
        onePhase->points().push_back(std::move(point));
        if (status == step_code::end_of_curve || static_cast<int>(onePhase->points().size()) >= kMaxIsochorPoints)
            break;
        status = tracer.nextIsochor1Point(&T, &P);
    }
    diagram->monophasicIsochors().push_back(onePhase);
    if (monophasic)
        *monophasic = onePhase;
    if (twoPhase->points().size() == 1) {
        if (notes)
            notes->push_back(homogenisationPointAloneNote(Th));
        return isochor_result::only_homogenisation_point;
    }
    return isochor_result::both_made;
}

} // namespace quorvel
