// The isochores of an inclusion: the two-phase isochore traced from the homogenisation
// point down the envelope's inside, and the one-phase isochore beyond it.
#include "calc/IsochoreTracer.h"

#include "calc/CPhaseDiagram.h"
#include "calc/IsochoreNotes.h"
#include "calc/IsochoreParts.h"
#include "calc/Units.h"
#include "records/InclusionRecordKeys.h"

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

// An isochore of more points than this has gone astray (limits not-a-number, say).
constexpr int kMaxIsochorePoints = 1000;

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

} // namespace

namespace isochore_parts {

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

} // namespace isochore_parts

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
    mTmin = std::max(std::min(l.minT, v.minT), std::min(kIsochoreFloor, mTh - kIsochoreBelowTh));
    mTmax = units::kelvinOfCelsius(std::max(l.maxT, v.maxT) + kTmaxAboveBranch);
    mPmax = std::min(std::max(l.maxP, v.maxP) + kPmaxAboveBranch, kPmaxCeiling);
    if (mOil)
        mSolveSettings.emplace(*mOil);
}

IsochoreTracer::~IsochoreTracer() = default;

void IsochoreTracer::solveNearCritically(const SolveSettings& settings)
{
    mSolveSettings->apply(settings);
}

namespace {

// What both isochores of one Th carry besides their points.
struct IsochoreHeading {
    const std::shared_ptr<CPhaseDiagram>& diagram;
    const InclusionRecord* inclusion;
    double Th;
    Homogenisation homog;
};

void describe(CIsochor& isochor, const IsochoreHeading& heading, IsochoreTracer& tracer, bool isBiphasic)
{
    const CPhaseDiagram& diagram = *heading.diagram;
    isochor.setTh(heading.Th);
    isochor.setPh(tracer.Ph().bar());
    isochor.setBulkVolume(tracer.bulkVolume());
    isochor.setBulkDensity0(tracer.bulkProperties().density);
    isochor.setBulkDensity1(tracer.bulkProperties().density_standing_katz);
    isochor.setBulkMolarWeight(tracer.bulkProperties().molar_weight);
    isochor.setHomog(heading.homog);
    isochor.setPhaseDiagram(heading.diagram);
    isochor.setGOR(diagram.GOR());
    isochor.setAPI(diagram.API());
    isochor.setCH4(diagram.CH4());
    isochor.setIsBiphasic(isBiphasic);
    isochor.setName(isochoreName(diagram, heading.inclusion, heading.Th, heading.homog));
}

// The two-phase point the tracer stands on, with the phase other than the homogenising one.
IsochorPointPtr twoPhasePointOf(const IsochoreTracer& tracer, bool toLiquid, int n)
{
    auto point = std::make_shared<CBiphasicIsochorPoint>();
    point->setT(tracer.T().celsius());
    point->setP(tracer.P().bar());
    const Solution& reached = tracer.lastPoint();
    point->setFv(reached.volumes.volumetric_vapour_fraction * 100);
    point->setN(n);
    point->setOtherV(toLiquid ? reached.volumes.vapour.molar_volume : reached.volumes.liquid.molar_volume);
    point->setOtherz(toLiquid ? reached.state.vapour_composition : reached.state.liquid_composition);
    return point;
}

// The two-phase points from the homogenisation point down; each band of a third phase passed,
// and a third phase that ends the walk, named in the log.
void walkTwoPhase(IsochoreTracer& tracer, CIsochor& twoPhase, const NoteSink& notes, double Th, bool toLiquid,
                  int n)
{
    std::vector<IsochorPointPtr>& points = twoPhase.points();
    for (step_code status = step_code::new_point;;) {
        if (status == step_code::new_point || status == step_code::end_of_curve) {
            points.push_back(twoPhasePointOf(tracer, toLiquid, n));
            if (status == step_code::end_of_curve || static_cast<int>(points.size()) >= kMaxIsochorePoints)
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
}

// The temperature and vapour-fraction ranges of a two-phase isochore, Th among them.
void setRangesOfTwoPhase(CIsochor& twoPhase, double Th)
{
    twoPhase.setMinT(Th);
    twoPhase.setMaxT(Th);
    twoPhase.setMinFv(0);
    twoPhase.setMaxFv(0);
    for (const IsochorPointPtr& point : twoPhase.points()) {
        twoPhase.setMinT(std::min(twoPhase.minT(), point->T()));
        twoPhase.setMaxT(std::max(twoPhase.maxT(), point->T()));
        twoPhase.setMaxFv(std::max(twoPhase.maxFv(), static_cast<const CBiphasicIsochorPoint&>(*point).Fv()));
    }
}

// The one-phase isochore: the twin of the two-phase one at the same Th, Ph and densities.
std::shared_ptr<CIsochor> onePhaseTwinOf(const std::shared_ptr<CIsochor>& twoPhase, const IsochoreHeading& heading,
                                         IsochoreTracer& tracer)
{
    tracer.firstIsochor1Point();
    auto onePhase = std::make_shared<CIsochor>();
    describe(*onePhase, heading, tracer, false);
    onePhase->setPh(twoPhase->Ph());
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
        if (status == step_code::end_of_curve || static_cast<int>(onePhase->points().size()) >= kMaxIsochorePoints)
            break;
        status = tracer.nextIsochor1Point();
    }
    return onePhase;
}

} // namespace

Outcome<Isochores> traceIsochores(CalculationInterface& calculation, const std::shared_ptr<CPhaseDiagram>& diagram,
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

    const IsochoreHeading heading{diagram, inclusion, Th, homog};
    auto twoPhase = std::make_shared<CIsochor>();
    describe(*twoPhase, heading, tracer, true);
    walkTwoPhase(tracer, *twoPhase, notes, Th, toLiquid, calculation.getNumberOfComponents());
    setRangesOfTwoPhase(*twoPhase, Th);
    diagram->biphasicIsochors().push_back(twoPhase);

    std::shared_ptr<CIsochor> onePhase = onePhaseTwinOf(twoPhase, heading, tracer);
    diagram->monophasicIsochors().push_back(onePhase);
    const bool homogenisationPointOnly = twoPhase->points().size() == 1;
    if (homogenisationPointOnly)
        notes.write(homogenisationPointAloneNote(Th));
    return Isochores{std::move(onePhase), std::move(twoPhase), homogenisationPointOnly};
}

} // namespace quorvel
