#include "thermo/Quenta.h"

#include "numeric/LinearSystem.h"
#include "numeric/VectorKernel.h"
#include "thermo/FluidPhase.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace quorvel {

namespace {

constexpr double maximum_temperature_step = 50;   // K
constexpr double maximum_pressure_step = 5e6;     // Pa
constexpr double maximum_fraction_step = 0.3;
// A feed nearly all one component leaves its phases little room to differ: where the other
// components make up less than this share, the distance that marks a trivial solution shrinks
// in proportion, down to the floor (a fraction of it).
constexpr double trivial_distance_full_share = 0.1;
constexpr double trivial_distance_floor = 0.01;
constexpr int pressure_variable = 1;              // U = [T, P, nL, nV, x_0.., y_0..]
constexpr int first_composition_variable = 4;

// A mole fraction inside the band the iteration accepts as it stands.
bool insideFractionBand(double v)
{
    return v > -1e-5 && v < 1.00001;
}

// A mole fraction moved back into (0, 1) when an iterate overshoots slightly.
double clampedFraction(double v)
{
    if (v <= -1e-5)
        return 1e-10;
    if (v >= 1.00001)
        return 0.999999999;
    return v;
}

// No value of v[0, n) is infinite or not a number, in a loop without a branch.
bool allFinite(const double* v, int n)
{
    bool finite = true;
    for (int i = 0; i < n; ++i)
        finite &= std::fabs(v[i]) <= std::numeric_limits<double>::max();
    return finite;
}

bool farOutside(double v)
{
    return v < -1.5 || v > 1.5;
}

bool amountOutOfRange(double n)
{
    return n < -1e-5 || n > 1.0001;
}

}  // namespace

Quenta::Quenta() = default;

Quenta::Quenta(FluidPhase& a, FluidPhase& b)
    : IdealMixture(a, b)
{
}

Quenta::~Quenta() = default;

void Quenta::number_of_components(short n)
{
    IdealMixture::number_of_components(n);
    variable_count = short(2 * n + 4);
    const int N = variable_count;
    ProgressCallback progress = newton.progressCallback();  // a new size keeps who is asked
    newton = Newton();
    newton.set_progress(std::move(progress));
    newton._setSysEquationToSolve(this, static_cast<SystemFunction>(&Quenta::calculate_vector_function), N);
    initial_variables = allocate(N);
    maximum_steps = allocate(N);
    derivatives = allocate(N);
    derivative_rhs = allocate(N);
    jacobian = Matrix();  // allocated by the first derivative calculation
    newton.set_maximum_residue(1e-3);
    newton.set_epsilon(1e-8);
    newton.set_relaxation_limit(1e-3);
    newton.set_linear_solver(
        [this](Matrix& J, std::span<double> b, std::span<double> x) { return solveNewtonStep(J, b, x); });
    newton.set_row_columns(sparseRowsOfTheJacobian());
    newton.set_direct_step(&fixed_state_step);
    keepCompositionsWithinBounds();
}

// The pattern fill_in_the_Jacobian_matrix writes: a material balance row holds nL, nV and
// its component's two mole fractions, the sum of the fractions' row the fractions, and the
// sum of the amounts' row the amounts; the fugacity and specification rows are dense.
std::vector<std::vector<int>> Quenta::sparseRowsOfTheJacobian() const
{
    const int n = component_count;
    std::vector<std::vector<int>> rows(variable_count);
    for (int i = 0; i < n; ++i)
        rows[i] = {2, 3, first_composition_variable + i, first_composition_variable + n + i};
    for (int j = first_composition_variable; j < first_composition_variable + 2 * n; ++j)
        rows[2 * n].push_back(j);
    rows[2 * n + 1] = {2, 3};
    return rows;
}

