#include "thermo/ClaCubic0.h"

#include "numeric/VectorKernel.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {
constexpr double R = gas_constant;

// Components left out of the generalised correlation.
bool isInorganic(const std::string& name)
{
    return name == "CO2" || name == "N2" || name == "H2S" || name == "H2O";
}
}  // namespace

void ClaCubic0::number_of_components(short n)
{
    FluidPhase::number_of_components(n);
    ICubic::number_of_components(n);
    QuadraMix::number_of_components(n);
    for (auto* v : {&critical_temperature, &critical_pressure, &critical_volume, &acentric_factor,
                    &slope, &a_critical, &b_pure, &given_slope})
        v->assign(n, 0.0);
    slope_is_given.assign(n, 0);
    given_kaij.clear();
    for (auto* v : {&diagonal_a, &diagonal_a_dt, &diagonal_b, &log_slope_a_ii})
        v->assign(n, 0.0);
    componentDataChanged();
    generalised = std::make_shared<GeneralisedCoefficients>();
    pure_parameter_inputs.reset();
    correlation_checked.reset();
    pairs_checked.reset();
}

void ClaCubic0::shareParametersWith(ClaCubic0& other)
{
    pairs = other.pairs;
    generalised = other.generalised;
    pure_parameter_inputs.reset();  // the coefficients they were made of may not be these
    correlation_checked.reset();
    pairs_checked.reset();
}

void ClaCubic0::read_BIP()
{
    GeneralisedCoefficients& g = *generalised;
    if (correlationInputsChanged())
        calculateGeneralisedKaij();
    else if (interactionRevision() == g.stored_at_revision)
        return;  // no coefficient has changed since they were stored
    for (short i = 0; i < component_count; ++i) {
        const double* row = g.kaij[i];
        for (short j = 0; j < i; ++j)
            set_binary_interaction_kaij(i, j, row[j]);
    }
    g.stored_at_revision = interactionRevision();
}

// The inputs are compared only when this model's component data or the coefficients changed
// since they were last found the same: the question comes at every evaluation.
bool ClaCubic0::correlationInputsChanged()
{
    const GeneralisedCoefficients& g = *generalised;
    if (g.source != interaction_source)
        return true;
    const CorrelationCheck now{componentDataRevision(), g.generation};
    if (correlation_checked == now)
        return false;
    const CorrelationInputs& last = g.inputs;
    const bool changed = last.critical_temperature != critical_temperature || last.critical_pressure != critical_pressure
                         || last.critical_volume != critical_volume || last.molar_weight != molarWeight()
                         || last.names != componentName() || last.given != given_kaij;
    if (!changed)
        correlation_checked = now;
    return changed;
}

void ClaCubic0::calculateGeneralisedKaij()
{
    GeneralisedCoefficients& g = *generalised;
    g.inputs = {componentName(), critical_temperature, critical_pressure, critical_volume, molarWeight(), given_kaij};
    g.source = interaction_source;
    ++g.generation;
    g.kaij = Matrix(component_count, component_count);
    for (short i = 0; i < component_count && interaction_source == InteractionCoefficients::own; ++i) {
        for (short j = 0; j < i; ++j) {
            double k = 0;
            if (!isInorganic(componentName()[i]) && !isInorganic(componentName()[j])
                && molarWeight()[i] <= 160 && molarWeight()[j] <= 160) {
                const double tc_i = critical_temperature[i];
                const double tc_j = critical_temperature[j];
                const double zc_i = critical_pressure[i] * critical_volume[i] / (R * tc_i);
                const double zc_j = critical_pressure[j] * critical_volume[j] / (R * tc_j);
                k = 1 - std::pow(2 * std::sqrt(tc_i * tc_j) / (tc_i + tc_j), (zc_i + zc_j) / 2);
            }
            g.kaij[i][j] = k;
        }
    }
    if (interaction_source != InteractionCoefficients::own)
        return;
    for (const GivenKaij& given : given_kaij)
        if (given.i != given.j && given.i >= 0 && given.j >= 0 && given.i < component_count && given.j < component_count)
            g.kaij[std::max(given.i, given.j)][std::min(given.i, given.j)] = given.k;
}

