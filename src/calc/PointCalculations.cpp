/*
 * Point calculations of the interface on the loaded fluid: the trapping pressure at the fluid's
 * molar volume, and bubble and dew pressures with refusals that say why none exists. It also gives
 * the alpha-beta vapour fraction, flashes whose phases can be copied into fluid records, bulk
 * densities and stock-tank gas and oil. A one-component fluid takes its saturation from the pure
 * component's vapour pressure instead of the oil's solve. The flash keeps its phase compositions
 * in the interface, and recuperateFlashedFluid reads them back, so recovery reflects the last
 * flash only. Failures come back as Refusal values carrying a code and a sentence for the user.
 */
#include "calc/PointCalculations.h"

#include "calc/CalculationInterface.h"
#include "calc/FeedKeeper.h"
#include "calc/Units.h"
#include "numeric/Quantities.h"
#include "records/FluidRecordKeys.h"
#include "records/StringFormat.h"
#include "thermo/ClaCubic0.h"
#include "thermo/Oil1.h"
#include "thermo/PhaseStability.h"
#include "thermo/PureSaturation.h"

#include <QObject>
#include <QString>

#include <cmath>
#include <limits>

namespace quorvel {

using namespace units;

// Sets composition, volume and temperature in kelvin, leaving the pressure to calculate_pressure;
// pressureAt does both.
void placePhase(FluidPhase& phase, const std::vector<double>& z, Temperature T, double v)
{
    for (short i = 0; i < static_cast<short>(z.size()); ++i)
        phase.composition_of_component(i, z[i]);
    phase.volume(v);
    phase.temperature(T.kelvin());
}

Pressure pressureAt(FluidPhase& phase, const std::vector<double>& z, Temperature T, double v)
{
    placePhase(phase, z, T, v);
    phase.calculate_pressure();
    return Pressure::fromPascal(phase.pressurePa());
}

// The index of the only positive fraction: {0, 1, 0} gives 1. An empty or all-zero vector gives
// nullopt, and so do two positive entries, as in {0.5, 0.5}. Zero and negative fractions count as
// absent.
std::optional<int> soleComponent(const std::vector<double>& z)
{
    std::optional<int> only;
    for (int i = 0; i < static_cast<int>(z.size()); ++i)
        if (z[i] > 0) {
            if (only)
                return std::nullopt;
            only = i;
        }
    return only;
}

// A two-phase answer built from the pure component's saturation at the temperature. Both
// compositions are z, and each phase gets its volume less the shift and a density of molar weight
// over that volume. It is nullopt when pureSaturation finds none.
std::optional<Solution> soleComponentSaturation(ClaCubic0& model, const std::vector<double>& z, int i,
                                                Temperature saturationT)
{
    const double T = saturationT.kelvin();
    const std::optional<PureSaturation> saturation = pureSaturation(model, i, saturationT);
    if (!saturation)
        return std::nullopt;
    // The phase models' volumes are those of the equation less the volume translation.
    const double shift = model.shiftConstant()[i] + model.shiftSlope()[i] * T;
    const double M = model.molarWeight()[i];
    const double liquid = saturation->liquidVolume - shift, vapour = saturation->vapourVolume - shift;
    Solution point;
    point.state.temperature = T;
    point.state.pressure = saturation->P;
    point.state.liquid_composition = z;
    point.state.vapour_composition = z;
    point.volumes.liquid = {liquid, M * kCubicMetrePerCm3 / liquid};
    point.volumes.vapour = {vapour, M * kCubicMetrePerCm3 / vapour};
    return point;
}

// The pressure of the homogeneous fluid at T and bulkVolume with the feed composition. It refuses
// with no engine, with a bulkVolume that is not positive (NaN included), or with a pressure that
// is not finite and positive. currentPhase is left on the homogeneous phase.
Outcome<Pressure> CalculationInterface::calculateTrappingPressure(Temperature T)
{
    if (!isEngineReady())
        return Refusal{RefusalCode::badInput,
                       QObject::tr("No fluid is loaded: the trapping pressure cannot be calculated.")};
    if (!(bulkVolume > 0))
        return Refusal{RefusalCode::badInput,
                       QObject::tr("No molar volume is given: the trapping pressure cannot be calculated.")};
    currentPhase = homogenisesToLiquid() ? liquidPhase.get() : vapourPhase.get();
    const Pressure P = pressureAt(*currentPhase, oil->feedComposition(), T, bulkVolume);
    if (!(std::isfinite(P.bar()) && P.bar() > 0))
        return Refusal{RefusalCode::noSuchState,
                       formatLocaleString("No positive pressure of the homogeneous fluid at %.2lf °C and its molar volume.",
                                          T.celsius())};
    return P;
}

QString noBubblePointForASecondLiquid(Temperature T, Pressure P)
{
    return formatLocaleString("No bubble point at %.2lf °C: a second liquid appears at %.2lf °C and %.2lf bar",
                              T.celsius(), T.celsius(), P.bar());
}

namespace {

// A pressure of a saturation note, in bar: to the hundredth, or below a hundredth of a bar (the
// lower dew point of a gas lies decades below) to three significant digits.
QString notedBar(Pressure P)
{
    // 153.216 bar reads 153.22; 0.00042137 bar reads 0.000421.
    constexpr double kHundredth = 0.01;
    return P.bar() >= kHundredth ? formatLocaleString("%.2lf", P.bar()) : formatLocaleString("%.3g", P.bar());
}

Refusal noSaturationPoint(double T, SaturationKind kind, RefusalCode code, const QString& reason)
{
    const char* point = kind == SaturationKind::bubblePoint ? "bubble" : "dew";
    return {code, formatLocaleString("No %s point at %.2lf °C: %@.", point, T, reason)};
}

} // namespace

// Turns the oil's reason for missing a saturation point into a refusal. A second liquid at a known
// pressure gives a threePhases refusal. A second liquid without a pressure, notConverged and any
// other reason give the notConverged refusal at the end.
Refusal saturationMissRefusal(Temperature saturationT, SaturationKind kind, const Oil::SaturationMissed& missed)
{
    const double T = saturationT.celsius();
    const auto because = [&](RefusalCode code, const QString& reason) {
        return noSaturationPoint(T, kind, code, reason);
    };
    switch (missed.why()) {
    case Oil::SaturationMiss::noGasSplitsOff:
        return because(RefusalCode::noSuchState, "no gas separates from the fluid between 1 and 1500 bar");
    case Oil::SaturationMiss::noStableLiquid:
        return because(RefusalCode::noSuchState,
                       "the fluid is not one phase just above the highest pressure at which a gas separates from it");
    case Oil::SaturationMiss::noLiquidDropsOut:
        return because(RefusalCode::noSuchState, "no liquid drops out of the fluid between 1 and 1500 bar");
    case Oil::SaturationMiss::otherKind: {
        const char* other = kind == SaturationKind::bubblePoint ? "a dew point" : "a bubble point";
        // The other kind's pressure is quoted only when the oil found one.
        if (!missed.pressure())
            return because(RefusalCode::noSuchState, formatLocaleString("the fluid has %s here instead", other));
        return because(RefusalCode::noSuchState, formatLocaleString("the fluid has %s here instead, at %.2lf bar",
                                                                    other, missed.pressure()->bar()));
    }
    case Oil::SaturationMiss::secondLiquid:
        if (missed.pressure())
            return {RefusalCode::threePhases,
                    noBubblePointForASecondLiquid(Temperature::fromCelsius(T), *missed.pressure())
                        + QStringLiteral(".")};
        break;
    case Oil::SaturationMiss::notConverged:
        break;
    }
    return because(RefusalCode::notConverged, "the saturation point could not be solved");
}

// Without a choice the upper (retrograde) dew point is taken.
Outcome<SaturationPressure> CalculationInterface::saturationPressure(Temperature T, SaturationKind kind)
{
    return saturationPressure(T, kind, Oil::DewChoice::upper);
}

Outcome<SaturationPressure> CalculationInterface::saturationPressure(Temperature T, SaturationKind kind,
                                                                     Oil::DewChoice choice)
{
    if (!isEngineReady())
        return noSaturationPoint(T.celsius(), kind, RefusalCode::badInput, "no fluid is loaded");
    // A fluid of one component: bubble and dew points are its vapour pressure.
    if (const std::optional<int> sole = soleComponent(oil->feedComposition())) {
        const std::optional<Solution> saturation =
            soleComponentSaturation(*liquidModel(), oil->feedComposition(), *sole, T);
        if (!saturation) {
            if (T.kelvin() >= liquidModel()->criticalTemperature()[*sole])
                return noSaturationPoint(T.celsius(), kind, RefusalCode::noSuchState,
                                         "the fluid is above its critical temperature");
            return noSaturationPoint(T.celsius(), kind, RefusalCode::notConverged,
                                     "its vapour pressure could not be solved");
        }
        return SaturationPressure{Pressure::fromPascal(saturation->state.pressure), {}};
    }
    // Other fluids go through the oil's saturation solve with the dew choice given.
    const Oil::SaturationPoint saturation = oil->saturationPoint(T, kind, choice);
    if (!saturation)
        return saturationMissRefusal(T, kind, saturation.failure());
    const Solution& point = saturation->point;
    // When no three-phase pressure is found above it, the second-liquid refusal below quotes this
    // bubble pressure.
    const Pressure pressure = Pressure::fromPascal(point.state.pressure);
    // The isochore's test: a liquid that splits in two when compressed has no bubble point of its
    // own; three phases meet up to where the gas dissolves.
    if (kind == SaturationKind::bubblePoint
        && liquidSplitsOnCompression(*liquidModel(), *vapourModel(), oil->feedComposition(), T.kelvin(),
                                     point.state.pressure, point.state.vapour_composition))
        return Refusal{RefusalCode::threePhases,
                       noBubblePointForASecondLiquid(T, oil->threePhasePressureAbove(T, pressure).value_or(pressure))
                           + QStringLiteral(".")};
    // Only a second, lower dew point adds a note, both pressures written by notedBar.
    if (!saturation->lower_dew_pressure)
        return SaturationPressure{pressure, {}};
    return SaturationPressure{
        pressure, formatLocaleString("The fluid has two dew points at %.2lf°C: the upper (retrograde) one, %@ bar, "
                                     "is its saturation pressure; the lower one is %@ bar.",
                                     T.celsius(), notedBar(pressure), notedBar(*saturation->lower_dew_pressure))};
}

// For callers wanting the pressure alone: the dew point is chosen from the ideal-mixture start and
// the note is dropped.
Outcome<Pressure> CalculationInterface::calculateSaturation(Temperature T, SaturationKind kind)
{
    Outcome<SaturationPressure> saturation = saturationPressure(T, kind, Oil::DewChoice::idealMixtureStart);
    if (!saturation)
        return saturation.refusal();
    return saturation->pressure;
}

// NaN unless the fluid is of the alpha-beta type with an oil loaded; that oil is then taken as
// Oil1. The homogenisation type is set on the model before calculateFv, whose pressures are
// discarded; a failed solve gives NaN.
double CalculationInterface::vapourFractionAt(Temperature T, double a, double b, double n2, double co2, double h2s,
                                              Temperature Th, Homogenisation homog)
{
    if (fluidType != FluidType::alphaBeta || !oil)
        return kNaN;
    auto& model = static_cast<Oil1&>(*oil);
    model.setInclusionType(homog);
    double fv = kNaN, ph = 0, p = 0;
    const equilibrium_failure failure = model.calculateFv(a, b, n2, co2, h2s, Th, T, fv, ph, p);
    return failure == equilibrium_failure::none ? fv : kNaN;
}

Oil::FlashResult CalculationInterface::flash(Temperature T, Pressure P)
{
    if (!isEngineReady())
        return {};
    const FeedKeeper keeper(*oil);
    Oil::FlashResult result = oil->flash(T, P);
    // Compositions of the last two-phase flash, kept for recuperateFlashedFluid; a flash without
    // two phases empties them so a later recovery refuses. With no engine they stay as they were.
    flashedLiquid = result.twoPhases() ? result->liquid_composition : std::vector<double>{};
    flashedVapour = result.twoPhases() ? result->vapour_composition : std::vector<double>{};
    return result;
}

// Flashes and, only when two phases are found, copies each phase into the record given for it. The
// vapour is not tried once the liquid fails, and a failed copy turns the answer into solve_failed
// at the same T and P.
Oil::FlashResult CalculationInterface::calculateFlash(Temperature T, Pressure P, std::optional<FluidRecord> liquid,
                                                      std::optional<FluidRecord> vapour)
{
    Oil::FlashResult result = flash(T, P);
    if (!result.twoPhases())
        return result;
    const bool recovered = (!liquid || recuperateFlashedFluid(*liquid, phase_kind::liquid).ok())
                           && (!vapour || recuperateFlashedFluid(*vapour, phase_kind::vapour).ok());
    if (!recovered)
        return {T, P, equilibrium_failure::solve_failed};
    return result;
}

// A sentence for the user about a flash, or nothing. A non-finite T or P means nothing was
// flashed. A one-phase answer whose solve failed gets the failure note, and a two-phase answer
// with a third phase names how it splits.
std::optional<QString> flashNote(const Oil::FlashResult& flash)
{
    const double celsius = flash.temperature().celsius();
    const double bar = flash.pressure().bar();
    // An answer without a state flashed nothing (no fluid was loaded): there is nothing to say.
    if (!std::isfinite(celsius) || !std::isfinite(bar))
        return std::nullopt;
    if (!flash.twoPhases() && flash.failure() == equilibrium_failure::solve_failed)
        return formatLocaleString(
            "No two phases were found at %.2lf°C and %.2lf bar: the equilibrium solve did not converge from the "
            "ideal-mixture start, the stability test's trial phases, the trials of each component nearly pure (by "
            "successive substitution and by Gibbs-energy minimisation) or the pressure ladder.",
            celsius, bar);
    if (!flash.twoPhases() || !flash->third_phase)
        return std::nullopt;
    const char* splitOff = "";
    switch (*flash->third_phase) {
    case Oil::ThirdPhase::lighterOffVapour:
        splitOff = "a lighter phase splits off their vapour";
        break;
    case Oil::ThirdPhase::liquidOffVapour:
        splitOff = "a liquid splits off their vapour";
        break;
    case Oil::ThirdPhase::lighterOffLiquid:
        splitOff = "a lighter phase splits off their liquid";
        break;
    case Oil::ThirdPhase::heavierLiquidOffLiquid:
        splitOff = "a heavier liquid splits off their liquid";
        break;
    }
    return formatLocaleString("A third phase appears at %.2lf°C and %.2lf bar: the two phases found are not stable, %s.",
                              celsius, bar, splitOff);
}

// The alpha-beta model fluid's critical data are not the loaded ones: its phase models hold
// the Montel data of its distribution (the heavy cuts included), which the flash used, while
// the fluid's own arrays keep the fixed points of its vapour-pressure table.
CalculationInterface::ComponentData CalculationInterface::flashedComponentData(int i) const
{
    // The phase model's critical volume is divided by kCubicMetrePerCm3 to give cm³, like
    // criticalVolumeCm3 below.
    if (fluidType == FluidType::alphaBeta)
        return {liquidPhase->criticalTemperature()[i], liquidPhase->criticalPressure()[i],
                liquidPhase->criticalVolume()[i] / kCubicMetrePerCm3, liquidPhase->acentricFactor()[i],
                liquidPhase->molarWeight()[i]};
    return {oil->criticalTemperature()[i], oil->criticalPressure()[i], oil->criticalVolumeCm3()[i],
            oil->acentricFactor()[i], oil->componentMolarWeight()[i]};
}

// Writes a component-list fluid named Flash from one phase of the last flash, with each
// component's name, critical data, boiling point, gravity, carbon number, correlation code and
// mole percent (0.253 becomes 25.3). It refuses with no engine, or when the kept composition is
// missing or not one entry per component.
Done CalculationInterface::recuperateFlashedFluid(FluidRecord& record, phase_kind phase)
{
    if (!isEngineReady())
        return Refusal{RefusalCode::badInput, QObject::tr("No fluid is loaded: there is no flashed phase to recover.")};
    const std::vector<double>& x = phase == phase_kind::liquid ? flashedLiquid : flashedVapour;
    const short n = oil->componentCount();
    if (n == 0 || static_cast<int>(x.size()) != n)
        return Refusal{RefusalCode::noSuchState,
                       QObject::tr("The last flash gave no two phases: there is no flashed phase to recover.")};

    record.setValue(fluidkey::name, QStringLiteral("Flash"));
    record.setValue(fluidkey::comment, QString());
    record.setValue(fluidkey::fluidType, code_number(FluidType::componentList));
    Array components;
    record.setValue(fluidkey::components, components);
    for (short i = 0; i < n; ++i) {
        const ComponentData data = flashedComponentData(i);
        ComponentRecord component;
        component.setValue(componentkey::name, QString::fromStdString(oil->componentName()[i]));
        // Temperatures are stored in °C and the critical pressure in bar.
        component.setValue(componentkey::tc, celsiusOfKelvin(data.Tc));
        component.setValue(componentkey::tb, celsiusOfKelvin(oil->boilingTemperature()[i]));
        component.setValue(componentkey::pc, barOfPascal(data.Pc));
        component.setValue(componentkey::vc, data.Vc);
        component.setValue(componentkey::omega, data.omega);
        component.setValue(componentkey::mw, data.mw);
        component.setValue(componentkey::sg, oil->specificGravity()[i]);
        component.setValue(componentkey::nc, oil->carbonNumber()[i]);
        component.setValue(componentkey::corr, code_number(oil->correlationCodes()[i]));
        component.setValue(componentkey::mole, x[i] * 100);
        components.append(component);
    }
    return {};
}

// Empty properties without an oil or before a fluid is loaded.
Oil::BulkProperties CalculationInterface::calculateBulkDensity(Temperature T, Pressure P, PhaseModel model)
{
    if (!oil)
        return {};
    if (!loaded)
        return {};
    return oil->calculateBulkDensity(T, P, model);
}

// Runs the oil's stock-tank calculation with the progress callback, when one is set. Once the
// callback says stop, stockTankWasStopped stays true and every later report answers stop. The
// callback is removed afterwards, and the returned reference is to the kept results.
const Oil::StockTank& CalculationInterface::runStockTank()
{
    stockTankWasStopped = false;
    if (stockTankProgress)
        oil->setSolveProgress([this](int done, int steps) {
            stockTankWasStopped = stockTankWasStopped || !stockTankProgress(done, steps);
            return !stockTankWasStopped;
        });
    stockTankResults = oil->calculateGOR();
    oil->setSolveProgress(nullptr);
    return *stockTankResults;
}

void CalculationInterface::clearStockTankFields()
{
    // NaN marks every stock-tank field as not calculated.
    GOR.fill(kNaN);
    API.fill(kNaN);
    CH4 = C7plus = mwC7plus = SGC7plus = kNaN;
    stockTankResults.reset();
}

// With no engine every field is cleared to NaN and it refuses. Otherwise the fields are filled,
// CH4 and the C7+ fraction in percent, even when the fluid does not separate into gas and oil,
// which still gives a refusal.
Done CalculationInterface::calculateGOR()
{
    if (!isEngineReady()) {
        clearStockTankFields();
        return Refusal{RefusalCode::badInput,
                       QObject::tr("No fluid is loaded: the stock-tank gas and oil cannot be calculated.")};
    }
    const Oil::StockTank& tank = runStockTank();
    GOR = tank.gor;
    API = tank.api;
    CH4 = oil->getCH4() * 100;
    C7plus = tank.feed_c7plus.fraction * 100;
    mwC7plus = tank.feed_c7plus.molar_weight;
    SGC7plus = tank.feed_c7plus.specific_gravity;
    if (!tank.separation.found())
        return Refusal{RefusalCode::noSuchState,
                       QObject::tr("The fluid does not separate into gas and oil at stock-tank conditions.")};
    return {};
}

namespace {
// A bubble point is a homogenisation point only where the liquid is one phase when
// compressed by this share of its pressure.
constexpr double kCompressionAboveBubblePoint = 1e-5;
// A trial of the stability test that comes within this (sum of the differences of the mole
// fractions) of the incipient vapour is heading there and ends.
constexpr double kVapourReach = 1e-2;
}  // namespace

bool liquidSplitsOnCompression(ClaCubic0& liquidModel, ClaCubic0& vapourModel,
                               const std::vector<double>& z, double T, double P, const std::vector<double>& vapour)
{
    // The liquid is tested a hundred-thousandth above its bubble pressure: 200 bar becomes 200.002
    // bar. The result is true when the test, from Wilson K-values and the heaviest-component
    // trials, finds that liquid unstable apart from the incipient vapour; a trial that comes
    // within kVapourReach of that vapour ends.
    const double compressed = P * (1 + kCompressionAboveBubblePoint);
    PhaseStability stability(liquidModel, vapourModel);
    return !stability.testBeside(z, Temperature::fromKelvin(T), compressed,
                                 PhaseStability::wilsonKValues(liquidModel, Temperature::fromKelvin(T), compressed),
                                 vapour, kVapourReach, PhaseStability::Trials::wilsonAndHeaviest);
}

} // namespace quorvel