// Rows n + first .. n + first + Rows - 1 of J reduced into rows first.. of the reduced
// system. Each row sums three products over the components; several rows side by side keep
// their sums apart, so the additions of one row need not wait on one another.
template <int Rows>
QUORVEL_INLINE_KERNEL void Quenta::reduceRows(const Matrix& J, std::span<const double> b, int first)
{
    const int n = component_count;
    ReducedStep& r = reduced_step;
    const double* row[Rows];
    double* out[Rows];
    double nL[Rows], nV[Rows], rhs[Rows];
    for (int k = 0; k < Rows; ++k) {
        row[k] = J[n + first + k];
        out[k] = r.matrix[first + k];
        nL[k] = row[k][2];
        nV[k] = row[k][3];
        rhs[k] = b[n + first + k];
    }
    for (int i = 0; i < n; ++i) {
        // Locals: the stores into the reduced rows could alias the coefficients.
        const int eliminated = r.eliminated[i];
        const int kept = r.kept[i];
        const double kept_coefficient = r.kept_coefficient[i];
        const double liquid_coefficient = r.liquid_coefficient[i];
        const double vapour_coefficient = r.vapour_coefficient[i];
        const double balance_rhs = r.balance_rhs[i];
#pragma GCC unroll 4
        for (int k = 0; k < Rows; ++k) {
            const double factor = row[k][eliminated];
            out[k][4 + i] = row[k][kept] - factor * kept_coefficient;
            nL[k] -= factor * liquid_coefficient;
            nV[k] -= factor * vapour_coefficient;
            rhs[k] -= factor * balance_rhs;
        }
    }
    for (int k = 0; k < Rows; ++k) {
        out[k][0] = row[k][0];
        out[k][1] = row[k][1];
        out[k][2] = nL[k];
        out[k][3] = nV[k];
        r.rhs[first + k] = rhs[k];
    }
}

QUORVEL_VECTOR_KERNEL
LinearSystemOutcome Quenta::solveNewtonStep(Matrix& J, std::span<double> b, std::span<double> x)
{
    const int n = component_count;
    const int m = n + 4;  // T, P, nL, nV and one mole fraction per component
    ReducedStep& r = reduced_step;
    if (r.matrix.rows() != m) {
        r.matrix = Matrix(m, m);
        r.rhs.assign(m, 0.0);
        r.solution.assign(m, 0.0);
        r.eliminated.assign(n, 0);
        r.kept.assign(n, 0);
        for (auto* v : {&r.kept_coefficient, &r.liquid_coefficient, &r.vapour_coefficient, &r.balance_rhs})
            v->assign(n, 0.0);
    }
    // Material balance row i: J[i][2] dnL + J[i][3] dnV + J[i][x_i] dx_i + J[i][y_i] dy_i = b_i.
    for (int i = 0; i < n; ++i) {
        const int liquid = first_composition_variable + i;
        const int vapour = first_composition_variable + n + i;
        const double* balance = J[i];
        const bool drop_liquid = std::fabs(balance[liquid]) >= std::fabs(balance[vapour]);
        r.eliminated[i] = drop_liquid ? liquid : vapour;
        r.kept[i] = drop_liquid ? vapour : liquid;
        const double pivot = balance[r.eliminated[i]];
        if (pivot == 0) {
            r.whole = J;
            return solve_the_linear_system(r.whole, b, x, variable_count);
        }
        r.kept_coefficient[i] = balance[r.kept[i]] / pivot;
        r.liquid_coefficient[i] = balance[2] / pivot;
        r.vapour_coefficient[i] = balance[3] / pivot;
        r.balance_rhs[i] = b[i] / pivot;
    }
    // Every other row with the eliminated steps replaced: columns T, P, nL, nV, then the kept
    // mole fraction of each component.
    int k = 0;
    for (; k + 4 <= m; k += 4)
        reduceRows<4>(J, b, k);
    for (; k < m; ++k)
        reduceRows<1>(J, b, k);
    if (const LinearSystemOutcome outcome = solve_the_linear_system(r.matrix, r.rhs, r.solution, m);
        outcome != LinearSystemOutcome::solved)
        return outcome;
    std::copy_n(r.solution.begin(), 4, x.begin());
    for (int i = 0; i < n; ++i)
        x[r.kept[i]] = r.solution[4 + i];
    for (int i = 0; i < n; ++i)
        x[r.eliminated[i]] = r.balance_rhs[i] - r.kept_coefficient[i] * x[r.kept[i]]
                             - r.liquid_coefficient[i] * x[2] - r.vapour_coefficient[i] * x[3];
    std::copy_n(x.begin(), variable_count, b.begin());
    return LinearSystemOutcome::solved;
}

