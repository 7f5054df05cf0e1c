#include "thermo/ICubic.h"

#include "numeric/Degree3.h"
#include "numeric/Units.h"
#include "numeric/VectorKernel.h"
#include "thermo/RowSums.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace quorvel {

namespace {
constexpr double R = gas_constant;
constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();

// The state's terms of ln phi common to every component.
struct LnPhiTerms {
    double b, Z, ln_residual_volume, L, RT, P, lambda;
};

// The state's terms of the slopes of ln phi common to every component: those of ln phi, the
// temperature, v_e, dL/dv_e, dL/db and the slopes of v_e with T and P.
struct SlopeTerms {
    LnPhiTerms ln_phi;
    double T, v, dL_dv, dL_db, dv_dt, dv_dp;
};

// Of the pure-component arrays of a model, those the slopes of ln phi are made of.
struct ComponentTerms {
    const double* b_dn;
    const double* ln_gamma;
    const double* ln_gamma_dt;
    const double* shift;
    const double* shift_slope;
};

// The partial derivatives of ln phi_i with v_e and b (at_v, at_b) and its derivatives with T and
// P (dt, dp) of every component, in a loop of its own, which vectorises.
QUORVEL_INLINE_KERNEL void slopesOfLnPhi(double* __restrict at_v_of, double* __restrict at_b_of,
                                         double* __restrict dt_of, double* __restrict dp_of, const ComponentTerms& c,
                                         const Matrix& a_ij, const Matrix& b_ij, const Matrix& a_ij_dt,
                                         const SlopeTerms& t, int n)
{
    const double* __restrict b_dn = c.b_dn;
    const double* __restrict ln_gamma = c.ln_gamma;
    const double* __restrict ln_gamma_dt = c.ln_gamma_dt;
    const double* __restrict shift = c.shift;
    const double* __restrict shift_slope = c.shift_slope;
    const double b = t.ln_phi.b, Z = t.ln_phi.Z, L = t.ln_phi.L, RT = t.ln_phi.RT, P = t.ln_phi.P;
    const double lambda = t.ln_phi.lambda, T = t.T, v = t.v;
    for (int i = 0; i < n; ++i) {
        const double a_ii = a_ij[i][i];
        const double b_ii = b_ij[i][i];
        const double bb = b_dn[i] / b - 1;
        const double alpha = a_ii / (b_ii * RT) - ln_gamma[i] / lambda;  // as lnPhiOfEach has it
        // Partial derivatives of ln phi_i with T, P, v_e and b held in turn.
        const double at_T = bb * (-Z / T) + 1 / T - a_ii / (b_ii * R * T * T) * L
                            - shift_slope[i] * P / RT + shift[i] * P / (R * T * T);
        const double at_P = bb * v / RT - 1 / P - shift[i] / RT;
        const double at_v = bb * P / RT - 1 / (v - b) + alpha * t.dL_dv;
        at_v_of[i] = at_v;
        at_b_of[i] = -(b_dn[i] / (b * b)) * (Z - 1) + 1 / (v - b) + alpha * t.dL_db;
        dt_of[i] = at_T + t.dv_dt * at_v + (a_ij_dt[i][i] / (b_ii * RT) - ln_gamma_dt[i] / lambda) * L;
        dp_of[i] = at_P + t.dv_dp * at_v;
    }
}

// ln phi_i = (b_dn_i / b - 1)(Z - 1) - ln(P (v_e - b) / RT) + alpha_i L - c_i P / RT with
// alpha_i = a_ii / (b_ii RT) - ln gamma_i / lambda, for every component in a loop of its own,
// which vectorises: the derivatives that follow need far more work per component.
QUORVEL_INLINE_KERNEL void lnPhiOfEach(double* __restrict ln_phi, const double* __restrict b_dn,
                                       const double* __restrict ln_gamma, const double* __restrict shift,
                                       const Matrix& a_ij, const Matrix& b_ij, const LnPhiTerms& t, int n)
{
    const double b = t.b, Z = t.Z, ln_residual_volume = t.ln_residual_volume, L = t.L, RT = t.RT, P = t.P;
    const double lambda = t.lambda;
    for (int i = 0; i < n; ++i) {
        const double bb = b_dn[i] / b - 1;
        const double alpha = a_ij[i][i] / (b_ij[i][i] * RT) - ln_gamma[i] / lambda;
        ln_phi[i] = bb * (Z - 1) - ln_residual_volume + alpha * L - shift[i] * P / RT;
    }
}
}  // namespace

