/*
 * Loads fluid records into the thermodynamic engine and answers what reports need of a loaded
 * fluid. The constructor builds a liquid and a vapour phase model of one cubic equation of state
 * and the equilibrium object (Oil1 for the alpha-beta fluid, Oil2 for component fluids) that
 * refers to both. Component fluids load through setModelFluid: loadable checks the record,
 * writeComponent feeds each component, then the typed interaction coefficients go to both models.
 * The alpha-beta fluid loads through its setters and finalize. The loaded flag gates every later
 * calculation, and envelopes and isochores are handed to their tracers.
 */
#include "calc/CalculationInterface.h"

#include "calc/CalculationNotes.h"
#include "calc/EnvelopeTracer.h"
#include "calc/IsochoreTracer.h"
#include "calc/QuantityRules.h"
#include "calc/Units.h"
#include "numeric/Quantities.h"
#include "records/FluidRecordKeys.h"
#include "records/StringFormat.h"
#include "records/TypedKij.h"

#include "thermo/Montel.h"
#include "thermo/Oil1.h"
#include "thermo/Oil2.h"
#include "thermo/Peng.h"
#include "thermo/SRK.h"
#include "thermo/StockTankCorrelations.h"

#include <QObject>
#include <QString>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace quorvel {

using namespace units;

namespace {

// Both phases are always built of the same model type, so liquid and vapour never differ in
// equation of state.
template <class Model>
void buildPhaseModels(std::unique_ptr<ClaCubic0>& liquid, std::unique_ptr<ClaCubic0>& vapour)
{
    liquid = std::make_unique<Model>(phase_kind::liquid);
    vapour = std::make_unique<Model>(phase_kind::vapour);
}

// Value of component i of a per-component array, not-a-number outside it.
double entry(const std::vector<double>& values, int i)
{
    // The index is checked on both sides; with 3 values, i = -1 or i = 3 gives not-a-number
    // instead of reading outside the array.
    return i >= 0 && i < static_cast<int>(values.size()) ? values[i] : kNaN;
}

} // namespace

// Names are matched to indices by the first component of that name in the record's order; an
// unknown name gives -1, and its pair is dropped.
std::vector<GivenKaij> givenKaijOf(const FluidRecord& fluid)
{
    const Array components = fluid.arrayValue(fluidkey::components);
    const auto indexOf = [&components](const QString& name) {
        for (int i = 0; i < components.size(); ++i)
            if (components.at(i).toDictionary().stringValue(componentkey::name) == name)
                return i;
        return -1;
    };
    std::vector<GivenKaij> given;
    for (const TypedKij& pair : typedKijOf(fluid)) {
        const int i = indexOf(pair.first), j = indexOf(pair.second);
        // A pair naming the same component twice has i == j and is skipped; min and max put the
        // lower index first, so a pair found as (5, 2) is stored as (2, 5).
        if (i >= 0 && j >= 0 && i != j)
            given.push_back({short(std::min(i, j)), short(std::max(i, j)), pair.value});
    }
    // In component order, the lighter of a pair first, as reports list them.
    std::sort(given.begin(), given.end(),
              [](const GivenKaij& a, const GivenKaij& b) { return std::pair(a.i, a.j) < std::pair(b.i, b.j); });
    return given;
}

// The alpha-beta type is always titled Peng-Robinson, whatever eos is passed; other types follow
// eos, SRK or otherwise Peng-Robinson.
QString equationOfStateTitle(FluidType type, EquationOfState eos)
{
    if (type == FluidType::alphaBeta)
        return QStringLiteral("Peng-Robinson (Peng and Robinson, 1976) with the alpha-beta model's built-in component "
                              "data (Montel, 1993)");
    return eos == EquationOfState::srk ? QStringLiteral("Soave-Redlich-Kwong (Soave, 1972), no volume translation")
                                       : QStringLiteral("Peng-Robinson (Peng and Robinson, 1976), no volume translation");
}