// A step that would take a mole fraction out of [0, 1] goes only part of the way to the
// bound. A heavy component's vapour fraction may be a few millionths at the solution and
// far less at the start: an unbounded step easily overshoots it below -1e-5, where the
// evaluation can only clamp it and the iteration stalls on a residual it no longer controls.
void Quenta::keepCompositionsWithinBounds()
{
    const int end = first_composition_variable + 2 * component_count;
    for (int i = first_composition_variable; i < end; ++i)
        newton.limit_variable(i, 0, 1);
}

Quenta::PressureBounds::PressureBounds(Quenta& quenta, double lower, double upper) : mQuenta(quenta)
{
    mQuenta.newton.limit_variable(pressure_variable, lower, upper);
}

Quenta::PressureBounds::~PressureBounds() { mQuenta.newton.release_variable(pressure_variable); }

void Quenta::set_type_of_problem(problem_type t)
{
    IdealMixture::set_type_of_problem(t);
    first_constraint.fill(0);
    second_constraint.fill(0);
    const int first = code_number(firstQuantity(t));
    const int second = code_number(secondQuantity(t));
    if (first >= 1 && first <= 5)
        first_constraint[first - 1] = 1;
    if (second >= 1 && second <= 5)
        second_constraint[second - 1] = 1;
    predictor.prediction_failed = false;
}

void Quenta::set_initialization_flag(initialization flag)
{
    IdealMixture::set_initialization_flag(flag);
    predictor.prediction_failed = false;
}

void Quenta::takeStartValuesFromEstimates()
{
    takeSpecifiedConditions();
    if (fixesVapourFraction())
        vaporization_ratio(specified_vapour_moles);
    takeEstimatedState();
}

void Quenta::initialize()
{
    failure_code = equilibrium_failure::none;
    if (initialization_flag == initialization::from_ideal_mixture)
        IdealMixture::calculateVLE();
    else if (initialization_flag == initialization::from_estimates)
        takeStartValuesFromEstimates();
    // any other flag continues from the current state

    searchMostVolatileComponent();

    const int n = component_count;
    initial_variables[0] = current.temperature;
    initial_variables[1] = current.pressure;
    initial_variables[2] = current.liquid_moles;
    initial_variables[3] = current.vapour_moles;
    std::copy_n(current.liquid_composition.begin(), n, initial_variables.begin() + 4);
    std::copy_n(current.vapour_composition.begin(), n, initial_variables.begin() + 4 + n);
    newton.set_initial_values(initial_variables);

    maximum_steps[0] = maximum_temperature_step;
    maximum_steps[1] = maximum_pressure_step;
    maximum_steps[2] = maximum_steps[3] = total_feed_moles / 2;
    std::fill(maximum_steps.begin() + 4, maximum_steps.end(), maximum_fraction_step);
    newton.set_dUmax(maximum_steps);
}

void Quenta::calculateVLE()
{
    if (predictor.prediction_failed || !hasPhaseModels() || component_count < 1) {
        predictor.prediction_failed = false;
        failure_code = equilibrium_failure::solve_failed;
        return;
    }
    initialize();
    if (failure_code != equilibrium_failure::none)
        return;  // the ideal-mixture estimate failed
    newton.solve();
    if (!newton.good() && failure_code == equilibrium_failure::none)
        failure_code = equilibrium_failure::solve_failed;
    estimate_next_state();
}

SolveResult Quenta::solveFromIdealMixture(const FixedPair& state)
{
    specify(state);
    set_initialization_flag(initialization::from_ideal_mixture);
    calculateVLE();
    return solveResult();
}

