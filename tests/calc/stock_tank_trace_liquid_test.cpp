// The stock tank of alpha-beta fluids at beta 0.8 whose gas drops a little oil at 15.5 degrees
// Celsius and 1 bar, from a trace of a billionth of the feed up: the tank holds two phases
// wherever the textbook tangent-plane test finds the feed unstable, and its oil is the one of
// the textbook flash.
#include "support/TestFluids.h"
#include "support/TextbookFlash.h"

#include "calc/CalculationInterface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace quorvel {
namespace {

constexpr double kBeta = 0.8;
constexpr double kTankTemperature = 288.7;  // K
constexpr double kTankPressure = 1e5;       // Pa
constexpr double kTraceOfOil = 1e-6;        // of the feed

Oil::StockTank stockTankOf(double alpha)
{
    CalculationInterface ci(FluidType::alphaBeta, EquationOfState::pengRobinson);
    ci.setAlpha(alpha);
    ci.setBeta(kBeta);
    ci.finalize();
    (void)ci.calculateGOR();
    return *ci.lastStockTank();
}

// The textbook split of the tank feed: its API gravity, from the liquid root's density, and its
// gas-oil ratio, gas volume over liquid volume (both at the tank's conditions).
struct TextbookTank {
    double liquidFraction;
    double api;
    double gor;
};

// Nothing when the textbook test finds the feed stable; the split is started from the test's
// incipient phase, the oil.
std::optional<TextbookTank> textbookTankOf(double alpha)
{
    CalculationInterface ci(FluidType::alphaBeta, EquationOfState::pengRobinson);
    ci.setAlpha(alpha);
    ci.setBeta(kBeta);
    ci.finalize();
    const test::TextbookFeed feed = test::textbookFeedOf(ci);
    const auto oil = textbook::incipientPhase(feed.species, kTankTemperature, kTankPressure, feed.z);
    if (!oil)
        return std::nullopt;
    std::vector<double> K(feed.z.size());
    for (std::size_t i = 0; i < K.size(); ++i)
        K[i] = feed.z[i] / (*oil)[i];
    const auto split = textbook::flashBySubstitution(feed.species, kTankTemperature, kTankPressure, feed.z, K);
    EXPECT_TRUE(split) << "alpha " << alpha << ": an unstable feed splits";
    if (!split)
        return std::nullopt;
    const textbook::PengRobinsonMixture mixture(feed.species);
    double M = 0;
    for (std::size_t i = 0; i < feed.z.size(); ++i)
        M += split->x[i] * feed.species[i].mw;
    const double vL = *mixture.molarVolume(kTankTemperature, kTankPressure, split->x, textbook::Root::liquid);
    const double vV = *mixture.molarVolume(kTankTemperature, kTankPressure, split->y, textbook::Root::vapour);
    const double L = 1 - split->beta;
    return TextbookTank{L, 141.5 / (M / (vL * 1e6)) - 131.5, split->beta * vV / (L * vL)};
}

class TraceLiquidTank : public ::testing::TestWithParam<double> {};

TEST_P(TraceLiquidTank, HoldsTheTextbookOilWhereTheFeedIsUnstable)
{
    const double alpha = GetParam();
    const Oil::StockTank tank = stockTankOf(alpha);
    const std::optional<TextbookTank> reference = textbookTankOf(alpha);
    if (!reference) {
        EXPECT_EQ(tank.state, StockTankState::Gas) << "alpha " << alpha;
        return;
    }
    ASSERT_EQ(tank.state, StockTankState::TwoPhases)
        << "alpha " << alpha << ": the textbook oil is " << reference->liquidFraction << " of the feed";
    EXPECT_NEAR(tank.api[0], reference->api, 0.01) << "alpha " << alpha;
    // The gas-oil ratio of a trace of oil, 1e10 and more, says no more than "all gas".
    if (reference->liquidFraction > kTraceOfOil)
        EXPECT_NEAR(tank.gor[0], reference->gor, 0.01 * reference->gor) << "alpha " << alpha;
    else
        EXPECT_GT(tank.gor[0], 0.5 * reference->gor) << "alpha " << alpha;
}

// One phase just below the dew point (alpha 0.4975), a liquid of a billionth of the feed above it,
// the alphas the flash took for a gas, and ordinary tanks.
INSTANTIATE_TEST_SUITE_P(BetaPointEight, TraceLiquidTank,
                         ::testing::Values(0.495, 0.4975, 0.5, 0.5075, 0.52, 0.5425, 0.545, 0.5475, 0.6, 0.8));

// Past the steep rise of the first drops' gravity next to the dew point, the oil's API gravity
// changes by less than 1 degree per 0.0025 of alpha, every tank holding two phases.
TEST(TraceLiquidTankSweep, ApiIsContinuousInAlpha)
{
    std::optional<double> previous;
    for (int step = 0; step <= 143; ++step) {
        const double alpha = 0.5425 + 0.0025 * step;
        const Oil::StockTank tank = stockTankOf(alpha);
        ASSERT_EQ(tank.state, StockTankState::TwoPhases) << "alpha " << alpha;
        if (previous) {
            EXPECT_LT(std::fabs(tank.api[0] - *previous), 1) << "alpha " << alpha;
        }
        previous = tank.api[0];
    }
}

}  // namespace
}  // namespace quorvel
