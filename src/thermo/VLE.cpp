/*
 * Coordinates a vapour-liquid equilibrium solve over two FluidPhase models that VLE keeps only by
 * address. Callers size the problem with number_of_components, then name the components, set the
 * feed composition, and choose a problem type with its specified values. calculateVLE copies the
 * specified conditions into the estimates and the estimates into the current state, then
 * dispatches on the problem type. Current, estimated and saved states are kept side by side: save
 * and restore copy between current and saved, while describe and describeLiquid push the current
 * state into the models before asking them for properties.
 */
#include "thermo/VLE.h"

#include "thermo/FluidPhase.h"


namespace quorvel {

namespace {

// The setters take the vapour molar volume as 100 times the liquid's.
constexpr double setter_volume_ratio = 100;

}  // namespace

// Converts a vapour volume fraction into a mole fraction, given the vapour-to-liquid molar volume
// ratio r, as fv/((1 - fv)·r + fv); for example, fv = 0.5 and r = 100 give 0.5/50.5 ≈ 0.0099.
double VLE::molarFractionOfVolumetric(double fv, double volume_ratio)
{
    return fv / ((1 - fv) * volume_ratio + fv);
}

VLE::VLE()
{
    // Every constructor starts from the cleared state before any models are attached.
    VLE::reset_to_zero();
}

VLE::VLE(FluidPhase& a, FluidPhase& b)
{
    VLE::reset_to_zero();
    set_thermodynamic_models(a, b);
}

VLE::VLE(FluidPhase* a, FluidPhase* b)
{
    VLE::reset_to_zero();
    set_thermodynamic_models(a, b);
}

// Defaulted, because the phase models are only referenced and nothing is released.
VLE::~VLE() = default;

void VLE::set_thermodynamic_models(FluidPhase& a, FluidPhase& b)
{
    constexpr phase_kind liquid_kind = phase_kind::liquid;
    constexpr phase_kind vapour_kind = phase_kind::vapour;
    // Argument order does not matter for one liquid and one vapour. Two liquids put the first in
    // liquid and the second in the vapour slot, with liquid_liquid set; any other pairing leaves
    // both models and the flag unchanged.
    if (a.phase_type == liquid_kind && b.phase_type == vapour_kind) {
        liquid = &a;
        vapour = &b;
        liquid_liquid = false;
    } else if (a.phase_type == vapour_kind && b.phase_type == liquid_kind) {
        liquid = &b;
        vapour = &a;
        liquid_liquid = false;
    } else if (a.phase_type == liquid_kind && b.phase_type == liquid_kind) {
        liquid = &a;
        vapour = &b;
        liquid_liquid = true;
    }
}

void VLE::set_thermodynamic_models(FluidPhase* a, FluidPhase* b)
{
    // A null in either argument leaves the models as they were.
    if (a && b)
        set_thermodynamic_models(*a, *b);
}

void VLE::reset_to_zero()
{
    liquid = nullptr;
    vapour = nullptr;
    component_name.clear();
    feed_moles.clear();
    feed_composition.clear();
    current.liquid_composition.clear();
    current.vapour_composition.clear();
    estimated_liquid_composition.clear();
    estimated_vapour_composition.clear();
    saved.liquid_composition.clear();
    saved.vapour_composition.clear();
    component_count = 0;
    // A total of 1 makes composition() store moles equal to the mole fractions.
    total_feed_moles = 1;
    current.vapour_moles = current.liquid_moles = molar_vaporization_ratio = 0;
    current.temperature = current.pressure = current_volume = 0;
    estimated_temperature = estimated_pressure = 0;
    saved.temperature = saved.pressure = 0;
    specified_vapour_moles = specified_liquid_moles = 0;
    specified_temperature = specified_pressure = specified_volume = specified_volumetric_ratio = 0;
    liquid_liquid = false;
    step_counter = 0;
    type_of_problem = problem_type::none;
    initialization_flag = initialization::from_estimates;
    failure_code = equilibrium_failure::none;
}

void VLE::read_component_data(short, const char*) {}
void VLE::calculate_with_fixed_P_and_T() {}
void VLE::calculate_with_fixed_T_and_Fv() {}
void VLE::calculate_with_fixed_P_and_Fv() {}
void VLE::estimate_next_state() {}

// Reassigns every per-component array to n zeros, discarding earlier names and compositions, and
// forwards n to any model present. It must therefore come before add_component and the composition
// setters.
void VLE::number_of_components(short n)
{
    component_count = n;
    const std::size_t size = n > 0 ? std::size_t(n) : 0;
    component_name.assign(size, std::string());
    for (auto* array : {&feed_moles, &feed_composition, &current.liquid_composition, &current.vapour_composition,
                        &estimated_liquid_composition, &estimated_vapour_composition,
                        &saved.liquid_composition, &saved.vapour_composition})
        array->assign(size, 0.0);
    if (liquid)
        liquid->number_of_components(n);
    if (vapour)
        vapour->number_of_components(n);
}

void VLE::add_component(short i, const char* name)
{
    // Indices outside the sized arrays are ignored.
    if (!isComponent(i))
        return;
    // Without a name no data can be read: the component keeps no vapour-pressure
    // correlation, so every solve from ideal-mixture start values fails.
    if (!name || !*name)
        return;
    component_name[i] = name;
    // The phases receive the stored string, not the caller's pointer.
    if (liquid)
        liquid->add_component(i, component_name[i]);
    if (vapour)
        vapour->add_component(i, component_name[i]);
    read_component_data(i, name);
}

void VLE::composition(short i, double z)
{
    if (!isComponent(i))
        return;
    feed_composition[i] = z;
    // Feed moles scale with total_feed_moles; at its reset value of 1, z = 0.3 gives 0.3 moles.
    feed_moles[i] = total_feed_moles * z;
}

void VLE::xcomposition(short i, double x)
{
    if (!isComponent(i))
        return;
    // Writes one start value into current, estimated and saved alike, so a later
    // takeEstimatedState or restore keeps it.
    current.liquid_composition[i] = estimated_liquid_composition[i] = saved.liquid_composition[i] = x;
}

void VLE::ycomposition(short i, double y)
{
    if (!isComponent(i))
        return;
    current.vapour_composition[i] = estimated_vapour_composition[i] = saved.vapour_composition[i] = y;
}

void VLE::set_type_of_problem(problem_type t)
{
    type_of_problem = t;
}

void VLE::set_initialization_flag(initialization flag)
{
    initialization_flag = flag;
}

void VLE::set_the_temperature(Temperature T)
{
    specified_temperature = T.kelvin();
}

void VLE::set_the_pressure(Pressure P)
{
    specified_pressure = P.pascal();
}

void VLE::set_the_volume(double v)
{
    specified_volume = v;
}

void VLE::set_the_vaporization_ratio(double f)
{
    // Only records the specified amounts; the current amounts change when a fixed-Fv solve is
    // initialised.
    specified_vapour_moles = total_feed_moles * f;
    specified_liquid_moles = total_feed_moles * (1 - f);
}

void VLE::set_the_vaporization_ratio1(double fv)
{
    // Unlike the plain setter, this one also moves the current amounts at once, after converting
    // the volume fraction at a ratio of 100; fv = 0.5 puts about 0.0099 of the feed in the vapour.
    specified_volumetric_ratio = fv;
    volumetric_vaporization_ratio = fv;
    molar_vaporization_ratio = molarFractionOfVolumetric(fv, setter_volume_ratio);
    current.vapour_moles = total_feed_moles * molar_vaporization_ratio;
    current.liquid_moles = total_feed_moles * (1 - molar_vaporization_ratio);
}

void VLE::temperature(Temperature start)
{
    const double T = start.kelvin();
    // The start temperature becomes the current, estimated and saved value, and reaches any model
    // present.
    saved.temperature = estimated_temperature = current.temperature = T;
    if (liquid)
        liquid->temperature(T);
    if (vapour)
        vapour->temperature(T);
}

void VLE::pressure(Pressure P)
{
    saved.pressure = estimated_pressure = current.pressure = P.pascal();
    if (liquid)
        liquid->pressure(P);
    if (vapour)
        vapour->pressure(P);
}

void VLE::vaporization_ratio(double f)
{
    // For example, f = 0.25 with one feed mole gives 0.25 mol of vapour and 0.75 mol of liquid,
    // and both amounts are passed to the models.
    molar_vaporization_ratio = f;
    current.vapour_moles = total_feed_moles * f;
    current.liquid_moles = total_feed_moles * (1 - f);
    if (vapour)
        vapour->total_number_of_moles(current.vapour_moles);
    if (liquid)
        liquid->total_number_of_moles(current.liquid_moles);
}

void VLE::vaporization_ratio1(double fv)
{
    volumetric_vaporization_ratio = fv;
    vaporization_ratio(molarFractionOfVolumetric(fv, setter_volume_ratio));
}

void VLE::apply_conditions()
{
    // Both models must exist, since each phase is updated in turn.
    if (!hasPhaseModels())
        return;
    applyConditionsTo(*liquid, current.liquid_moles, current.liquid_composition);
    applyConditionsTo(*vapour, current.vapour_moles, current.vapour_composition);
}

void VLE::applyConditionsTo(FluidPhase& phase, double moles, const std::vector<double>& composition)
{
    // Sets temperature and pressure first, then the amount and composition.
    phase.temperature(current.temperature);
    phase.pressure(throughBar(current.pressure));
    phase.total_number_of_moles(moles);
    phase.composition(composition);
}

void VLE::takeSpecifiedPhaseAmounts()
{
    // Copies the specified vapour amount into the current state, and tells the models only when
    // both exist.
    current.vapour_moles = specified_vapour_moles;
    specified_liquid_moles = total_feed_moles * (1 - specified_vapour_moles);
    current.liquid_moles = specified_liquid_moles;
    if (!hasPhaseModels())
        return;
    liquid->total_number_of_moles(current.liquid_moles);
    vapour->total_number_of_moles(current.vapour_moles);
}

bool VLE::takeSpecifiedConditions()
{
    // Copies into the estimates only what the problem type fixes (both T and P, T alone, or P
    // alone) and keeps the other estimate. An unrecognised type returns false.
    switch (type_of_problem) {
    case problem_type::fixed_T_and_P:
    case problem_type::fixed_P_and_T:
        estimated_temperature = specified_temperature;
        estimated_pressure = specified_pressure;
        return true;
    case problem_type::fixed_T_and_Fv:
    case problem_type::fixed_Fv_and_T:
    case problem_type::fixed_T_and_v:
    case problem_type::fixed_T_and_volumetric_Fv:
    case problem_type::fixed_v_and_T:
    case problem_type::fixed_volumetric_Fv_and_T:
        estimated_temperature = specified_temperature;
        return true;
    case problem_type::fixed_P_and_Fv:
    case problem_type::fixed_Fv_and_P:
    case problem_type::fixed_P_and_v:
    case problem_type::fixed_P_and_volumetric_Fv:
    case problem_type::fixed_v_and_P:
    case problem_type::fixed_volumetric_Fv_and_P:
        estimated_pressure = specified_pressure;
        return true;
    default:
        return false;
    }
}

bool VLE::fixesVapourFraction() const
{
    using enum problem_type;
    // Only the four molar-fraction types count here, so volume and volumetric-fraction types leave
    // the phase amounts alone during initialisation.
    return type_of_problem == fixed_T_and_Fv || type_of_problem == fixed_Fv_and_T
           || type_of_problem == fixed_P_and_Fv || type_of_problem == fixed_Fv_and_P;
}

void VLE::takeEstimatedState()
{
    // Overwrites the current state with the estimates, so start values from xcomposition and
    // ycomposition carry through.
    current.temperature = estimated_temperature;
    current.pressure = estimated_pressure;
    current.liquid_composition = estimated_liquid_composition;
    current.vapour_composition = estimated_vapour_composition;
}

void VLE::initialize()
{
    // For an unrecognised problem type, the current state is left untouched.
    if (!takeSpecifiedConditions())
        return;
    if (fixesVapourFraction())
        takeSpecifiedPhaseAmounts();
    takeEstimatedState();
}

void VLE::calculateVLE()
{
    initialize();
    // Only the three T/P/Fv pairs are solved; volume and volumetric types are initialised and then
    // return here without estimate_next_state.
    switch (type_of_problem) {
    case problem_type::fixed_T_and_P:
    case problem_type::fixed_P_and_T:
        calculate_with_fixed_P_and_T();
        break;
    case problem_type::fixed_T_and_Fv:
    case problem_type::fixed_Fv_and_T:
        calculate_with_fixed_T_and_Fv();
        break;
    case problem_type::fixed_P_and_Fv:
    case problem_type::fixed_Fv_and_P:
        calculate_with_fixed_P_and_Fv();
        break;
    default:
        return;
    }
    estimate_next_state();
}

void VLE::save()
{
    // Copies the whole current state, compositions included.
    saved = current;
}

void VLE::restore()
{
    current = saved;
    // Re-describes the phases so the models match the restored state rather than whatever was last
    // applied.
    describe();
}

PhaseVolumes VLE::phaseVolumes() const
{
    // Returns empty values when either model is missing.
    if (!hasPhaseModels())
        return {};
    return {{liquid->molarVolume(), liquid->phaseDensity()},
            {vapour->molarVolume(), vapour->phaseDensity()},
            volumetric_vaporization_ratio};
}

SolveResult VLE::solveResult() const
{
    // A recorded failure takes precedence over any current values.
    if (failure_code != equilibrium_failure::none)
        return failure_code;
    return currentSolution();
}

Solution VLE::currentSolution() const
{
    return {current, phaseVolumes()};
}

void VLE::describe()
{
    if (!hasPhaseModels())
        return;
    // Applies conditions to both phases before either is described, then describes the vapour
    // first.
    apply_conditions();
    vapour->describe();
    liquid->describe();
}

void VLE::describeLiquid()
{
    if (!hasPhaseModels())
        return;
    // Updates and describes only the liquid model; the vapour model keeps its previous conditions.
    applyConditionsTo(*liquid, current.liquid_moles, current.liquid_composition);
    liquid->describe();
}

}  // namespace quorvel