ICubic::ICubic()
    : FluidPhase(0, phase_kind::unset), pairs(std::make_shared<PairParameters>())
{
}

void ICubic::number_of_components(short n)
{
    for (auto* v : {&a_dn, &b_dn, &a_dt_dn, &a_dt_over_b_dn, &a_over_b_dn, &eos_partial_molar_volume,
                    &shift_constant, &shift_slope, &shift, &excess_term, &excess_term_dt, &ln_gamma,
                    &ln_gamma_dt, &ln_phi, &mean_term_dn, &volume_slope, &covolume_slope, &fugacity_coefficient_p,
                    &a_over_b_ii, &a_dt_over_b_ii, &a_ii_dt2})
        v->assign(n, 0.0);
    a_over_b_dn2 = Matrix(n, n);
    componentDataChanged();
    pairs = std::make_shared<PairParameters>();
    for (Matrix* m : {&pairs->a_ij, &pairs->b_ij, &pairs->a_ij_dt})
        *m = Matrix(n, n);
}

void ICubic::calculate_parameters_of_pure_components() {}

void ICubic::calculate_mixing_parameters() {}

double ICubic::equation(double T, void*)
{
    temperature(T);
    calculate_parameters_of_pure_components();
    calculate_mixing_parameters();
    return a_mix / (b_mix * T) - R * omega_a / omega_b;
}

void ICubic::describe()
{
    calculate_parameters_of_pure_components();
    calculate_mixing_parameters();
    if (resolve_cubic_equation_in_Z())
        calculate_fugacities();
    mixture_molar_weight = calculate_molar_weight();
    density = mixture_molar_weight * units::kCubicMetrePerCm3 / molar_volume;  // g/cm3
}

void ICubic::calculate_molar_volume()
{
    calculate_parameters_of_pure_components();
    calculate_mixing_parameters();
    resolve_cubic_equation_in_Z();
    mixture_molar_weight = calculate_molar_weight();
    density = mixture_molar_weight * units::kKilogramPerGram / molar_volume;  // kg/m3
}

ICubic::PressureSlopes ICubic::pressureSlopes(double v_e) const
{
    const double RT = R * temperature_k;
    const double b = b_mix;
    const double v1 = v_e - delta1 * b;
    const double v2 = v_e - delta2 * b;
    const double D = v1 * v2;
    const double repulsive = RT / ((v_e - b) * (v_e - b));
    return {
        -repulsive + (a_mix / D) * (1 / v1 + 1 / v2),
        -1 / D,
        repulsive - (a_mix / D) * (delta1 / v1 + delta2 / v2),
    };
}