void Quenta::specify(const FixedPair& state)
{
    set_type_of_problem(state.problem());
    for (const Quantity quantity : {firstQuantity(state.problem()), secondQuantity(state.problem())}) {
        switch (quantity) {
        case temperature_quantity:
            set_the_temperature(state.temperature());
            break;
        case pressure_quantity:
            set_the_pressure(state.pressure());
            break;
        case vapour_amount_quantity:
            set_the_vaporization_ratio(state.vapourFraction());
            break;
        case molar_volume_quantity:
            set_the_volume(state.molarVolume());
            break;
        case volumetric_fraction_quantity:
            set_the_vaporization_ratio1(state.vapourFraction());
            break;
        default:
            break;
        }
    }
}

void Quenta::calculate_vector_function(std::span<const double> U, std::span<double> G, Matrix& J, bool& failed,
                                       Evaluation evaluation, void*)
{
    failed = false;
    fixed_state_step.forget();
    const int n = component_count;
    current.temperature = U[0];
    current.pressure = U[1];
    current.liquid_moles = U[2];
    current.vapour_moles = U[3];
    std::copy_n(U.begin() + 4, n, current.liquid_composition.begin());
    std::copy_n(U.begin() + 4 + n, n, current.vapour_composition.begin());

    if (the_calculated_vector_is_not_good()) {
        failed = true;
        return;
    }

    apply_conditions();
    vapour->describe();
    liquid->describe();

    const double vL = liquid->molarVolume();
    const double vV = vapour->molarVolume();
    current_volume = current.liquid_moles * vL + current.vapour_moles * vV;
    volumetric_vaporization_ratio = current.vapour_moles * vV / current_volume;

    G[2 * n] = equilibriumResiduals(G);
    G[2 * n + 1] = current.vapour_moles + current.liquid_moles - total_feed_moles;

    const std::array<double, 5> residuals = {
        current.temperature - specified_temperature,
        current.pressure - specified_pressure,
        current.vapour_moles - specified_vapour_moles,
        (current_volume - specified_volume) * total_feed_moles,
        volumetric_vaporization_ratio - specified_volumetric_ratio,
    };
    G[2 * n + 2] = G[2 * n + 3] = 0;
    for (int k = 0; k < 5; ++k) {
        G[2 * n + 2] += first_constraint[k] * residuals[k];
        G[2 * n + 3] += second_constraint[k] * residuals[k];
    }

    // A state outside the equation of state's domain is a failed evaluation.
    if (!allFinite(G.data(), variable_count)) {
        failed = true;
        return;
    }

    if (evaluation != Evaluation::residuals) {
        if (evaluation == Evaluation::with_step && fixedStateStepBuilt())
            return;
        fill_in_the_Jacobian_matrix(J);
        writeSpecificationRow(J, 2 * n + 2, first_constraint);
        writeSpecificationRow(J, 2 * n + 3, second_constraint);
    }
}

// The material balances into G[0, n) and the differences of the fugacities into G[n, 2n);
// returns the sum of x_i - y_i.
double Quenta::equilibriumResiduals(std::span<double> G) const
{
    const int n = component_count;
    const double nL = current.liquid_moles;
    const double nV = current.vapour_moles;
    const double* __restrict x = current.liquid_composition.data();
    const double* __restrict y = current.vapour_composition.data();
    const double* __restrict z = feed_moles.data();
    const double* __restrict fL = liquid->fugacities().data();
    const double* __restrict fV = vapour->fugacities().data();
    double* __restrict balance = G.data();
    double* __restrict fugacity = G.data() + n;
    for (int i = 0; i < n; ++i) {
        balance[i] = nL * x[i] + nV * y[i] - z[i];
        fugacity[i] = fV[i] - fL[i];
    }
    double difference_sum = 0;  // in the order of the components
    for (int i = 0; i < n; ++i)
        difference_sum += x[i] - y[i];
    return difference_sum;
}