void ClaCubic0::setGivenKaij(std::vector<GivenKaij> pairs)
{
    given_kaij = std::move(pairs);
    componentDataChanged();
}

void ClaCubic0::setEquationConstants(const ClassicCubicConstants& c)
{
    omega_a = c.omega_a;
    omega_b = c.omega_b;
    critical_compressibility = c.critical_compressibility;
    lambda = c.lambda;
    m0 = c.m0;
    m1 = c.m1;
    m2 = c.m2;
    delta1 = c.delta1;
    delta2 = c.delta2;
}

double ClaCubic0::polynomialSlope(short i) const
{
    const double w = acentric_factor[i];
    return m0 + m1 * w + m2 * w * w;
}

void ClaCubic0::setClassicParameters(short i)
{
    const double tc = critical_temperature[i];
    const double pc = critical_pressure[i];
    slope[i] = polynomialSlope(i);
    a_critical[i] = omega_a * R * R * tc * tc / pc;
    b_pure[i] = omega_b * R * tc / pc;
    setShiftConstant(i, 0);
    setShiftSlope(i, 0);
}

void ClaCubic0::calculate_parameters_of_pure_components()
{
    if (interaction_source == InteractionCoefficients::none)
        read_BIP();
    else
        applyInteractionCoefficients();
    if (!pureParametersCurrent())
        calculateDiagonalTerms();
    if (!pairParametersCurrent())
        calculatePairParameters();
}

// The pure parameters depend on the temperature, the model's constants, the component
// data and the interaction coefficients alone: when none of them changed since the last
// calculation they are the ones it left (a solve at fixed temperature asks for them at
// every evaluation). The component data, private to the classes that declare them, count
// their every change.
bool ClaCubic0::pureParametersCurrent()
{
    const PureParameterInputs now{temperature_k, omega_a, omega_b, m0, m1, m2, interactionRevision(),
                                  componentDataRevision()};
    if (pure_parameter_inputs == now)
        return true;
    pure_parameter_inputs = now;
    return false;
}

// One pass over the components in a loop that vectorises: the square roots and quotients of
// several components at a time, each with the bits of its own.
QUORVEL_VECTOR_KERNEL
void ClaCubic0::calculateDiagonalTerms()
{
    ++diagonal_generation;
    const double T = temperature_k;
    const int n = component_count;
    for (short i = 0; i < n; ++i)
        slope[i] = slope_is_given[i] != 0 ? given_slope[i] : polynomialSlope(i);
    const double R2_omega_a = omega_a * R * R;
    const double R_omega_b = omega_b * R;
    const Matrix& ka_of = kaij();
    const Matrix& kb_of = kbij();
    const double* __restrict tc_of = critical_temperature.data();
    const double* __restrict pc_of = critical_pressure.data();
    const double* __restrict slope_of = slope.data();
    const double* __restrict c0_of = shiftConstant().data();
    const double* __restrict c1_of = shiftSlope().data();
    double* __restrict a_c = a_critical.data();
    double* __restrict b_p = b_pure.data();
    double* __restrict a_of = diagonal_a.data();
    double* __restrict a_dt_of = diagonal_a_dt.data();
    double* __restrict a_dt2_of = a_ii_dt2.data();
    double* __restrict b_of = diagonal_b.data();
    double* __restrict a_over_b_of = a_over_b_ii.data();
    double* __restrict a_dt_over_b_of = a_dt_over_b_ii.data();
    double* __restrict log_slope_of = log_slope_a_ii.data();
    double* __restrict shift_of = shift.data();
    // The arrays are distinct members: no iteration reads what another writes.
#pragma GCC ivdep
    for (int i = 0; i < n; ++i) {
        const double tc = tc_of[i];
        const double pc = pc_of[i];
        const double m = slope_of[i];
        a_c[i] = R2_omega_a * tc * tc / pc;
        b_p[i] = R_omega_b * tc / pc;

        // Soave alpha function and its first two temperature derivatives.
        const double root = std::sqrt(T * tc);
        const double s = 1 + m * (1 - std::sqrt(T / tc));
        const double alpha = s * s;
        const double alpha_dt = -m * s / root;
        const double alpha_dt2 = m * s * (1 / T - alpha_dt / (s * s)) / (2 * root);

        const double ka = 1 - ka_of[i][i];
        a_of[i] = a_c[i] * alpha * ka;
        a_dt_of[i] = a_c[i] * alpha_dt * ka;
        a_dt2_of[i] = a_c[i] * alpha_dt2 * ka;
        b_of[i] = b_p[i] * (1 - kb_of[i][i]);
        a_over_b_of[i] = a_of[i] / b_of[i];
        a_dt_over_b_of[i] = a_dt_of[i] / b_of[i];
        log_slope_of[i] = a_dt_of[i] / a_of[i];
        shift_of[i] = c0_of[i] + c1_of[i] * T;
    }
}