QString interactionSourceTitle(FluidType type)
{
    if (type == FluidType::alphaBeta)
        return QStringLiteral("the alpha-beta model's built-in table (Montel, 1993)");
    return QStringLiteral("Gao et al. (1992) from Tc, Pc and Vc for two hydrocarbons of Mw up to 160 g/mol; "
                          "0 for any pair with N2, CO2 or H2S or a heavier component");
}

std::optional<std::vector<std::vector<double>>> interactionCoefficientsOf(const FluidRecord& fluid)
{
    // A throwaway engine of the fluid's own type and equation of state; a type without an engine
    // has a null liquid model and gives none.
    CalculationInterface engine(fluidTypeOf(fluid), getEOSCode(fluid.value(fluidkey::eos)));
    if (!engine.liquidModel() || !engine.setModelFluid(fluidTypeOf(fluid), fluid).ok())
        return std::nullopt;
    ClaCubic0& model = *engine.liquidModel();
    model.temperature(kStockTankTemperature);  // the coefficients do not depend on it
    // The pure-component parameters are computed before kaij is read, which the matrix is taken
    // from.
    model.calculate_parameters_of_pure_components();
    const Matrix& kij = model.kaij();
    std::vector<std::vector<double>> matrix(std::size_t(kij.rows()), std::vector<double>(std::size_t(kij.rows()), 0.0));
    // Only the lower triangle (j < i) is read and mirrored to the upper one; the diagonal keeps
    // the 0 it was created with.
    for (int i = 0; i < kij.rows(); ++i)
        for (int j = 0; j < i; ++j)
            matrix[std::size_t(i)][std::size_t(j)] = matrix[std::size_t(j)][std::size_t(i)] = kij[i][j];
    return matrix;
}

// A component without a critical volume (not every correlation gives one) takes the alpha-beta
// model's: the generalised interaction coefficients need one.
double criticalVolumeOf(const ComponentRecord& component)
{
    if (component.contains(componentkey::vc))
        return component.doubleValue(componentkey::vc);
    // The record's °C and bar are turned into kelvin and pascal for the correlation, and its
    // result is scaled by kCm3PerCubicMetre to the record's cm3/mol.
    return montelCriticalVolume(kelvinOfCelsius(component.doubleValue(componentkey::tc)),
                                pascalOfBar(component.doubleValue(componentkey::pc)))
           * kCm3PerCubicMetre;
}

void writeCorrelatedCriticalVolumeNotes(const FluidRecord& fluid, const NoteSink& notes)
{
    for (const Value& value : fluid.arrayValue(fluidkey::components)) {
        const ComponentRecord component = value.toDictionary();
        // A component without Tc or Pc gets no note, as there would be nothing to correlate a
        // volume from.
        if (component.contains(componentkey::vc) || !component.contains(componentkey::tc)
            || !component.contains(componentkey::pc))
            continue;
        notes.writeLine(formatLocaleString("Component \"%@\" of fluid \"%@\" has no critical volume: the calculations "
                                           "take %.1f cm3/mol from its critical temperature and pressure.",
                                           component.stringValue(componentkey::name),
                                           fluid.stringValue(fluidkey::name), criticalVolumeOf(component)));
    }
}

CalculationInterface::CalculationInterface(FluidType type, EquationOfState eos, NoteSink notes)
    : fluidType(type), mNotes(std::move(notes))
{
    // The alpha-beta engine counts as loaded at once; its fluid is only validated later by
    // finalize.
    if (fluidType == FluidType::alphaBeta) {
        buildPhaseModels<Montel>(liquidPhase, vapourPhase);
        oil = std::make_unique<Oil1>(*liquidPhase, *vapourPhase);
        loaded = true;  // the model fluid is set up by name
    } else if (fluidType == FluidType::componentList || fluidType == FluidType::carbonNumbers) {
        if (eos == EquationOfState::srk)
            buildPhaseModels<SRK>(liquidPhase, vapourPhase);
        else
            buildPhaseModels<Peng>(liquidPhase, vapourPhase);
        oil = std::make_unique<Oil2>(*liquidPhase, *vapourPhase);
    }
}

