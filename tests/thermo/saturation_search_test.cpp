// The saturation search over a bare equilibrium solver, with no oil model around it: the point
// it answers is one the textbook Peng-Robinson fugacities put the two phases in equilibrium at,
// with the feed as the phase of the point's kind, and a search asked before leaves nothing that
// changes the next answer.
#include "support/two_phase_mixture.h"

#include "thermo/FeedStability.h"
#include "thermo/SaturationSearch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace quorvel {
namespace {

using namespace test;

struct Case {
    const char* name;
    std::vector<FeedEntry> feed;
    double T;  // K
    SaturationKind kind;
};

// No flash finds a third phase: these feeds split into two phases at most.
Oil::FlashResult noThirdPhase(Temperature T, Pressure P) { return {T, P, equilibrium_failure::one_phase}; }

class OverASolver : public ::testing::TestWithParam<Case> {};

TEST_P(OverASolver, AnswersAPointTheTextbookFugacitiesBalanceWithTheFeedAsItsPhase)
{
    const Case& c = GetParam();
    TwoPhaseMixture mixture(c.feed);
    FeedStability stability;
    SaturationSearch search(mixture.equilibrium, stability, noThirdPhase);
    // Another temperature first: the search answers from what it is asked, not from what it did.
    (void)search.saturationPoint(Temperature::fromKelvin(c.T + 40), c.kind, Oil::DewChoice::upper);
    const Oil::SaturationPoint found = search.saturationPoint(Temperature::fromKelvin(c.T), c.kind,
                                                              Oil::DewChoice::upper);
    ASSERT_TRUE(found) << c.name;
    const EquilibriumState& point = found->point.state;
    EXPECT_DOUBLE_EQ(point.temperature, c.T);
    EXPECT_EQ(mixture.equilibrium.currentPressure(), point.pressure) << "the solver is left at the point answered";
    EXPECT_LT(fugacity_mismatch(mixture), 1e-6);
    const bool bubble = c.kind == SaturationKind::bubblePoint;
    const std::vector<double>& ofItsKind = bubble ? point.liquid_composition : point.vapour_composition;
    const std::vector<double>& incipient = bubble ? point.vapour_composition : point.liquid_composition;
    for (int i = 0; i < mixture.size(); ++i)
        EXPECT_NEAR(ofItsKind[i], mixture.feed[i].z, 1e-9) << c.name << " component " << i;
    // Methane, the first component, is richer in the gas.
    EXPECT_GT(point.vapour_composition[0], point.liquid_composition[0]);
    EXPECT_GT(std::fabs(incipient[0] - mixture.feed[0].z), 1e-3) << "not the trivial solution";

    TwoPhaseMixture fresh(c.feed);
    FeedStability freshStability;
    const Oil::SaturationPoint first =
        SaturationSearch(fresh.equilibrium, freshStability, noThirdPhase)
            .saturationPoint(Temperature::fromKelvin(c.T), c.kind, Oil::DewChoice::upper);
    ASSERT_TRUE(first);
    EXPECT_DOUBLE_EQ(first->point.state.pressure, point.pressure);
}

INSTANTIATE_TEST_SUITE_P(
    SaturationSearch, OverASolver,
    ::testing::Values(Case{"methane-propane-decane bubble point", {{C1, 0.5}, {C3, 0.3}, {nC10, 0.2}}, 350,
                           SaturationKind::bubblePoint},
                      Case{"methane-decane dew point", {{C1, 0.97}, {nC10, 0.03}}, 400, SaturationKind::dewPoint}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.index == 0 ? "bubblePoint" : "dewPoint"; });

}  // namespace
}  // namespace quorvel