bool ICubic::resolve_cubic_equation_in_Z()
{
    const double T = temperature_k;
    const double P = pressure_pa;
    // The equation has roots of any sign; only a positive pressure gives a phase.
    if (!(P > 0)) {
        volume_roots = 0;
        reportVolumeFailure();
        return false;
    }
    const double A = a_mix * P / (R * R * T * T);
    const double B = b_mix * P / (R * T);
    const double sum = delta1 + delta2;
    const double product = delta1 * delta2;
    const std::array<double, 4> c = {
        -product * B * B * (1 + B) - A * B,
        A + sum * B + (product + sum) * B * B,
        -1 - (sum + 1) * B,
        1,
    };
    std::array<double, 3> roots{};
    int root_count = 0;
    degree3(c, root_count, roots);

    std::array<double, 3> kept{};
    int kept_count = 0;
    for (int k = 0; k < root_count; ++k)
        if (roots[k] > B)
            kept[kept_count++] = roots[k];

    pseudo_critical_volume = critical_compressibility * b_mix / omega_b;
    volume_roots = kept_count;
    if (kept_count == 0) {
        reportVolumeFailure();
        return false;
    }
    if (kept_count == 1) {
        // The one root serves whatever the phase type: the type is the model's role, given
        // by its creator, and no state may change it for the calculations that follow.
        compressibility_factor = kept[0];
    } else if (phase_type == phase_kind::vapour) {
        compressibility_factor = *std::max_element(kept.begin(), kept.begin() + kept_count);
    } else if (phase_type == phase_kind::liquid) {
        compressibility_factor = *std::min_element(kept.begin(), kept.begin() + kept_count);
    }
    const double v_e = compressibility_factor * R * T / P;
    if (!std::isfinite(v_e)) {
        reportVolumeFailure();
        return false;
    }
    volume_failure = false;
    eos_volume = v_e;
    molar_volume = v_e - c_mix;
    // ln phi needs the volume alone: its slopes wait for the description that follows.
    if (lnPhiAlone())
        return true;

    const PressureSlopes slopes = pressureSlopes(v_e);
    dp_dv = slopes.dp_dv;
    dv_dt = -(R / (v_e - b_mix) + a_mix_dt * slopes.dp_da) / dp_dv;
    dv_dp = 1 / dp_dv;
    for (short i = 0; i < component_count; ++i) {
        eos_partial_molar_volume[i] = -(a_dn[i] * slopes.dp_da + b_dn[i] * slopes.dp_db) / dp_dv;
        partial_molar_volume[i] = eos_partial_molar_volume[i] - shift[i];
    }
    eos_dv_dt = dv_dt;
    eos_dv_dp = dv_dp;
    dv_dt = eos_dv_dt - c_mix_dt;
    return true;
}

void ICubic::reportVolumeFailure()
{
    volume_failure = true;
    compressibility_factor = not_a_number;
    eos_volume = molar_volume = not_a_number;
    eos_dv_dt = eos_dv_dp = dv_dt = dv_dp = dp_dv = not_a_number;
    std::fill(partial_molar_volume.begin(), partial_molar_volume.end(), not_a_number);
    std::fill(eos_partial_molar_volume.begin(), eos_partial_molar_volume.end(), not_a_number);
    for (auto* v : {&ln_phi, &fugacity, &fugacity_dt, &fugacity_dp})
        std::fill(v->begin(), v->end(), not_a_number);
    fugacity_dn.fill(not_a_number);
}

// d2a_ij/dT2 = da_ij/dT (l_i + l_j) / 2 + a_ij (c_i + c_j) / 2 with l_i = (da_ii/dT) / a_ii and
// c_i = (d2a_ii/dT2 - (da_ii/dT) l_i) / a_ii, the temperature derivatives of the pair rule.
double ICubic::aMixDt2() const
{
    const short n = component_count;
    const Matrix& a_ij = pairs->a_ij;
    const Matrix& a_ij_dt = pairs->a_ij_dt;
    std::vector<double> slope(n), curvature(n);
    for (short i = 0; i < n; ++i) {
        slope[i] = a_ij_dt[i][i] / a_ij[i][i];
        curvature[i] = (a_ii_dt2[i] - a_ij_dt[i][i] * slope[i]) / a_ij[i][i];
    }
    double sum = 0;
    for (short i = 0; i < n; ++i)
        for (short j = 0; j < n; ++j) {
            const double a_dt2 =
                a_ij_dt[i][j] * (slope[i] + slope[j]) / 2 + a_ij[i][j] * (curvature[i] + curvature[j]) / 2;
            sum += mole_fraction[i] * mole_fraction[j] * a_dt2;
        }
    return sum;
}