CalculationInterface::~CalculationInterface()
{
    // The equilibrium object refers to the phase models: it goes first.
    oil.reset();
    // The liquid model is freed before the vapour model, both after oil.
    liquidPhase.reset();
    vapourPhase.reset();
}

// ---- Loading ------------------------------------------------------------------------------

void CalculationInterface::setThermodynamicModel(const FluidRecord& record)
{
    // A record of another type clears loaded, so nothing stays usable from an earlier load.
    if (fluidTypeOf(record) != fluidType) {
        mNotes.write(QStringLiteral("Error model fluid type\n"));
        loaded = false;
        return;
    }
    if (fluidType == FluidType::alphaBeta) {
        // The alpha-beta values only go to the fields here; finalize checks them and hands them to
        // the model.
        setAlpha(record.doubleValue(fluidkey::alpha));
        setBeta(record.doubleValue(fluidkey::beta));
        setCO2(record.doubleValue(fluidkey::CO2));
        setN2(record.doubleValue(fluidkey::N2));
        setH2S(record.doubleValue(fluidkey::H2S));
        finalize();
    } else if (fluidType == FluidType::componentList || fluidType == FluidType::carbonNumbers) {
        (void)setModelFluid(FluidType::componentList, record);  // a refusal is in the notes
    }
}

Done CalculationInterface::loadable(const FluidRecord& record) const
{
    const auto refused = [](const QString& why) { return Refusal{RefusalCode::badInput, why}; };
    // The checks run in order and the first failure is the refusal.
    if (!oil)
        return refused(QStringLiteral("no thermodynamic model for this fluid type"));
    const Array components = record.arrayValue(fluidkey::components);
    if (components.size() > kMaximumComponentCount)
        return refused(formatLocaleString("%d components, more than the %d a fluid may hold", components.size(),
                                          kMaximumComponentCount));
    // An alpha-beta record must hold exactly kModelComponentCount components.
    if (fluidType == FluidType::alphaBeta && components.size() != kModelComponentCount)
        return refused(
            formatLocaleString("the alpha-beta model fluid needs its 17 components, not %d", components.size()));
    if (fluidType == FluidType::alphaBeta)
        if (const std::optional<QString> alert =
                modelFluidAlert(record.doubleValue(fluidkey::alpha), record.doubleValue(fluidkey::beta),
                                record.doubleValue(fluidkey::CO2), record.doubleValue(fluidkey::N2),
                                record.doubleValue(fluidkey::H2S)))
            return refused(*alert);
    // Suffix shared by every component message, e.g. component "C1" of fluid "Oil A".
    const QString fluid = QStringLiteral("\" of fluid \"") + record.stringValue(fluidkey::name) + QStringLiteral("\"");
    for (const Value& value : components) {
        const ComponentRecord component = value.toDictionary();
        const QString named = QStringLiteral("component \"") + component.stringValue(componentkey::name) + fluid;
        // An absent property would read as 0; only the critical volume has a correlation here.
        for (const QString& key : {componentkey::tc, componentkey::pc, componentkey::omega, componentkey::mw})
            if (!component.contains(key))
                return refused(named + QStringLiteral(" has no \"") + key + QStringLiteral("\""));
        // Written as !(x > 0), so a not-a-number Tc or Pc is refused as well; a Tc at or below
        // -273.15 °C gives no positive kelvin value.
        if (!(kelvinOfCelsius(component.doubleValue(componentkey::tc)) > 0) || !(component.doubleValue(componentkey::pc) > 0))
            return refused(named
                           + QStringLiteral(" needs a critical temperature above 0 K and a critical pressure above 0"));
        for (const QString& key : {componentkey::tc, componentkey::pc, componentkey::omega, componentkey::mw,
                                   componentkey::mole})
            if (!std::isfinite(component.doubleValue(key)))
                return refused(named + QStringLiteral(" has a ") + key + QStringLiteral(" that is not a finite number"));
    }
    return {};
}

