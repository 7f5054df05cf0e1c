#include "numeric/Exponentials.h"

#include <immintrin.h>

#include <cmath>
#include <cstddef>

// The AVX2 form of exp in glibc's vector math library (libmvec), four doubles at a time.
extern "C" __m256d _ZGVdN4v_exp(__m256d);

namespace quorvel {

namespace {

// One form of the kernel for each kind of processor, the AVX2 one chosen where it has AVX2 (as
// with the target clones of VectorKernel.h, but the two forms differ in their bodies).
[[gnu::target("default")]] void exponentialsKernel(std::span<double> x)
{
    for (double& v : x)
        v = std::exp(v);
}

[[gnu::target("avx2")]] void exponentialsKernel(std::span<double> x)
{
    constexpr std::size_t kWidth = 4;
    const std::size_t n = x.size();
    std::size_t i = 0;
    for (; i + kWidth <= n; i += kWidth)
        _mm256_storeu_pd(x.data() + i, _ZGVdN4v_exp(_mm256_loadu_pd(x.data() + i)));
    if (i == n)
        return;
    // The last few are padded to a whole vector, so that every value takes the same path.
    alignas(32) double rest[kWidth] = {};
    for (std::size_t k = i; k < n; ++k)
        rest[k - i] = x[k];
    _mm256_store_pd(rest, _ZGVdN4v_exp(_mm256_load_pd(rest)));
    for (std::size_t k = i; k < n; ++k)
        x[k] = rest[k - i];
}

}  // namespace

void exponentials(std::span<double> x)
{
    exponentialsKernel(x);
}

}  // namespace quorvel
