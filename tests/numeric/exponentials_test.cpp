#include "numeric/Exponentials.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace quorvel;

namespace {

// Every length up to past two vectors, so that whole vectors and each padded remainder are
// taken: each value lands where it belongs, within a few units in the last place of std::exp.
TEST(Exponentials, EveryValueOfEveryLengthIsItsExponential)
{
    for (std::size_t n = 0; n <= 11; ++n) {
        std::vector<double> x(n);
        for (std::size_t i = 0; i < n; ++i)
            x[i] = -30.0 + 7.3 * double(i) - 0.01 * double(n);
        std::vector<double> e = x;
        exponentials(e);
        for (std::size_t i = 0; i < n; ++i)
            EXPECT_NEAR(e[i] / std::exp(x[i]), 1.0, 8 * std::numeric_limits<double>::epsilon())
                << "value " << i << " of " << n;
    }
}

// The far ends a trial's step can reach: underflow to zero, overflow to infinity, a denormal
// result, and not-a-number carried through.
TEST(Exponentials, FarEndsAndNotANumber)
{
    std::vector<double> x = {0.0, -800.0, 800.0, -708.5, std::numeric_limits<double>::quiet_NaN()};
    exponentials(x);
    EXPECT_EQ(x[0], 1.0);
    EXPECT_EQ(x[1], 0.0);
    EXPECT_EQ(x[2], std::numeric_limits<double>::infinity());
    EXPECT_NEAR(x[3] / std::exp(-708.5), 1.0, 1e-12);
    EXPECT_TRUE(std::isnan(x[4]));
}

}  // namespace
