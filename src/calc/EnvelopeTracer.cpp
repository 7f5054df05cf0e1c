// The phase envelope of a fluid: its bubble-point (liquid) and dew-point (vapour) branches
// traced by predictor-corrector continuation, with the liquid-liquid-gas segment and the
// second dew segment that complete them.
#include "calc/CPhaseDiagram.h"
#include "calc/EnvelopeTracer.h"
#include "calc/PointCalculations.h"
#include "calc/Units.h"
#include "numeric/Quantities.h"
#include "records/FluidRecordKeys.h"
#include "thermo/CriticalPoint.h"

#include <QString>

#include <algorithm>

namespace quorvel {

using namespace units;

namespace {

constexpr double kIsoplethStepT = 10;        // K, predictor temperature increment
constexpr double kIsoplethStepP = 500000;    // Pa, predictor pressure increment
constexpr double kStepGrowth = 1.2;
constexpr double kSmallestIsoplethStep = 0.01;

constexpr double kLiquidBranchFloor = -80;       // degrees Celsius
// Dew branches of light fluids run on to ever lower temperatures and pressures.
constexpr double kVapourBranchFloor = -150;      // degrees Celsius
constexpr double kEnvelopeCeiling = 2000;        // bar
// A branch of more points than this has gone astray.
constexpr int kMaxBranchPoints = 2000;

constexpr Pressure kLLGSearchPressure = Pressure::fromBar(1500);
constexpr double kLLGSearchBelow = 50;           // K below the last liquid point
constexpr double kLLGHeatingStep = 5;            // K
constexpr double kLLGStepShrink = 0.66;
constexpr double kLLGSmallestHeatingStep = 0.01; // K
constexpr double kLLGHeatingRange = 600;         // K above the search start
constexpr int kLLGMaxHeatingSteps = 1000;
constexpr double kNoPhase = 1e-12;               // mol

// The vapour-pressure curve of a fluid of one component: its points, and the lowest
// temperature it starts from relative to the critical one (where it lies above the floor).
constexpr int kVapourPressurePoints = 80;
constexpr double kLowestReducedTemperature = 0.55;

std::shared_ptr<CIsopleth> makeIsopleth(const CalculationInterface& ci, Homogenisation homog)
{
    auto isopleth = std::make_shared<CIsopleth>();
    const int n = ci.getNumberOfComponents();
    std::vector<double> xref(n);
    for (int i = 0; i < n; ++i)
        xref[i] = ci.getIsoplethComposition(i);
    isopleth->setN(n);
    isopleth->setXref(std::move(xref));
    isopleth->setHomog(homog);
    return isopleth;
}

// Moves the point that closes both branches, the last of their first stretches, to the
// critical point found by the engine.
void placeCriticalPoint(CPhaseDiagram& diagram, double T, double P)
{
    for (const auto& branch : {diagram.liquidIsopleth(), diagram.vapourIsopleth()}) {
        std::shared_ptr<CIsoplethPoint> closing;
        for (const auto& point : branch->points()) {
            if (point && !point->isOrdinary())
                break;
            if (point)
                closing = point;
        }
        if (closing) {
            closing->setT(T);
            closing->setP(P);
        }
    }
}

bool isFull(const CIsopleth& isopleth)
{
    return static_cast<int>(isopleth.points().size()) >= kMaxBranchPoints;
}

} // namespace

std::shared_ptr<CIsoplethPoint> EnvelopeTracer::isoplethPoint(Temperature T, Pressure P, bool liquidBranch) const
{
    auto point = std::make_shared<CIsoplethPoint>();
    point->setT(T.celsius());
    point->setP(P.bar());
    point->setLiquidVolume(reached.volumes.liquid.molar_volume);
    point->setVapourVolume(reached.volumes.vapour.molar_volume);
    point->setLiquidDensity(reached.volumes.liquid.density);
    point->setVapourDensity(reached.volumes.vapour.density);
    point->setN(calculation.getNumberOfComponents());
    point->setOtherz(liquidBranch ? reached.state.vapour_composition : reached.state.liquid_composition);
    return point;
}

void EnvelopeTracer::standAt(const EquilibriumState& state)
{
    pointT = Temperature::fromKelvin(state.temperature);
    pointP = Pressure::fromPascal(state.pressure);
}

equilibrium_failure EnvelopeTracer::firstIsoplethPoint()
{
    if (!isEngineReady())
        return error = equilibrium_failure::solve_failed;
    calculation.finalize();
    if (branch == EnvelopeBranch::bubblePoint) {
        Oil::FirstBubblePoint first = oil->firstLiquidIsoplethPoint();
        lowTemperatureStart = first.lowTemperatureStart;
        reached = std::move(first.point);
    } else {
        reached = oil->firstGasIsoplethPoint();
    }
    if (reached.converged())
        standAt(reached.state);
    error = reached.failure;
    step = 1;
    return error;
}

step_code EnvelopeTracer::nextIsoplethPoint()
{
    if (!isEngineReady())
        return step_code::failed;
    SolveResult next = oil->stepAlongIsopleth(step, kIsoplethStepT, kIsoplethStepP);
    error = next.failure;
    if (!next.converged()) {
        step *= 0.5;
        if (step < kSmallestIsoplethStep)
            return oil->checkLLG() ? step_code::liquid_liquid_gas : step_code::failed;
        oil->restore();
        return step_code::retry;
    }
    oil->save();
    standAt(next.state);
    reached = std::move(next);
    if (step < 1)
        step = std::min(1.0, step * kStepGrowth);

    const double floor = lowTemperatureStart                     ? kLowStartFloor
                         : branch == EnvelopeBranch::bubblePoint ? kLiquidBranchFloor
                                                                 : kVapourBranchFloor;
    if (pointT.celsius() < floor || pointP.bar() > kEnvelopeCeiling)
        return step_code::end_of_curve;
    return step_code::new_point;
}

SolveResult EnvelopeTracer::heatUntilLiquid(const EquilibriumState& start)
{
    const double Tstart = start.temperature;
    double Tlast = Tstart;
    // Phase amounts of the last point solved, where a failed step goes back to.
    double liquidMoles = start.liquid_moles;
    double vapourMoles = start.vapour_moles;
    double dT = kLLGHeatingStep;
    bool failed = false;
    for (int turn = 0; turn < kLLGMaxHeatingSteps && (failed || vapourMoles > kNoPhase); ++turn) {
        if (!failed && liquidMoles <= kNoPhase)
            return {};  // all vapour: the liquids never meet again at this pressure
        if (Tlast + dT > Tstart + kLLGHeatingRange)
            return {};
        const SolveResult heated =
            oil->solve(FixedPair::temperatureAndPressure(Temperature::fromKelvin(Tlast + dT), kLLGSearchPressure),
                       Oil::Start::from_estimates);
        failed = !heated.converged();
        if (!failed) {
            oil->save();
            Tlast = heated.state.temperature;
            liquidMoles = heated.state.liquid_moles;
            vapourMoles = heated.state.vapour_moles;
            continue;
        }
        dT *= kLLGStepShrink;
        oil->restore();
        if (dT < kLLGSmallestHeatingStep)
            break;
    }
    return oil->solve(
        FixedPair::temperatureAndVapourFraction(Temperature::fromKelvin(Tlast), kBubblePointVapourFraction),
        Oil::Start::from_estimates);
}

equilibrium_failure EnvelopeTracer::firstLLGIsoplethPoint(Temperature startT)
{
    if (!isEngineReady())
        return error = equilibrium_failure::solve_failed;
    SolveResult found =
        oil->solve(FixedPair::temperatureAndPressure(startT, kLLGSearchPressure), Oil::Start::new_curve);
    if (found.converged()) {
        oil->save();
        found = heatUntilLiquid(found.state);
    }
    error = found.failure;
    if (found.converged()) {
        standAt(found.state);
        reached = std::move(found);
    }
    return error;
}

std::shared_ptr<CPhaseDiagram> EnvelopeTracer::makeDiagram(const FluidRecord& record,
                                                           const std::shared_ptr<CIsopleth>& liquid,
                                                           const std::shared_ptr<CIsopleth>& vapour,
                                                           const std::optional<CriticalState>& critical)
{
    auto made = std::make_shared<CPhaseDiagram>();
    made->setThermoModel(record);
    made->setName(record.stringValue(fluidkey::name));
    for (const auto& isopleth : {liquid, vapour}) {
        if (!isopleth)
            continue;
        isopleth->setPhaseDiagram(made);
        isopleth->setName(made->name());
    }
    made->setLiquidIsopleth(liquid);
    made->setVapourIsopleth(vapour);
    calculation.calculateGOR();
    made->setGOR(calculation.getGOR()[0]);
    made->setAPI(calculation.getAPI()[0]);
    if (const std::optional<Oil::StockTank>& tank = calculation.lastStockTank()) {
        made->setMassVolLiq(tank->liquid_density_standing_katz);
        made->setLiqMolarWeight(tank->liquid_molar_weight);
    }
    made->setCH4(oil->getCH4() * 100);
    // Branches that do not meet at a critical point stay open.
    if (critical) {
        made->buildCriticalPoint();
        placeCriticalPoint(*made, celsius(critical->T), units::barOfPascal(critical->P));
    }
    return made;
}

EnvelopeTracer::EnvelopeTracer(CalculationInterface& calculation)
    : calculation(calculation), oil(calculation.oil.get())
{
}

std::optional<int> EnvelopeTracer::onlyComponent() const
{
    std::vector<double> z(calculation.getNumberOfComponents());
    for (int i = 0; i < static_cast<int>(z.size()); ++i)
        z[i] = calculation.getIsoplethComposition(i);
    return soleComponent(z);
}

std::optional<EnvelopeTracer::CriticalState> EnvelopeTracer::traceVapourPressureCurve(int component,
                                                                                     CIsopleth& liquid,
                                                                                     CIsopleth& vapour)
{
    ClaCubic0& model = *calculation.liquidModel();
    const int n = calculation.getNumberOfComponents();
    std::vector<double> z(n, 0.0);
    z[component] = 1;
    const std::optional<CriticalPointSolution> critical = solveCriticalPoint(
        model, z, model.criticalTemperature()[component], model.criticalPressure()[component]);
    if (!critical)
        return std::nullopt;
    const double lowest = std::max(units::kelvinOfCelsius(kVapourBranchFloor), kLowestReducedTemperature * critical->T);
    for (int k = 0; k < kVapourPressurePoints; ++k) {
        // Closer together towards the critical point, where the curve bends most.
        const double remaining = 1 - double(k) / kVapourPressurePoints;
        const double T = critical->T - (critical->T - lowest) * remaining * remaining;
        std::optional<SolveResult> saturation = soleComponentSaturation(model, z, component, Temperature::fromKelvin(T));
        if (!saturation)
            continue;
        const Pressure P = Pressure::fromPascal(saturation->state.pressure);
        reached = std::move(*saturation);
        liquid.points().push_back(isoplethPoint(Temperature::fromKelvin(T), P, true));
        vapour.points().push_back(isoplethPoint(Temperature::fromKelvin(T), P, false));
    }
    if (liquid.points().empty())
        return std::nullopt;
    return CriticalState{critical->T, critical->P};
}

EnvelopeTrace EnvelopeTracer::trace(const FluidRecord& record, std::shared_ptr<CPhaseDiagram>* diagram)
{
    bool metLiquidLiquidGas = false;
    std::optional<EnvelopePlace> liquidLiquidGasAt;
    if (diagram)
        *diagram = nullptr;
    calculation.setThermodynamicModel(record);
    threePhaseStretch.reset();
    lowerThreePhaseStretch.reset();
    lowerBubbleCurve.clear();
    startThreePhaseStretch.reset();
    secondLiquidOnTheBubbleCurve.reset();
    secondLiquidOnTheDewCurve.reset();

    if (isEngineReady()) {
        if (const std::optional<int> only = onlyComponent()) {
            auto liquid = makeIsopleth(calculation, Homogenisation::toLiquid);
            auto vapour = makeIsopleth(calculation, Homogenisation::toVapour);
            const std::optional<CriticalState> critical = traceVapourPressureCurve(*only, *liquid, *vapour);
            EnvelopeTrace trace;
            if (!critical) {
                trace.end = EnvelopeEnd{equilibrium_failure::solve_failed};
                return trace;
            }
            if (diagram)
                *diagram = makeDiagram(record, liquid, vapour, critical);
            trace.end = EnvelopeEnd{step_code::end_of_curve};
            return trace;
        }
    }

    // Liquid branch, and the liquid-liquid-gas segment it may run into.
    std::shared_ptr<CIsopleth> liquid;
    double T0 = 0, P0 = 0;
    std::vector<double> y0;
    setBranch(EnvelopeBranch::bubblePoint);
    if (firstIsoplethPoint() == equilibrium_failure::none) {
        // A first point found stands as the branch's first new point.
        step_code code = step_code::new_point;
        liquid = makeIsopleth(calculation, Homogenisation::toLiquid);
        T0 = pointT.celsius();
        P0 = pointP.bar();
        y0 = reached.state.vapour_composition;
        double Tllg = T0;
        double Pllg = P0;
        while (true) {
            if (code == step_code::new_point || code == step_code::end_of_curve) {
                liquid->points().push_back(isoplethPoint(pointT, pointP, true));
                Tllg = pointT.celsius();
                Pllg = pointP.bar();
                if (code == step_code::end_of_curve || isFull(*liquid))
                    break;
            }
            code = nextIsoplethPoint();
            if (code == step_code::failed)
                break;
            if (code == step_code::liquid_liquid_gas) {
                metLiquidLiquidGas = true;
                liquidLiquidGasAt = EnvelopePlace{Tllg, Pllg};
                break;
            }
        }
        if (metLiquidLiquidGas) {
            code = firstLLGIsoplethPoint(Temperature::fromCelsius(Tllg - kLLGSearchBelow)) == equilibrium_failure::none
                       ? step_code::new_point
                       : step_code::failed;
            bool first = true;
            const std::size_t cap = liquid->points().size() + kMaxBranchPoints;
            // A -3 here ends the segment: the engine state is not restored after it.
            while (code == step_code::new_point || code == step_code::end_of_curve
                   || (code == step_code::retry && !first)) {
                if (code != step_code::retry) {
                    auto point = isoplethPoint(pointT, pointP, true);
                    if (first)
                        point->setSkip(CIsoplethPoint::kBreak);
                    first = false;
                    liquid->points().push_back(std::move(point));
                    if (code == step_code::end_of_curve || liquid->points().size() >= cap)
                        break;
                }
                code = nextIsoplethPoint();
            }
        }
    }

    // Vapour branch.
    std::shared_ptr<CIsopleth> vapour;
    setBranch(EnvelopeBranch::dewPoint);
    EnvelopeEnd end = firstIsoplethPoint();
    if (end == EnvelopeEnd{equilibrium_failure::none}) {
        vapour = makeIsopleth(calculation, Homogenisation::toVapour);
        step_code code = step_code::new_point;
        while (code == step_code::new_point || code == step_code::end_of_curve || code == step_code::retry) {
            if (code != step_code::retry) {
                vapour->points().push_back(isoplethPoint(pointT, pointP, false));
                if (code == step_code::end_of_curve || isFull(*vapour))
                    break;
            }
            code = nextIsoplethPoint();
        }
        end = code;
    }

    // A dew point the vapour branch missed starts a second dew segment.
    if (liquid && vapour) {
        Oil::FurtherDewPoint further = oil->otherGasIsoplethPoint(
            Oil::DewSearch::notFound, Temperature::fromCelsius(T0), Pressure::fromBar(P0), y0.data());
        if (further.search == Oil::DewSearch::found
            && !vapour->testPointInclusion(further.T.celsius(), further.P.bar())) {
            reached = std::move(further.point);
            auto separator = std::make_shared<CIsoplethPoint>();
            separator->setSkip(CIsoplethPoint::kBreak);
            separator->setN(calculation.getNumberOfComponents());
            vapour->points().push_back(std::move(separator));
            vapour->points().push_back(isoplethPoint(further.T, further.P, false));
            oil->startIsopleth(kDewPointVapourFraction);
            step = 1;
            const std::size_t cap = vapour->points().size() + kMaxBranchPoints;
            while (vapour->points().size() < cap) {
                const step_code code = nextIsoplethPoint();
                end = code;
                if (code == step_code::new_point)
                    vapour->points().push_back(isoplethPoint(pointT, pointP, false));
                else if (code != step_code::retry)
                    break;
            }
        }
    }

    if (!liquid && !vapour)
        return {end, metLiquidLiquidGas, std::nullopt, liquidLiquidGasAt, std::nullopt, std::nullopt, std::nullopt};
    const std::optional<CriticalState> critical =
        refineEnvelopeExtremes(liquid.get(), vapour.get(), metLiquidLiquidGas);
    if (diagram)
        *diagram = makeDiagram(record, liquid, vapour, critical);
    if (liquid)
        drawLowerBubbleCurve(*liquid);
    if (secondLiquidOnTheBubbleCurve) {
        metLiquidLiquidGas = true;
        liquidLiquidGasAt = secondLiquidOnTheBubbleCurve;
    }
    return {end,
            metLiquidLiquidGas,
            threePhaseStretch,
            liquidLiquidGasAt,
            lowerThreePhaseStretch,
            startThreePhaseStretch,
            secondLiquidOnTheDewCurve};
}

} // namespace quorvel