// The pairs depend on the diagonal terms and the interaction coefficients alone: made of this
// model's, by itself or by the model it shares them with, they are current. Once found so, they
// stay current until either model works out the pairs, this one its diagonal terms, or a
// coefficient changes.
bool ClaCubic0::pairParametersCurrent()
{
    const PairParameters& p = *pairs;
    const PairCheck now{p.generation, diagonal_generation, interactionRevision()};
    if (pairs_checked == now)
        return true;
    const short n = component_count;
    if (n == 0 || p.made_of.size() != 3 * std::size_t(n) || p.made_at_revision != interactionRevision())
        return false;
    for (short i = 0; i < n; ++i)
        if (p.made_of[3 * i] != diagonal_a[i] || p.made_of[3 * i + 1] != diagonal_a_dt[i]
            || p.made_of[3 * i + 2] != diagonal_b[i])
            return false;
    pairs_checked = now;
    return true;
}

void ClaCubic0::calculatePairParameters()
{
    PairParameters& p = *pairs;
    const short n = component_count;
    p.made_of.resize(3 * std::size_t(n));
    for (short i = 0; i < n; ++i) {
        p.made_of[3 * i] = p.a_ij[i][i] = diagonal_a[i];
        p.made_of[3 * i + 1] = p.a_ij_dt[i][i] = diagonal_a_dt[i];
        p.made_of[3 * i + 2] = p.b_ij[i][i] = diagonal_b[i];
    }
    p.made_at_revision = interactionRevision();
    ++p.generation;
    calculateCrossParameters();
}

// a_ij, da_ij/dT and b_ij for every pair, along the rows below the diagonal, in loops that
// vectorise, and copied above it: each term is symmetric in i and j to the bit (the interaction
// coefficients are stored symmetric), so the pairs above the diagonal are those below.
QUORVEL_VECTOR_KERNEL
void ClaCubic0::calculateCrossParameters()
{
    const int n = component_count;
    const double* __restrict a_of = diagonal_a.data();
    const double* __restrict b_of = diagonal_b.data();
    const double* __restrict log_slope = log_slope_a_ii.data();
    Matrix& a_ij = pairs->a_ij;
    Matrix& a_ij_dt = pairs->a_ij_dt;
    Matrix& b_ij = pairs->b_ij;
    for (int i = 1; i < n; ++i) {
        const double* __restrict ka = kaij()[i];
        const double* __restrict kb = kbij()[i];
        const double a_ii = a_of[i];
        const double b_ii = b_of[i];
        const double log_slope_i = log_slope[i];
        double* __restrict a_row = a_ij[i];
        double* __restrict a_dt_row = a_ij_dt[i];
        double* __restrict b_row = b_ij[i];
#pragma GCC ivdep
        for (int j = 0; j < i; ++j) {
            const double a = (1 - ka[j]) * std::sqrt(a_ii * a_of[j]);
            a_row[j] = a;
            a_dt_row[j] = a * (log_slope_i + log_slope[j]) / 2;
            b_row[j] = (b_ii + b_of[j]) * (1 - kb[j]) / 2;
        }
    }
    for (int i = 1; i < n; ++i)
        for (int j = 0; j < i; ++j) {
            a_ij[j][i] = a_ij[i][j];
            a_ij_dt[j][i] = a_ij_dt[i][j];
            b_ij[j][i] = b_ij[i][j];
        }
}

}  // namespace quorvel