void ICubic::calculate_pressure()
{
    calculate_parameters_of_pure_components();
    calculate_mixing_parameters();
    const double RT = R * temperature_k;
    const double v_e = molar_volume + c_mix;
    const double P = RT / (v_e - b_mix) - a_mix / ((v_e - delta1 * b_mix) * (v_e - delta2 * b_mix));
    pressure_pa = P;
    eos_volume = v_e;
    compressibility_factor = P * v_e / RT;
    dp_dv = pressureSlopes(v_e).dp_dv;
}

void ICubic::calculate_fugacities()
{
    fugacitiesWithDerivatives();
}

// The temperature derivatives of the excess and activity terms, for those of the fugacities;
// the terms of every component in loops of their own, which vectorise.
QUORVEL_VECTOR_KERNEL
void ICubic::temperatureDerivativesOfExcessTerms()
{
    const short n = component_count;
    const double* __restrict x = mole_fraction.data();
    const double* __restrict a_over_b_of = a_over_b_ii.data();
    const double* __restrict a_dt_over_b_of = a_dt_over_b_ii.data();
    const double* __restrict a_over_b_dn_of = a_over_b_dn.data();
    const double* __restrict a_dt_over_b_dn_of = a_dt_over_b_dn.data();
    double* __restrict term_dt = excess_term_dt.data();
    double* __restrict gamma_dt = ln_gamma_dt.data();
    const double T = temperature_k;
    const double scale = lambda / (R * T);
    double sum_a_over_b_dt = 0;
    for (short i = 0; i < n; ++i)
        sum_a_over_b_dt += x[i] * (a_dt_over_b_of[i] - a_over_b_of[i] / T);
    const double gibbs_dt = scale * (sum_a_over_b_dt - (a_dt_over_b - a_over_b / T));
    excess_gibbs_dt = gibbs_dt;
    for (short i = 0; i < n; ++i)
        term_dt[i] = (a_over_b_dn_of[i] / T - a_dt_over_b_dn_of[i] + a_dt_over_b_of[i] - a_over_b_of[i] / T) * scale;
    double mean_term_dt = 0;
    for (short k = 0; k < n; ++k)
        mean_term_dt += x[k] * term_dt[k];
    for (short i = 0; i < n; ++i)
        gamma_dt[i] = gibbs_dt + term_dt[i] - mean_term_dt;
}

