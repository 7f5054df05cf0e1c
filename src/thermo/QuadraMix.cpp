#include "thermo/QuadraMix.h"

#include "numeric/VectorKernel.h"
#include "thermo/RowSums.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <limits>

namespace quorvel {

namespace {

// Stores k at (i, j) and (j, i); true when that changed the matrix.
bool storeSymmetric(Matrix& m, short i, short j, double k)
{
    if (m[i][j] == k && m[j][i] == k)
        return false;
    m[j][i] = k;
    m[i][j] = k;
    return true;
}

// Below this many components a pass over the matrices costs less than looking for kept sums.
constexpr short kKeptRowSumsFrom = 32;

// The row sums sum_j x_j m_ij of the compositions mixed last, by the pairs they were summed with:
// the pairs (their owner, which no other pairs share while these are kept) and the generation
// of their working-out tell the matrices to the bit, so a feed tested at one temperature and
// pressure after pressure, by either of the models sharing the pairs, mixes from its sums
// without a pass over the matrices.
struct KeptRowSums {
    std::weak_ptr<const PairParameters> pairs;
    unsigned long generation = 0;
    std::vector<double> composition;
    std::vector<double> a, b, a_dt;
    bool with_temperature_derivatives = false;
    unsigned long last_use = 0;
};
struct RowSumsKept {
    std::array<KeptRowSums, 4> sums;
    unsigned long uses = 0;
};
// Per thread: the models of one calculation stay in one thread.
thread_local RowSumsKept row_sums_kept;

bool samePairs(const KeptRowSums& kept, const std::shared_ptr<PairParameters>& pairs)
{
    return !kept.pairs.owner_before(pairs) && !pairs.owner_before(kept.pairs) && kept.generation == pairs->generation;
}

// The kept sums of x into a, b and (when asked) a_dt; false where none are kept.
bool takeKeptRowSums(const std::shared_ptr<PairParameters>& pairs, const std::vector<double>& x, bool withDt,
                     std::vector<double>& a, std::vector<double>& b, std::vector<double>& a_dt)
{
    if (x.size() < std::size_t(kKeptRowSumsFrom) || pairs->generation == 0)
        return false;
    for (KeptRowSums& kept : row_sums_kept.sums) {
        if (!samePairs(kept, pairs) || (withDt && !kept.with_temperature_derivatives)
            || kept.composition.size() != x.size()
            || std::memcmp(kept.composition.data(), x.data(), sizeof(double) * x.size()) != 0)
            continue;
        kept.last_use = ++row_sums_kept.uses;
        a = kept.a;
        b = kept.b;
        if (withDt)
            a_dt = kept.a_dt;
        return true;
    }
    return false;
}

void keepRowSums(const std::shared_ptr<PairParameters>& pairs, const std::vector<double>& x, bool withDt,
                 const std::vector<double>& a, const std::vector<double>& b, const std::vector<double>& a_dt)
{
    if (x.size() < std::size_t(kKeptRowSumsFrom) || pairs->generation == 0)
        return;
    std::array<KeptRowSums, 4>& all = row_sums_kept.sums;
    KeptRowSums& kept = *std::min_element(all.begin(), all.end(), [](const KeptRowSums& l, const KeptRowSums& r) {
        return l.last_use < r.last_use;
    });
    kept.pairs = pairs;
    kept.generation = pairs->generation;
    kept.composition = x;
    kept.a = a;
    kept.b = b;
    kept.a_dt = a_dt;
    kept.with_temperature_derivatives = withDt;
    kept.last_use = ++row_sums_kept.uses;
}

bool allZero(const Matrix& m)
{
    for (int i = 0; i < m.rows(); ++i)
        for (int j = 0; j < m.columns(); ++j)
            if (m[i][j] != 0)
                return false;
    return true;
}

// sum_j x_j b_ij = (b_i sum_j x_j + sum_j x_j b_j) / 2 where b_ij = (b_i + b_j) / 2.
QUORVEL_INLINE_KERNEL void coVolumeRowSums(double* __restrict sum, const Matrix& b, const double* x, int n)
{
    double x_sum = 0, b_sum = 0;
    for (int j = 0; j < n; ++j) {
        x_sum += x[j];
        b_sum += x[j] * b[j][j];
    }
    for (int i = 0; i < n; ++i)
        sum[i] = (b[i][i] * x_sum + b_sum) / 2;
}

// out[i] = 2 in[i].
QUORVEL_INLINE_KERNEL void doubled(double* __restrict out, const double* __restrict in, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = 2 * in[i];
}

}  // namespace

void QuadraMix::number_of_components(short n)
{
    pairs->kaij = Matrix(n, n);
    pairs->kbij = Matrix(n, n);
    pairs->kbij_all_zero = true;
    ++pairs->interaction_revision;
    temperature_terms_not_a_number = false;  // the lower levels size them anew
}

void QuadraMix::set_binary_interaction_kaij(short i, short j, double k)
{
    if (storeSymmetric(pairs->kaij, i, j, k))
        ++pairs->interaction_revision;
}

void QuadraMix::set_binary_interaction_kbij(short i, short j, double k)
{
    if (!storeSymmetric(pairs->kbij, i, j, k))
        return;
    ++pairs->interaction_revision;
    // Only a zero stored where the matrix had other entries asks for a look at all of it.
    pairs->kbij_all_zero = k == 0 && (pairs->kbij_all_zero || allZero(pairs->kbij));
}

// a = sum_ij x_i x_j a_ij is sum_i x_i (da/dn_i) / 2 with da/dn_i = 2 sum_j x_j a_ij (a_ij
// symmetric): one pass of row sums gives the mixture's parameters and their derivatives. A
// composition of many components mixed lately with the same pairs takes the sums it had then.
void QuadraMix::calculate_mixing_parameters()
{
    mixByRowSums();
}

QUORVEL_VECTOR_KERNEL
void QuadraMix::mixByRowSums()
{
    const short n = component_count;
    const double* x = mole_fraction.data();
    SumsOverRows& s = sums_over_rows;
    if (int(s.a.size()) != n)
        for (auto* v : {&s.a, &s.b, &s.a_dt})
            v->assign(n, 0.0);
    // sum_j x_j a_ij for every i at once, adding row j's x_j a_ji = x_j a_ij in the order of
    // j: the same sums as along each row, in a loop along memory over i, one pass over the
    // pair matrices for all their sums.
    if (co_volumes_mixed_linearly && !temperature_derivatives && pairs->kbij_all_zero) {
        weightedRowSums(s.a.data(), pairs->a_ij, x, n);
        coVolumeRowSums(s.b.data(), pairs->b_ij, x, n);
    } else if (!row_sums_kept
               || !takeKeptRowSums(pairs, mole_fraction, temperature_derivatives, s.a, s.b, s.a_dt)) {
        const PairParameters& p = *pairs;
        if (temperature_derivatives)
            weightedRowSumsOf<3>(s.a.data(), s.b.data(), s.a_dt.data(), p.a_ij, p.b_ij, p.a_ij_dt, x, n);
        else
            weightedRowSumsOf<2>(s.a.data(), s.b.data(), s.a_dt.data(), p.a_ij, p.b_ij, p.a_ij_dt, x, n);
        if (row_sums_kept)
            keepRowSums(pairs, mole_fraction, temperature_derivatives, s.a, s.b, s.a_dt);
    }
    // The derivatives apart from the sums, in a loop of their own that vectorises: the sums
    // are added in the order of i.
    doubled(a_dn.data(), s.a.data(), n);
    doubled(b_dn.data(), s.b.data(), n);
    // Local sums: the members could alias the arrays in the compiler's eyes.
    double a_sum = 0, b_sum = 0, c_sum = 0, c_dt_sum = 0;
    for (short i = 0; i < n; ++i) {
        c_sum += x[i] * shift[i];
        c_dt_sum += x[i] * shiftSlope()[i];
        a_sum += x[i] * s.a[i];
        b_sum += x[i] * s.b[i];
    }
    a_mix = a_sum;
    b_mix = b_sum;
    c_mix = c_sum;
    c_mix_dt = c_dt_sum;
    const double b = b_mix;
    const double a = a_mix;
    const double b2 = b * b;
    a_over_b = a / b;
    for (short i = 0; i < n; ++i)
        a_over_b_dn[i] = a_dn[i] / b - a * b_dn[i] / b2;
    mixTemperatureDerivatives();
    if (composition_derivatives)
        calculateSecondDerivatives();
}

// a_mix_dt and its composition derivatives from the row sums, or not-a-number where the
// temperature derivatives are left out.
QUORVEL_VECTOR_KERNEL
void QuadraMix::mixTemperatureDerivatives()
{
    const short n = component_count;
    const double* x = mole_fraction.data();
    if (!temperature_derivatives) {
        constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();
        // Left out again and again by the stability trials: filled once until worked out again.
        if (!temperature_terms_not_a_number) {
            std::fill(a_dt_dn.begin(), a_dt_dn.end(), not_a_number);
            std::fill(a_dt_over_b_dn.begin(), a_dt_over_b_dn.end(), not_a_number);
            temperature_terms_not_a_number = true;
        }
        a_mix_dt = a_dt_over_b = not_a_number;
        return;
    }
    temperature_terms_not_a_number = false;
    const double* a_dt = sums_over_rows.a_dt.data();
    doubled(a_dt_dn.data(), a_dt, n);
    double a_dt_sum = 0;
    for (short i = 0; i < n; ++i)
        a_dt_sum += x[i] * a_dt[i];
    a_mix_dt = a_dt_sum;
    const double b = b_mix;
    const double b2 = b * b;
    a_dt_over_b = a_mix_dt / b;
    for (short i = 0; i < n; ++i)
        a_dt_over_b_dn[i] = a_dt_dn[i] / b - a_mix_dt * b_dn[i] / b2;
}

// d2(a/b)/dn_i dn_j, whole rows along memory. Each term is written symmetric in i and j (the
// product b_dn_i b_dn_j taken first), so the matrix is symmetric to the bit. The second
// derivatives of a and b are 2 a_ij and 2 b_ij; the factors 2 go with the constants, which
// gives the same bits (doubling is exact) for two products less per entry.
QUORVEL_VECTOR_KERNEL
void QuadraMix::calculateSecondDerivatives()
{
    const short n = component_count;
    const double a = a_mix;
    const double b = b_mix;
    // Second derivatives enter only the Jacobians: products with 1/b^k are exact enough.
    const double inv_b = 1 / b;
    const double two_inv_b = 2 * inv_b;
    const double inv_b2 = 1 / (b * b);
    const double two_a = 2 * a;
    const double curvature = 2 * a / (b * b * b);
    // Apart from the matrices: no checks in the loop.
    const double* __restrict a_derivative = a_dn.data();
    const double* __restrict b_derivative = b_dn.data();
    for (short i = 0; i < n; ++i) {
        const double a_dn_i = a_derivative[i];
        const double b_dn_i = b_derivative[i];
        const double* __restrict a_row = pairs->a_ij[i];
        const double* __restrict b_row = pairs->b_ij[i];
        double* __restrict row = a_over_b_dn2[i];
        for (short j = 0; j < n; ++j)
            row[j] = a_row[j] * two_inv_b - (a_dn_i * b_derivative[j] + a_derivative[j] * b_dn_i) * inv_b2
                     + curvature * (b_dn_i * b_derivative[j]) - (two_a * b_row[j]) * inv_b2;
    }
}

}  // namespace quorvel
