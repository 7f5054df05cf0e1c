/*
 * Estimates a vapour-liquid split of the feed by Raoult's law, K_i = Psat_i(T) / P, using one
 * vapour-pressure correlation per component. calculateVLE picks a solve by problem type. At fixed
 * T and P, sum(x_i - y_i) is solved for the vapour fraction with K fixed. At a fixed vapour
 * fraction, the same sum is solved for P or T, and each evaluation recomputes k_value before
 * calling splitAt. Because splitAt writes current's liquid and vapour compositions, the solver's
 * last evaluation leaves its split in current.
 */
#include "thermo/IdealMixture.h"

#include "thermo/PsatCorr.h"

#include <algorithm>

namespace quorvel {

namespace {

// Cap on the iterations of each single Muller solve.
constexpr int maximum_iterations = 50;
// Number of brackets searchBetween tries, widening the bracket after each one.
constexpr int bracket_attempts = 10;

// The ideal-mixture estimate takes the vapour molar volume as 10 times the liquid's.
constexpr double estimate_volume_ratio = 10;

}  // namespace

IdealMixture::IdealMixture()
{
    IdealMixture::reset_to_zero();
}

IdealMixture::IdealMixture(FluidPhase& a, FluidPhase& b)
    : VLE(a, b)
{
    IdealMixture::reset_to_zero();
}

IdealMixture::~IdealMixture() = default;

void IdealMixture::reset_to_zero()
{
    psat_correlation.clear();
    // Replaces the solver with a default one, dropping the equation and settings given to it
    // earlier.
    solver = Muller();
}

void IdealMixture::number_of_components(short n)
{
    VLE::number_of_components(n);
    // A negative n leaves every per-component array empty.
    const std::size_t size = n > 0 ? std::size_t(n) : 0;
    // Clearing before resizing destroys every correlation held so far, instead of keeping those
    // below the new size.
    psat_correlation.clear();
    psat_correlation.resize(size);
    // Zeroes the saturation properties too, so setSatProp has to be called after
    // number_of_components.
    for (auto* array : {&k_value, &boiling_temperature, &critical_temperature, &critical_pressure})
        array->assign(size, 0.0);
}

void IdealMixture::setSatProp(short i, double Tc, double Pc, double Tb)
{
    critical_temperature[i] = Tc;
    critical_pressure[i] = Pc;
    boiling_temperature[i] = Tb;
}

void IdealMixture::setPsatCorrelation(short i, std::unique_ptr<PsatCorr> correlation)
{
    psat_correlation[i] = std::move(correlation);
}

double IdealMixture::Psat(short i, double T) const
{
    return psat_correlation[i] ? psat_correlation[i]->Psat(T) : 0;
}

double IdealMixture::Tsat(short i, double P) const
{
    return psat_correlation[i] ? psat_correlation[i]->Tsat(P) : 0;
}

double IdealMixture::splitAt(double f)
{
    const int n = component_count;
    const double* __restrict K = k_value.data();
    const double* __restrict z = feed_composition.data();
    double* __restrict x = current.liquid_composition.data();
    double* __restrict y = current.vapour_composition.data();
    for (int i = 0; i < n; ++i) {
        // With K fixed, x_i = z_i / (1 - f + K_i f). For example, z = 0.5, K = 2 and f = 0.5 give
        // x = 0.5 / 1.5 = 0.333 and y = 0.667. At f = 0, x equals z.
        x[i] = z[i] / (1 - f + K[i] * f);
        y[i] = K[i] * x[i];
    }
    double sum = 0;  // in the order of the components
    for (int i = 0; i < n; ++i)
        sum += x[i] - y[i];
    return sum;
}

double IdealMixture::equation1(double f, void*)
{
    return splitAt(f);
}

double IdealMixture::equation2(double P, void*)
{
    // T stays at the specified value while P varies, so each trial pressure gets fresh K values.
    for (short i = 0; i < component_count; ++i)
        k_value[i] = Psat(i, specified_temperature) / P;
    return splitAt(specified_vapour_moles);
}

double IdealMixture::equation3(double T, void*)
{
    for (short i = 0; i < component_count; ++i)
        k_value[i] = Psat(i, T) / specified_pressure;
    return splitAt(specified_vapour_moles);
}

bool IdealMixture::hasAllCorrelations() const
{
    return std::all_of(psat_correlation.begin(), psat_correlation.end(),
                       [](const std::unique_ptr<PsatCorr>& correlation) { return correlation != nullptr; });
}

void IdealMixture::calculate_with_fixed_P_and_T()
{
    if (!hasAllCorrelations()) {
        failure_code = equilibrium_failure::solve_failed;
        return;
    }
    // The solver calls equation1 on this object through the member-function pointer.
    solver._setEquationToSolve(this, static_cast<EquationFunction>(&IdealMixture::equation1));
    for (short i = 0; i < component_count; ++i)
        k_value[i] = Psat(i, specified_temperature) / specified_pressure;
    solver.set_epsilon(1e-3);
    solver.set_maximum_number_of_iterations(maximum_iterations);

    // Tries the full vapour-fraction range first, then [0, 0.1] if that fails.
    solver.set_initial_values(0, 1);
    double root = solver.solve();
    if (!solver.good()) {
        solver.set_initial_values(0, 0.1);
        root = solver.solve();
        if (!solver.good())
            failure_code = equilibrium_failure::solve_failed;
    }
    // The moles are written from the last root either way. For example, 2 mol of feed and root
    // 0.25 give 0.5 mol vapour, 1.5 mol liquid and a ratio of 0.25.
    current.vapour_moles = total_feed_moles * root;
    current.liquid_moles = total_feed_moles - current.vapour_moles;
    molar_vaporization_ratio = current.vapour_moles / total_feed_moles;
}

double IdealMixture::searchBetween(EquationFunction equation, double epsilon, double low, double high)
{
    solver._setEquationToSolve(this, equation);
    solver.set_epsilon(epsilon);
    solver.set_maximum_number_of_iterations(maximum_iterations);
    double root = 0;
    for (int attempt = 0; attempt < bracket_attempts; ++attempt) {
        // Resetting on every attempt means a later success clears an earlier failure. If all 10
        // attempts fail, the code stays solve_failed and the last root is returned.
        failure_code = equilibrium_failure::none;
        solver.set_initial_values(low, high);
        root = solver.solve();
        // After k failures the bracket is low 0.9^k to high 1.1^k. For example, 1e5..2e5 becomes
        // 9e4..2.2e5.
        low *= 0.9;
        high *= 1.1;
        if (solver.good())
            break;
        failure_code = equilibrium_failure::solve_failed;
    }
    return root;
}

void IdealMixture::calculate_with_fixed_T_and_Fv()
{
    if (!hasAllCorrelations()) {
        failure_code = equilibrium_failure::solve_failed;
        return;
    }
    // Starting from 1e10 and 0, the first component sets both ends. Pressures at or below 1e-50
    // never lower low.
    double low = 1e10;
    double high = 0;
    for (short i = 0; i < component_count; ++i) {
        const double p = Psat(i, specified_temperature);
        if (p < low && p > 1e-50)
            low = p;
        if (p > high)
            high = p;
    }
    // For an ideal mixture, the pressure at any vapour fraction lies between the smallest and the
    // largest Psat.
    current.pressure = searchBetween(static_cast<EquationFunction>(&IdealMixture::equation2), 1e-6, low, high);
}

void IdealMixture::calculate_with_fixed_P_and_Fv()
{
    if (!hasAllCorrelations()) {
        failure_code = equilibrium_failure::solve_failed;
        return;
    }
    double low = 1e10;
    double high = 0;
    for (short i = 0; i < component_count; ++i) {
        const double t = Tsat(i, specified_pressure);
        if (t < low)
            low = t;
        if (t > high)
            high = t;
    }
    current.temperature = searchBetween(static_cast<EquationFunction>(&IdealMixture::equation3), 1e-3, low, high);
}

void IdealMixture::calculateVLE()
{
    // Initialization runs before every problem type is dispatched.
    VLE::initialize();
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
    case problem_type::fixed_T_and_volumetric_Fv:
    case problem_type::fixed_volumetric_Fv_and_T:
        // Converts the volumetric vapour fraction to a molar one, taking the vapour volume as 10
        // times the liquid's.
        specified_vapour_moles = molarFractionOfVolumetric(specified_volumetric_ratio, estimate_volume_ratio);
        calculate_with_fixed_T_and_Fv();
        break;
    case problem_type::fixed_P_and_volumetric_Fv:
    case problem_type::fixed_volumetric_Fv_and_P:
        specified_vapour_moles = molarFractionOfVolumetric(specified_volumetric_ratio, estimate_volume_ratio);
        calculate_with_fixed_P_and_Fv();
        break;
    case problem_type::fixed_T_and_v:
    case problem_type::fixed_P_and_v:
    case problem_type::fixed_v_and_T:
    case problem_type::fixed_v_and_P:
        // Volume-specified problems get no estimate here, yet estimate_next_state still runs.
        break;
    default:
        // Unknown problem types return without calling estimate_next_state.
        return;
    }
    estimate_next_state();
}

}  // namespace quorvel
