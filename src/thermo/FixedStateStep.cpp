#include "thermo/FixedStateStep.h"

#include "numeric/LinearSystem.h"
#include "numeric/VectorKernel.h"
#include "thermo/FluidPhase.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

constexpr int first_composition_variable = 4;  // U = [T, P, nL, nV, x_0.., y_0..]

// Sums kept in four lanes by j mod 4, so that the additions need not wait on one another and
// the loops vectorise.
struct Lanes {
    double lane[4] = {0, 0, 0, 0};
    double total() const { return (lane[0] + lane[1]) + (lane[2] + lane[3]); }
};

// sum_j |e_j| + |k_j|: the magnitude of one fugacity row of the whole system but for its
// columns of T and P.
QUORVEL_INLINE_KERNEL double magnitudeOf(const double* __restrict k, const double* __restrict e, int n)
{
    Lanes magnitude;
    int j = 0;
    for (; j + 4 <= n; j += 4)
        for (int l = 0; l < 4; ++l)
            magnitude.lane[l] += std::fabs(e[j + l]) + std::fabs(k[j + l]);
    for (; j < n; ++j)
        magnitude.lane[0] += std::fabs(e[j]) + std::fabs(k[j]);
    return magnitude.total();
}

// The reduced row of one fugacity row from the kept and the eliminated phase's derivatives,
// weighted by w, with sum_j e_j along_j and sum_j e_j offset_j: one pass over both phases'
// derivatives.
struct RowOutcome {
    double toward, known;
};
QUORVEL_INLINE_KERNEL RowOutcome weightedRow(double* __restrict row, const double* __restrict k,
                                             const double* __restrict e, const double* __restrict along,
                                             const double* __restrict offset, double kept_sign,
                                             double kept_coefficient, double w, int n)
{
    Lanes toward, known;
    int j = 0;
    for (; j + 4 <= n; j += 4)
        for (int l = 0; l < 4; ++l) {
            row[j + l] = (kept_sign * k[j + l] + kept_coefficient * e[j + l]) * w;
            toward.lane[l] += e[j + l] * along[j + l];
            known.lane[l] += e[j + l] * offset[j + l];
        }
    for (; j < n; ++j) {
        row[j] = (kept_sign * k[j] + kept_coefficient * e[j]) * w;
        toward.lane[0] += e[j] * along[j];
        known.lane[0] += e[j] * offset[j];
    }
    return {toward.total(), known.total()};
}

}  // namespace

void FixedStateStep::resize(int count)
{
    n = count;
    reduced = Matrix(n + 1, n + 1);
    for (auto* v : {&rhs, &solution})
        v->assign(n + 1, 0.0);
    sums.assign(2 * n + 4, 0.0);
    for (auto* v : {&offset, &along, &fugacity_dt, &fugacity_dp})
        v->assign(n, 0.0);
}

// Balance j, with dnL = amount_step - dnV:
//   x_j amount_step + (y_j - x_j) dnV + nL dx_j + nV dy_j = r_j,
// gives the eliminated step as offset_j + slope kept_j + along_j dnV. In the fugacity rows
// J[n+i][x_j] = -dfL_i/dn_j and J[n+i][y_j] = dfV_i/dn_j; in the row of the sums the liquid's
// fractions count +1, the vapour's -1.
QUORVEL_VECTOR_KERNEL
bool FixedStateStep::build(const FluidPhase& liquid, const FluidPhase& vapour, Order o)
{
    const int count = int(liquid.moleFraction().size());
    if (count != n)
        resize(count);
    order = o;
    const double nL = liquid.totalMoles();
    const double nV = vapour.totalMoles();
    eliminate_liquid = std::fabs(nL) >= std::fabs(nV);
    const double eliminated_amount = eliminate_liquid ? nL : nV;
    const double kept_amount = eliminate_liquid ? nV : nL;
    ready = eliminated_amount != 0;
    if (!ready)
        return false;
    eliminated_dn = eliminate_liquid ? &liquid.fugacityDn() : &vapour.fugacityDn();
    kept_dn = eliminate_liquid ? &vapour.fugacityDn() : &liquid.fugacityDn();
    eliminated_sign = eliminate_liquid ? -1 : 1;
    const double* x = liquid.moleFraction().data();
    const double* y = vapour.moleFraction().data();
    liquid_fractions = x;
    amount = eliminated_amount;

    slope = -kept_amount / eliminated_amount;
    // Locals: the stores into the members' arrays could alias the phases' in the compiler's
    // eyes, and the loops would not vectorise.
    double* __restrict along_of = along.data();
    for (int j = 0; j < n; ++j)
        along_of[j] = -(y[j] - x[j]) / eliminated_amount;
    along_sum = 0;  // in the order of the components
    for (int j = 0; j < n; ++j)
        along_sum += along_of[j];
    // The rows themselves are formed with their weights when the step is solved: an iterate
    // the iteration rejects needs only their magnitudes.
    const double balance_amounts = std::fabs(nL) + std::fabs(nV);
    const double* __restrict liquid_dt = liquid.fugacityDt().data();
    const double* __restrict vapour_dt = vapour.fugacityDt().data();
    const double* __restrict liquid_dp = liquid.fugacityDp().data();
    const double* __restrict vapour_dp = vapour.fugacityDp().data();
    double* __restrict dt = fugacity_dt.data();
    double* __restrict dp = fugacity_dp.data();
    double* __restrict row_sums = sums.data();
    for (int i = 0; i < n; ++i) {
        dt[i] = vapour_dt[i] - liquid_dt[i];
        dp[i] = vapour_dp[i] - liquid_dp[i];
        row_sums[i] = std::fabs(x[i]) + std::fabs(y[i]) + balance_amounts;
        row_sums[n + i] = std::fabs(dt[i]) + std::fabs(dp[i]);
    }
    for (int i = 0; i < n; ++i)
        row_sums[n + i] += magnitudeOf((*kept_dn)[i], (*eliminated_dn)[i], n);
    sums[2 * n] = 2 * n;
    sums[2 * n + 1] = 2;
    sums[2 * n + 2] = sums[2 * n + 3] = 1;
    return true;
}

