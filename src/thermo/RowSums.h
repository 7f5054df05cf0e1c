#pragma once

#include "numeric/Matrix.h"
#include "numeric/VectorKernel.h"

namespace quorvel {

// sum[j] = sum_k weights[k] m[k][j] for Count n x n matrices m (1 to 3: a, b, c) in one pass
// over their rows, the rows added in the order of k: the sums of symmetric matrices' rows, in
// loops along memory. Four rows per pass read and write the sums a quarter as often, with the
// bits of one row at a time; the matrices of one pass share its weights and its loop. The sums
// of the matrices not counted are not touched.
template <int Count>
QUORVEL_INLINE_KERNEL void weightedRowSumsOf(double* __restrict a_sum, double* __restrict b_sum,
                                             double* __restrict c_sum, const Matrix& a, const Matrix& b,
                                             const Matrix& c, const double* weights, int n)
{
    static_assert(Count >= 1 && Count <= 3);
    for (int j = 0; j < n; ++j) {
        a_sum[j] = 0;
        if constexpr (Count > 1)
            b_sum[j] = 0;
        if constexpr (Count > 2)
            c_sum[j] = 0;
    }
    int k = 0;
    for (; k + 4 <= n; k += 4) {
        const double* __restrict a0 = a[k];
        const double* __restrict a1 = a[k + 1];
        const double* __restrict a2 = a[k + 2];
        const double* __restrict a3 = a[k + 3];
        const double* __restrict b0 = Count > 1 ? b[k] : nullptr;
        const double* __restrict b1 = Count > 1 ? b[k + 1] : nullptr;
        const double* __restrict b2 = Count > 1 ? b[k + 2] : nullptr;
        const double* __restrict b3 = Count > 1 ? b[k + 3] : nullptr;
        const double* __restrict c0 = Count > 2 ? c[k] : nullptr;
        const double* __restrict c1 = Count > 2 ? c[k + 1] : nullptr;
        const double* __restrict c2 = Count > 2 ? c[k + 2] : nullptr;
        const double* __restrict c3 = Count > 2 ? c[k + 3] : nullptr;
        const double w0 = weights[k], w1 = weights[k + 1], w2 = weights[k + 2], w3 = weights[k + 3];
        for (int j = 0; j < n; ++j) {
            a_sum[j] = (((a_sum[j] + w0 * a0[j]) + w1 * a1[j]) + w2 * a2[j]) + w3 * a3[j];
            if constexpr (Count > 1)
                b_sum[j] = (((b_sum[j] + w0 * b0[j]) + w1 * b1[j]) + w2 * b2[j]) + w3 * b3[j];
            if constexpr (Count > 2)
                c_sum[j] = (((c_sum[j] + w0 * c0[j]) + w1 * c1[j]) + w2 * c2[j]) + w3 * c3[j];
        }
    }
    for (; k < n; ++k) {
        const double* __restrict a_row = a[k];
        const double* __restrict b_row = Count > 1 ? b[k] : nullptr;
        const double* __restrict c_row = Count > 2 ? c[k] : nullptr;
        const double w = weights[k];
        for (int j = 0; j < n; ++j) {
            a_sum[j] += w * a_row[j];
            if constexpr (Count > 1)
                b_sum[j] += w * b_row[j];
            if constexpr (Count > 2)
                c_sum[j] += w * c_row[j];
        }
    }
}

// The weighted row sums of one matrix.
QUORVEL_INLINE_KERNEL void weightedRowSums(double* __restrict sum, const Matrix& m, const double* weights, int n)
{
    weightedRowSumsOf<1>(sum, nullptr, nullptr, m, m, m, weights, n);
}

}  // namespace quorvel