QUORVEL_VECTOR_KERNEL
void ICubic::fugacitiesWithDerivatives()
{
    const short n = component_count;
    const std::vector<double>& x = mole_fraction;
    const double T = temperature_k;
    const double P = pressure_pa;
    const double RT = R * T;
    const double b = b_mix;
    const double v = eos_volume;
    const double Z = P * v / RT;
    const double v1 = v - delta1 * b;
    const double v2 = v - delta2 * b;
    const double L = std::log(v1 / v2) / (delta1 - delta2);
    const double scale = lambda / RT;

    // Excess functions implied by the mixing rule.
    double sum_a_over_b = 0;
    for (short i = 0; i < n; ++i)
        sum_a_over_b += x[i] * a_over_b_ii[i];
    excess_gibbs = (sum_a_over_b - a_over_b) * scale;
    for (short i = 0; i < n; ++i)
        excess_term[i] = (a_over_b_ii[i] - a_over_b_dn[i]) * scale;

    // Activity terms.
    double mean_term = 0;
    for (short k = 0; k < n; ++k)
        mean_term += x[k] * excess_term[k];
    for (short i = 0; i < n; ++i)
        ln_gamma[i] = excess_gibbs + excess_term[i] - mean_term;
    const bool ln_phi_alone = lnPhiAlone();
    if (!ln_phi_alone)
        temperatureDerivativesOfExcessTerms();

    // Fugacities and their derivatives.
    const double ln_residual_volume = std::log(P * (v - b) / RT);
    const Matrix& a_ij = pairs->a_ij;
    const Matrix& b_ij = pairs->b_ij;
    const LnPhiTerms terms{b, Z, ln_residual_volume, L, RT, P, lambda};
    lnPhiOfEach(ln_phi.data(), b_dn.data(), ln_gamma.data(), shift.data(), a_ij, b_ij, terms, n);
    if (ln_phi_alone)
        return;
    const double dL_dv = (1 / v1 - 1 / v2) / (delta1 - delta2);
    const double dL_db = (-delta1 / v1 + delta2 / v2) / (delta1 - delta2);
    const double repulsive_dn = (Z - 1) / b;
    const double attractive_dn = L / lambda;
    const double* __restrict partial_volume = eos_partial_molar_volume.data();
    const double* __restrict b_derivative = b_dn.data();
    // The constant factors of the composition terms, with the same bits as the products they
    // stand in (doubling and negating are exact): 2 b_ij repulsive_dn and -a_over_b_dn2 scale.
    const double twice_repulsive_dn = 2 * repulsive_dn;
    const double minus_scale = -scale;
    // The slopes of ln phi of every component, then the fugacities, in loops that vectorise
    // but for the exponential; the amount derivatives row by row after. The slopes with T and
    // P are made the fugacities' derivatives in place.
    double* __restrict slope_at_v = volume_slope.data();
    double* __restrict slope_at_b = covolume_slope.data();
    double* __restrict phi_p = fugacity_coefficient_p.data();
    double* __restrict f_of = fugacity.data();
    double* __restrict f_dt = fugacity_dt.data();
    double* __restrict f_dp = fugacity_dp.data();
    slopesOfLnPhi(slope_at_v, slope_at_b, f_dt, f_dp,
                  {b_dn.data(), ln_gamma.data(), ln_gamma_dt.data(), shift.data(), shift_slope.data()}, a_ij, b_ij,
                  pairs->a_ij_dt, {terms, T, v, dL_dv, dL_db, eos_dv_dt, eos_dv_dp}, n);
    for (short i = 0; i < n; ++i)
        phi_p[i] = P * std::exp(ln_phi[i]);
    for (short i = 0; i < n; ++i) {
        f_of[i] = x[i] * phi_p[i];
        f_dt[i] = f_of[i] * f_dt[i];
        f_dp[i] = f_of[i] * (1 / P + f_dp[i]);
    }
    if (!composition_derivatives)
        return;
    // sum_k x_k d(excess_term_k)/dn_j, by rows so that the inner loop runs along memory; the
    // composition derivatives of the excess and activity terms are worked out with the
    // fugacities' below.
    double* __restrict mean_dn = mean_term_dn.data();  // apart from the matrices: no checks
    weightedRowSums(mean_dn, a_over_b_dn2, x.data(), n);
    for (short j = 0; j < n; ++j)
        mean_dn[j] *= -scale;
    for (short i = 0; i < n; ++i) {
        const double f = f_of[i];
        const double at_v = slope_at_v[i];
        const double at_b = slope_at_b[i];
        const double* __restrict b_row = b_ij[i];  // d2b/dn_i dn_j = 2 b_ij
        const double* __restrict a_over_b_row = a_over_b_dn2[i];
        double* __restrict row = fugacity_dn[i];
        for (short j = 0; j < n; ++j) {
            const double excess_dn = a_over_b_row[j] * minus_scale;
            const double ln_gamma_dn = excess_dn - mean_dn[j];
            row[j] = f * (partial_volume[j] * at_v + b_derivative[j] * at_b + b_row[j] * twice_repulsive_dn
                          - ln_gamma_dn * attractive_dn);
        }
        row[i] += phi_p[i];
    }
}

}  // namespace quorvel