// At fixed temperature and pressure the step is built as the reduced system directly.
bool Quenta::fixedStateStepBuilt()
{
    using Order = FixedStateStep::Order;
    switch (type_of_problem) {
    case problem_type::fixed_T_and_P:
        return fixed_state_step.build(*liquid, *vapour, Order::temperatureFirst);
    case problem_type::fixed_P_and_T:
        return fixed_state_step.build(*liquid, *vapour, Order::pressureFirst);
    default:
        return false;
    }
}

// Only the entries of the system's pattern are written, and the two specification rows
// cleared: every other entry is zero from the matrix's allocation and stays so, for nothing
// else writes into it (row scaling keeps zeros, and the steps are solved on copies).
QUORVEL_VECTOR_KERNEL
void Quenta::fill_in_the_Jacobian_matrix(Matrix& J)
{
    const int n = component_count;
    std::fill_n(J[2 * n + 2], 2 * std::size_t(variable_count), 0.0);
    const Matrix& liquid_f_dn = liquid->fugacityDn();
    const Matrix& vapour_f_dn = vapour->fugacityDn();
    for (int i = 0; i < n; ++i) {
        J[i][2] = liquid->moleFraction()[i];
        J[i][3] = vapour->moleFraction()[i];
        J[i][4 + i] = liquid->totalMoles();
        J[i][4 + n + i] = vapour->totalMoles();

        J[n + i][0] = vapour->fugacityDt()[i] - liquid->fugacityDt()[i];
        J[n + i][1] = vapour->fugacityDp()[i] - liquid->fugacityDp()[i];
        for (int j = 0; j < n; ++j) {
            J[n + i][4 + j] = -liquid_f_dn[i][j];
            J[n + i][4 + n + j] = vapour_f_dn[i][j];
        }

        J[2 * n][4 + i] = 1;
        J[2 * n][4 + n + i] = -1;
    }
    J[2 * n + 1][2] = 1;
    J[2 * n + 1][3] = 1;
}

void Quenta::writeSpecificationRow(Matrix& J, int row, const std::array<double, 5>& weights)
{
    const auto weight = [&weights](Quantity q) { return weights[code_number(q) - 1]; };
    J[row][0] = weight(temperature_quantity);
    J[row][1] = weight(pressure_quantity);
    J[row][3] = weight(vapour_amount_quantity);
    if (weight(molar_volume_quantity) != 0)
        writeMolarVolumeRow(J, row);
    if (weight(volumetric_fraction_quantity) != 0)
        writeVolumetricFractionRow(J, row);
}

// Derivatives of nL vL + nV vV.
void Quenta::writeMolarVolumeRow(Matrix& J, int row)
{
    const int n = component_count;
    const double nL = current.liquid_moles;
    const double nV = current.vapour_moles;
    J[row][0] = nV * vapour->dvDt() + nL * liquid->dvDt();
    J[row][1] = nV * vapour->dvDp() + nL * liquid->dvDp();
    J[row][2] = liquid->molarVolume();
    J[row][3] = vapour->molarVolume();
    for (int i = 0; i < n; ++i) {
        J[row][4 + i] = nL * liquid->partialMolarVolume()[i];
        J[row][4 + n + i] = nV * vapour->partialMolarVolume()[i];
    }
}

// Derivatives of nV vV / (nV vV + nL vL).
void Quenta::writeVolumetricFractionRow(Matrix& J, int row)
{
    const int n = component_count;
    const double nL = current.liquid_moles;
    const double nV = current.vapour_moles;
    const double vL = liquid->molarVolume();
    const double vV = vapour->molarVolume();
    const double W = nV * vV + nL * vL;
    const double W2 = W * W;
    const double vapour_volume = nV * vV;
    J[row][0] = (nV * vapour->dvDt() * W - vapour_volume * (nV * vapour->dvDt() + nL * liquid->dvDt())) / W2;
    J[row][1] = (nV * vapour->dvDp() * W - vapour_volume * (nV * vapour->dvDp() + nL * liquid->dvDp())) / W2;
    J[row][2] = -vapour_volume * vL / W2;
    J[row][3] = (vV * W - nV * vV * vV) / W2;
    for (int i = 0; i < n; ++i) {
        J[row][4 + i] = -vapour_volume * nL * liquid->partialMolarVolume()[i] / W2;
        const double vapour_partial = nV * vapour->partialMolarVolume()[i];
        J[row][4 + n + i] = (vapour_partial * W - vapour_partial * vapour_volume) / W2;
    }
}