void FixedStateStep::jacobianRowSums(std::span<double> out) const
{
    std::copy(sums.begin(), sums.end(), out.begin());
}

LinearSystemOutcome FixedStateStep::solveWeighted(std::span<const double> weights, std::span<double> b,
                                                  std::span<double> x)
{
    return solveKernel(weights, b, x);
}

QUORVEL_VECTOR_KERNEL
LinearSystemOutcome FixedStateStep::solveKernel(std::span<const double> weights, std::span<double> b,
                                                std::span<double> x)
{
    // The unweighted right-hand side of row i.
    const auto r = [&](int i) { return b[i] / weights[i]; };
    const int temperature_row = order == Order::temperatureFirst ? 2 * n + 2 : 2 * n + 3;
    const int pressure_row = order == Order::temperatureFirst ? 2 * n + 3 : 2 * n + 2;
    const double dT = r(temperature_row);
    const double dP = r(pressure_row);
    const double amounts = r(2 * n + 1);
    double* __restrict offset_of = offset.data();
    const double* __restrict balance = b.data();
    const double* __restrict balance_weight = weights.data();
    const double* __restrict x_of = liquid_fractions;
    for (int j = 0; j < n; ++j)
        offset_of[j] = (balance[j] / balance_weight[j] - x_of[j] * amounts) / amount;
    double offset_sum = 0;  // in the order of the components
    for (int j = 0; j < n; ++j)
        offset_sum += offset_of[j];
    const double kept_sign = -eliminated_sign;
    const double kept_coefficient = eliminated_sign * slope;
    for (int i = 0; i < n; ++i) {
        const double w = weights[n + i];
        double* row = reduced[i];
        const RowOutcome outcome = weightedRow(row, (*kept_dn)[i], (*eliminated_dn)[i], along.data(), offset.data(),
                                               kept_sign, kept_coefficient, w, n);
        row[n] = eliminated_sign * outcome.toward * w;
        rhs[i] = b[n + i] - w * (fugacity_dt[i] * dT + fugacity_dp[i] * dP + eliminated_sign * outcome.known);
    }
    // The row of the sums of the fractions: the liquid's count +1, the vapour's -1.
    const double w = weights[2 * n];
    double* sum_row = reduced[n];
    const double fraction_coefficient = -kept_sign - eliminated_sign * slope;
    for (int j = 0; j < n; ++j)
        sum_row[j] = fraction_coefficient * w;
    sum_row[n] = -eliminated_sign * along_sum * w;
    rhs[n] = b[2 * n] + w * eliminated_sign * offset_sum;
    ready = false;  // the weighted matrix is eliminated in place
    if (const LinearSystemOutcome outcome = solve_the_linear_system(reduced, rhs, solution, n + 1);
        outcome != LinearSystemOutcome::solved)
        return outcome;

    const double dnV = solution[n];
    x[0] = dT;
    x[1] = dP;
    x[2] = amounts - dnV;
    x[3] = dnV;
    double* __restrict kept_step = x.data() + first_composition_variable + (eliminate_liquid ? n : 0);
    double* __restrict eliminated_step = x.data() + first_composition_variable + (eliminate_liquid ? 0 : n);
    const double* __restrict kept = solution.data();
    const double* __restrict along_of = along.data();
    for (int j = 0; j < n; ++j) {
        kept_step[j] = kept[j];
        eliminated_step[j] = offset_of[j] + slope * kept[j] + along_of[j] * dnV;
    }
    std::copy_n(x.begin(), 2 * n + 4, b.begin());
    return LinearSystemOutcome::solved;
}

}  // namespace quorvel