void CalculationInterface::setInteractionCoefficients(InteractionCoefficients source)
{
    // Null phase models, for a type without an engine, are skipped.
    for (ClaCubic0* model : {liquidPhase.get(), vapourPhase.get()})
        if (model)
            model->setInteractionCoefficients(source);
}

Done CalculationInterface::setModelFluid(FluidType modelFluidType, const FluidRecord& record)
{
    // A refused record clears loaded and writes the reason to the notes; the engine keeps whatever
    // it held.
    if (Done takes = loadable(record); !takes) {
        mNotes.write(QStringLiteral("Fluid not loaded: %1.\n").arg(takes.refusal().sentence));
        loaded = false;
        return takes;
    }
    const Array components = record.arrayValue(fluidkey::components);
    oil->setModelFluidType(modelFluidType);
    oil->number_of_components(static_cast<short>(components.size()));
    // The alpha-beta distribution parameters go to Oil1 before the components are written.
    if (fluidType == FluidType::alphaBeta)
        static_cast<Oil1&>(*oil).setDistributionParameters(
            record.doubleValue(fluidkey::alpha), record.doubleValue(fluidkey::beta),
            record.doubleValue(fluidkey::CO2), record.doubleValue(fluidkey::N2),
            record.doubleValue(fluidkey::H2S));
    for (int i = 0; i < components.size(); ++i)
        writeComponent(i, components.at(i).toDictionary());
    const std::vector<GivenKaij> given = givenKaijOf(record);
    // Both models take the same coefficients, so liquid and vapour calculate with the same kij.
    for (ClaCubic0* model : {liquidPhase.get(), vapourPhase.get()})
        model->setGivenKaij(given);
    // A component fluid with zero components passes loadable but is refused here, with no note.
    loaded = components.size() > 0;
    if (!loaded)
        return Refusal{RefusalCode::badInput, QStringLiteral("the fluid has no components")};
    return {};
}

// Every datum of a component is written before add_component, which lets the phase models
// compute the component's parameters from them.
void CalculationInterface::writeComponent(int i, const ComponentRecord& component)
{
    const auto read = [&](const QString& key) { return component.doubleValue(key); };
    const double Tc = kelvinOfCelsius(read(componentkey::tc));
    const double Pc = pascalOfBar(read(componentkey::pc));
    const double omega = read(componentkey::omega);
    const double mw = read(componentkey::mw);
    const double Vc = criticalVolumeOf(component);
    // The slope is handed on only when the record holds one; otherwise none.
    const std::optional<double> slope =
        component.contains(componentkey::slope) ? std::optional(read(componentkey::slope)) : std::nullopt;
    oil->setComponentConstants(static_cast<short>(i),
                               {Tc, Pc, omega, mw, Vc, read(componentkey::sg), kelvinOfCelsius(read(componentkey::tb)),
                                component.intValue(componentkey::nc), correlationCodeFromNumber(component.intValue(componentkey::corr)),
                                slope},
                               *liquidPhase, *vapourPhase);

    const QString name = component.stringValue(componentkey::name);
    oil->add_component(static_cast<short>(i), name.toUtf8().constData());
    // Record mole percent becomes a mole fraction: 25 gives 0.25.
    oil->composition(static_cast<short>(i), read(componentkey::mole) * 0.01);
    // An unnamed component is still written and added; only a note is written. The slope note only
    // concerns Peng-Robinson models, whose slope in use for this component is below 0.
    if (name.isEmpty())
        mNotes.write(formatLocaleString("Component %d has no name: its data are not read\n", i));
    else if (dynamic_cast<const Peng*>(liquidPhase.get()) && liquidPhase->slopeInUse()[std::size_t(i)] < 0)
        mNotes.write(formatLocaleString("Slope %f of component %d (%@) below 0 (omega = %lf)\n",
                                        liquidPhase->slopeInUse()[std::size_t(i)], i, name, omega));
}