bool Quenta::the_calculated_vector_is_not_good()
{
    if (!std::isfinite(current.temperature) || !std::isfinite(current.pressure)
        || !std::isfinite(current.liquid_moles) || !std::isfinite(current.vapour_moles))
        return true;
    // Fractions all inside the band are finite and stay as they are: one pass tells.
    if (!fractionsInsideBand() && !fractionsClamped())
        return true;

    if (current.temperature <= 0 || current.pressure <= 0)
        return true;
    if (amountOutOfRange(current.vapour_moles) || amountOutOfRange(current.liquid_moles))
        return true;

    // A model put in another role (set_the_phase_as) gets its role back; the iterate is retried.
    if (!liquid_liquid && (vapour->phase_type != phase_kind::vapour || liquid->phase_type != phase_kind::liquid)) {
        vapour->set_the_phase_as(phase_kind::vapour);
        liquid->set_the_phase_as(phase_kind::liquid);
        return true;
    }
    if (liquid_liquid && (vapour->phase_type != phase_kind::liquid || liquid->phase_type != phase_kind::liquid)) {
        vapour->set_the_phase_as(phase_kind::liquid);
        liquid->set_the_phase_as(phase_kind::liquid);
        return true;
    }

    if (is_it_the_trivial_solution())
        return true;
    // The vapour must be at least as rich in the most volatile component as the liquid.
    return current.liquid_composition[most_volatile_component] > current.vapour_composition[most_volatile_component];
}

bool Quenta::fractionsInsideBand() const
{
    const double* x = current.liquid_composition.data();
    const double* y = current.vapour_composition.data();
    bool inside = true;
    for (int i = 0; i < component_count; ++i)
        inside &= insideFractionBand(x[i]) & insideFractionBand(y[i]);
    return inside;
}

// Fractions that overshoot the band slightly are moved back into it; false, some perhaps
// moved, for one that is not finite or lies far outside.
bool Quenta::fractionsClamped()
{
    const auto finite = [](double v) { return std::isfinite(v); };
    if (!std::all_of(current.liquid_composition.begin(), current.liquid_composition.end(), finite)
        || !std::all_of(current.vapour_composition.begin(), current.vapour_composition.end(), finite))
        return false;
    for (int i = 0; i < component_count; ++i) {
        double& x = current.liquid_composition[i];
        double& y = current.vapour_composition[i];
        if (insideFractionBand(x) && insideFractionBand(y))
            continue;
        if (farOutside(x) || farOutside(y))
            return false;
        x = clampedFraction(x);
        y = clampedFraction(y);
    }
    return true;
}

bool Quenta::is_it_the_trivial_solution() const
{
    double distance = 0, largest = 0;
    for (int i = 0; i < component_count; ++i) {
        distance += std::fabs(current.liquid_composition[i] - current.vapour_composition[i]);
        largest = std::max(largest, feed_composition[i]);
    }
    const double others = 1 - largest;
    return distance < trivial_distance
                          * std::clamp(others / trivial_distance_full_share, trivial_distance_floor, 1.0);
}

void Quenta::searchMostVolatileComponent()
{
    most_volatile_component = 0;
    bool found = false;
    for (int i = 0; i < component_count; ++i) {
        if (feed_composition[i] <= 0)
            continue;
        if (!found || critical_temperature[i] < critical_temperature[most_volatile_component]) {
            most_volatile_component = i;
            found = true;
        }
    }
}

}  // namespace quorvel
