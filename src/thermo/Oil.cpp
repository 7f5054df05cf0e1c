/*
 * Holds the per-component data of a petroleum fluid next to its equilibrium solver and exposes the
 * solver's entry points as single calls. number_of_components sizes every per-component vector,
 * add_component then fixes each component's place in the liquid-density correlations from its
 * name, and setComponentConstants writes the constants into the fluid and both phase models. The
 * solve and curve-stepping methods set a specification and a start flag before calculateVLE. The
 * saturation and envelope-start methods each build a fresh SaturationSearch or EnvelopeStarts over
 * this object and hand the call on.
 */
#include "thermo/Oil.h"

#include "thermo/ClaCubic0.h"
#include "thermo/EnvelopeStarts.h"
#include "thermo/OilParts.h"
#include "thermo/SaturationSearch.h"

#include <algorithm>
#include <iterator>
#include <typeinfo>

namespace quorvel {

using namespace oil_parts;

Oil::Oil(FluidPhase& liquidModel, FluidPhase& vapourModel) : Quenta(liquidModel, vapourModel) {}

Oil::~Oil() = default;

namespace {

// Components that are not part of the C7+ fraction.
constexpr const char* kLightNames[] = {"C1", "CH4", "C2", "C3", "iC4", "nC4", "C4",
                                       "iC5", "nC5", "C5", "C6", "CO2", "H2S", "N2"};

// "CH4" is taken as C1, iC4 and nC4 share the C4 mass, iC5 and nC5 share the C5 mass, and CO2, H2S
// and N2 stay out of the correlation. Every other name, "C4" and "C5" included, goes to
// kStandingKatzHeavy, the C7+ mass.
signed char standingKatzSlot(const std::string& name)
{
    static constexpr std::pair<const char*, signed char> kLight[] = {
        {"C1", 0},  {"CH4", 0}, {"C2", 1},  {"C3", 2}, {"iC4", 3},
        {"nC4", 3}, {"iC5", 4}, {"nC5", 4}, {"C6", 5}, {"CO2", kStandingKatzNone},
        {"H2S", kStandingKatzNone}, {"N2", kStandingKatzNone}};
    for (const auto& [lightName, slot] : kLight)
        if (name == lightName)
            return slot;
    return kStandingKatzHeavy;
}

// A component is in C7+ when its name is none of kLightNames, so an empty or unknown name counts
// as C7+.
bool inC7plus(const std::string& name)
{
    return std::none_of(std::begin(kLightNames), std::end(kLightNames),
                        [&](const char* lightName) { return name == lightName; });
}

} // namespace

void Oil::read_component_data(short, const char*) {}

void Oil::number_of_components(short n)
{
    Quenta::number_of_components(n);
    // The fluid's two phase models of one equation of state work out and keep one set of pair
    // parameters: a flash asks both for them at the same temperature.
    auto* liquidModel = dynamic_cast<ClaCubic0*>(liquid);
    auto* vapourModel = dynamic_cast<ClaCubic0*>(vapour);
    // Parameters are shared only between two distinct phase objects of the same dynamic ClaCubic0
    // type; a single object serving both phases, or models of different types, keep their own.
    if (liquidModel && vapourModel && liquidModel != vapourModel && typeid(*liquidModel) == typeid(*vapourModel))
        vapourModel->shareParametersWith(*liquidModel);
    // Every per-component vector is reset to n zeros, so the constants of an earlier fluid do not
    // survive a change of size; setComponentConstants has to write them again.
    specific_gravity.assign(n, 0.0);
    carbon_number.assign(n, 0);
    correlation.assign(n, CorrelationCode::jianzhong0);
    critical_volume_cm3.assign(n, 0.0);
    acentric_factor.assign(n, 0.0);
    component_molar_weight.assign(n, 0.0);
    // Until add_component names a component, its slot is the Standing-Katz heavy slot, the rows
    // alaniKennedyRows gives for an empty name and, by inC7plus(""), a place in C7+.
    density_correlation_slot.assign(n, {kStandingKatzHeavy, alaniKennedyRows(""), inC7plus("")});
    // The working states and their saved copies both get zeroed compositions of length n; their
    // pressures are left as they were.
    for (WorkingStates* states : {&working_states, &saved_working_states})
        for (auto* v : {&states->homogenization_liquid_composition, &states->homogenization_vapour_composition,
                        &states->inclusion_liquid_composition, &states->inclusion_vapour_composition})
            v->assign(n, 0.0);
}

int Oil::methaneIndex() const { return -1; }

double Oil::getCH4() const
{
    const int methane = methaneIndex();
    return methane >= 0 ? feed_composition[methane] : 0;
}

void Oil::setCarbonIndex(int i, int speciesIdentifier) { carbon_number[i] = speciesIdentifier; }

void Oil::setModelFluidType(FluidType type) { model_fluid_type = type; }

void Oil::add_component(short i, const char* name)
{
    Quenta::add_component(i, name);
    // The slot is set only for an index that isComponent accepts, from the name as
    // Quenta::add_component stored it in component_name.
    if (isComponent(i))
        density_correlation_slot[i] = {standingKatzSlot(component_name[i]),
                                       alaniKennedyRows(component_name[i].c_str()), inC7plus(component_name[i])};
}

void Oil::setComponentConstants(short i, const ComponentConstants& c, ClaCubic0& liquidModel,
                                ClaCubic0& vapourModel)
{
    setCarbonIndex(i, c.carbon_number);
    // Both phase models get the same constants. Pc goes in as given, in Pa, and Vc is converted
    // from cm3/mol to m3/mol, while the fluid's own critical_volume_cm3 keeps cm3/mol. Without a
    // slope, setGivenSlope is not called at all.
    for (ClaCubic0* phase : {&liquidModel, &vapourModel}) {
        phase->setCriticalTemperature(i, c.Tc);
        phase->setCriticalPressure(i, c.Pc);
        phase->setAcentricFactor(i, c.omega);
        if (c.slope) {
            phase->setGivenSlope(i, *c.slope);
        }
        phase->setMolarWeight(i, c.mw);
        phase->setCriticalVolume(i, c.Vc * units::kCubicMetrePerCm3);
    }
    critical_temperature[i] = c.Tc;
    critical_pressure[i] = c.Pc;
    acentric_factor[i] = c.omega;
    component_molar_weight[i] = c.mw;
    critical_volume_cm3[i] = c.Vc;
    specific_gravity[i] = c.SG;
    boiling_temperature[i] = c.Tb;
    correlation[i] = c.correlation;
}

SolveResult Oil::solve(const FixedPair& state, Start start)
{
    specify(state);
    // new_curve and from_estimates both start from the estimated state; only new_curve also
    // restarts the curve, and only from_ideal_mixture selects the ideal-mixture initialization.
    if (start == Start::new_curve)
        startNewCurve();
    set_initialization_flag(start == Start::from_ideal_mixture ? initialization::from_ideal_mixture
                                                               : initialization::from_estimates);
    calculateVLE();
    return solveResult();
}

void Oil::takeStartState(Temperature T, Pressure P, const std::vector<double>& x, const std::vector<double>& y)
{
    // This overload converts T and P to K and Pa; the other overload copies an EquilibriumState's
    // numbers unconverted, since they are already in those units.
    estimated_temperature = T.kelvin();
    estimated_pressure = P.pascal();
    estimated_liquid_composition = x;
    estimated_vapour_composition = y;
}

void Oil::takeStartState(const EquilibriumState& state)
{
    estimated_temperature = state.temperature;
    estimated_pressure = state.pressure;
    estimated_liquid_composition = state.liquid_composition;
    estimated_vapour_composition = state.vapour_composition;
}

SolveResult Oil::stepAlongIsopleth(double factor, double dT, double dP)
{
    set_initialization_flag(initialization::from_estimates);
    // A failed prediction makes the solve fail without solving.
    (void)estimateNextIsoplethPoint(factor, dT, dP);
    calculateVLE();
    return solveResult();
}

void Oil::startIsopleth(double vapourFraction)
{
    // The new curve begins at the current specified_temperature with the given vapour fraction;
    // nothing is solved here, and the next stepAlongIsopleth does the solving.
    startNewCurve();
    specify(FixedPair::temperatureAndVapourFraction(Temperature::fromKelvin(specified_temperature), vapourFraction));
    set_initialization_flag(initialization::from_estimates);
}

void Oil::followIsochore(double v)
{
    set_initialization_flag(initialization::from_estimates);
    // As in startIsopleth, only the start flag and the specification are set here, at the current
    // specified temperature; no solve is run.
    specify(FixedPair::temperatureAndMolarVolume(Temperature::fromKelvin(specified_temperature), v));
}

std::optional<SolveResult> Oil::stepAlongIsochore(double factor, double dT)
{
    // When the predictor reports anything but Prediction::made, calculateVLE is not run and no
    // result is given.
    if (estimateNextIsochorPoint(factor, dT) != Prediction::made)
        return std::nullopt;
    calculateVLE();
    return solveResult();
}

void Oil::setFeed(const std::vector<double>& z)
{
    // z must hold at least component_count values in the component order; each one is written
    // through composition.
    for (short i = 0; i < component_count; ++i)
        composition(i, z[i]);
}

// ---- Saturation points and the first envelope points ------------------------------------

SaturationSearch Oil::saturationSearch()
{
    // The search is built afresh on every call and keeps this fluid through the captured pointer,
    // so it must not outlive it; its trial flashes go through this fluid's flash.
    return {*this, feed_stability, [this](Temperature T, Pressure P) { return flash(T, P); }};
}

EnvelopeStarts Oil::envelopeStarts() { return EnvelopeStarts(*this); }

Oil::SaturationPoint Oil::saturationPoint(Temperature T, SaturationKind kind, DewChoice choice)
{
    return saturationSearch().saturationPoint(T, kind, choice);
}

std::optional<Solution> Oil::saturationWithin(Temperature T, SaturationKind kind, Pressure from, Pressure other,
                                              const std::vector<double>& incipient)
{
    return saturationSearch().saturationWithin(T, kind, from, other, incipient);
}

Solution Oil::refinedBubblePoint(const Solution& found) { return saturationSearch().refinedBubblePoint(found); }

std::optional<Pressure> Oil::threePhasePressureAbove(Temperature T, Pressure P)
{
    return saturationSearch().threePhasePressureAbove(T, P);
}

// The ladder's SolveResult is discarded here; bubblePoint runs the same search and returns it.
void Oil::calculateBubblePressure(Temperature T) { (void)SaturationSearch::bubblePointFromLadder(*this, T); }

SolveResult Oil::bubblePoint(Temperature T) { return SaturationSearch::bubblePointFromLadder(*this, T); }

Oil::FirstBubblePoint Oil::firstLiquidIsoplethPoint() { return envelopeStarts().firstLiquidIsoplethPoint(); }

SolveResult Oil::firstGasIsoplethPoint() { return envelopeStarts().firstGasIsoplethPoint(); }

Oil::FurtherDewPoint Oil::otherGasIsoplethPoint(DewSearch asked, Temperature T, Pressure P, const double* y)
{
    return envelopeStarts().otherGasIsoplethPoint(asked, T, P, y);
}

void Oil::searchGasIsoplethByFlash(Temperature T, Pressure P, const double* y)
{
    envelopeStarts().searchGasIsoplethByFlash(T, P, y);
}

Oil::FailedStep Oil::checkLLG() const { return EnvelopeStarts::failedStepMet(phaseModels(), methaneIndex()); }

} // namespace quorvel
