#pragma once

#include "numeric/Matrix.h"
#include "numeric/VectorKernel.h"

namespace quorvel {

// sum[j] = sum_k weights[k] m[k][j] for the n x n matrix m, the rows added in the order of k:
// the sums of a symmetric matrix's rows, in loops along memory. Four rows per pass read and
// write the sums a quarter as often, with the bits of one row at a time.
QUORVEL_INLINE_KERNEL void weightedRowSums(double* __restrict sum, const Matrix& m, const double* weights, int n)
{
    for (int j = 0; j < n; ++j)
        sum[j] = 0;
    int k = 0;
    for (; k + 4 <= n; k += 4) {
        const double* __restrict r0 = m[k];
        const double* __restrict r1 = m[k + 1];
        const double* __restrict r2 = m[k + 2];
        const double* __restrict r3 = m[k + 3];
        const double w0 = weights[k], w1 = weights[k + 1], w2 = weights[k + 2], w3 = weights[k + 3];
        for (int j = 0; j < n; ++j)
            sum[j] = (((sum[j] + w0 * r0[j]) + w1 * r1[j]) + w2 * r2[j]) + w3 * r3[j];
    }
    for (; k < n; ++k) {
        const double* __restrict row = m[k];
        const double w = weights[k];
        for (int j = 0; j < n; ++j)
            sum[j] += w * row[j];
    }
}

// The weighted row sums of the pair matrices a, b and (with Third) c in one pass over their
// rows, each sum added in the order weightedRowSums adds it, to the bit: the four weights of a
// pass serve all three matrices, and the loop overhead is paid once.
template <bool Third>
QUORVEL_INLINE_KERNEL void weightedRowSumsOfPairs(double* __restrict a_sum, double* __restrict b_sum,
                                                  double* __restrict c_sum, const Matrix& a, const Matrix& b,
                                                  const Matrix& c, const double* weights, int n)
{
    for (int j = 0; j < n; ++j) {
        a_sum[j] = 0;
        b_sum[j] = 0;
        if constexpr (Third)
            c_sum[j] = 0;
    }
    int k = 0;
    for (; k + 4 <= n; k += 4) {
        const double* __restrict a0 = a[k];
        const double* __restrict a1 = a[k + 1];
        const double* __restrict a2 = a[k + 2];
        const double* __restrict a3 = a[k + 3];
        const double* __restrict b0 = b[k];
        const double* __restrict b1 = b[k + 1];
        const double* __restrict b2 = b[k + 2];
        const double* __restrict b3 = b[k + 3];
        const double* __restrict c0 = Third ? c[k] : nullptr;
        const double* __restrict c1 = Third ? c[k + 1] : nullptr;
        const double* __restrict c2 = Third ? c[k + 2] : nullptr;
        const double* __restrict c3 = Third ? c[k + 3] : nullptr;
        const double w0 = weights[k], w1 = weights[k + 1], w2 = weights[k + 2], w3 = weights[k + 3];
        for (int j = 0; j < n; ++j) {
            a_sum[j] = (((a_sum[j] + w0 * a0[j]) + w1 * a1[j]) + w2 * a2[j]) + w3 * a3[j];
            b_sum[j] = (((b_sum[j] + w0 * b0[j]) + w1 * b1[j]) + w2 * b2[j]) + w3 * b3[j];
            if constexpr (Third)
                c_sum[j] = (((c_sum[j] + w0 * c0[j]) + w1 * c1[j]) + w2 * c2[j]) + w3 * c3[j];
        }
    }
    for (; k < n; ++k) {
        const double* __restrict a_row = a[k];
        const double* __restrict b_row = b[k];
        const double* __restrict c_row = Third ? c[k] : nullptr;
        const double w = weights[k];
        for (int j = 0; j < n; ++j) {
            a_sum[j] += w * a_row[j];
            b_sum[j] += w * b_row[j];
            if constexpr (Third)
                c_sum[j] += w * c_row[j];
        }
    }
}

}  // namespace quorvel