void CalculationInterface::finalize()
{
    // Only the alpha-beta type with an engine is validated; other types keep their load state.
    if (fluidType != FluidType::alphaBeta || !oil)
        return;
    // Fields the alert refuses never reach the model.
    if (const std::optional<QString> alert = modelFluidAlert(alpha, beta, CO2, N2, H2S)) {
        mNotes.write(QStringLiteral("Fluid not loaded: %1\n").arg(*alert));
        loaded = false;
        return;
    }
    // The model's answer decides loaded: false when the distribution gives negative or undefined
    // mole fractions.
    loaded = static_cast<Oil1&>(*oil).setDistributionParameters(alpha, beta, CO2, N2, H2S);
    if (!loaded)
        mNotes.write(formatLocaleString("Fluid not loaded: alpha %g and beta %g with these gas contents give "
                     "negative or undefined mole fractions.\n",
                     alpha, beta));
}

// ---- Accessors ----------------------------------------------------------------------------

int CalculationInterface::getNumberOfComponents() const
{
    // Without an engine there are 0 components; without one, getIsoplethComposition gives
    // not-a-number for every index.
    return oil ? oil->componentCount() : 0;
}

double CalculationInterface::getIsoplethComposition(int i) const
{
    return oil ? entry(oil->feedComposition(), i) : kNaN;
}

// The C7+ part of the feed as the last stock-tank calculation found it.
double CalculationInterface::getC7plus() const { return oil ? C7plus : kNaN; }

QString liquidLiquidGasSentence(const std::optional<EnvelopePlace>& at)
{
    if (!at)
        return QObject::tr("Quorvel has detected liquid-liquid-gas phase equilibria.");
    // With a place, its temperature in °C and pressure in bar are printed to two decimals in the
    // reader's locale; without one, the sentence has no numbers.
    return formatLocaleString("Quorvel has detected liquid-liquid-gas phase equilibria: the bubble-point branch "
                              "stops at %.2lf °C and %.2lf bar.",
                              at->T.celsius(), at->P.bar());
}

Outcome<Envelope> CalculationInterface::calculateImmiscibilityLoop(const FluidRecord& record)
{
    Envelope envelope;
    // The tracer's result fills the EnvelopeTrace base of envelope, and the diagram comes back
    // through the pointer.
    static_cast<EnvelopeTrace&>(envelope) = EnvelopeTracer(*this).trace(record, &envelope.diagram);
    // A diagram wins even when the trace met liquid-liquid-gas; otherwise three phases, then no
    // loaded fluid (badInput), then nonconvergence are reported in that order.
    if (envelope.diagram)
        return envelope;
    if (envelope.metLiquidLiquidGas)
        return Refusal{RefusalCode::threePhases, liquidLiquidGasSentence(envelope.liquidLiquidGasAt)};
    if (!isEngineReady())
        return Refusal{RefusalCode::badInput,
                       QObject::tr("No fluid is loaded: the P-T phase envelope cannot be calculated.")};
    return Refusal{RefusalCode::notConverged, QObject::tr("The program failed to calculate the P-T phase envelope.")};
}

Outcome<Isochores> CalculationInterface::calculateIsochors(const std::shared_ptr<CPhaseDiagram>& diagram,
                                                           const InclusionRecord* inclusion, Temperature Th,
                                                           std::optional<Pressure> Ph, Homogenisation homog)
{
    // Everything is done by traceIsochores, which appends to the diagram's lists and writes its
    // notes through this interface.
    return traceIsochores(*this, diagram, inclusion, Th, Ph, homog);
}

} // namespace quorvel
