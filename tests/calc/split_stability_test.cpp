// Whether a two-phase split is stable: no phase lies below the tangent plane its two phases
// share, beyond either of them. Riazi and Daubert's oil at about 20 bar: the textbook's
// vapour-liquid split there has a heavier liquid splitting off its liquid, which the vapour's
// own trials do not reach; the test of the split finds it whichever phase it is given first.
#include "support/LibraryFluids.h"
#include "support/TestFluids.h"

#include "thermo/PhaseStability.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvel {
namespace {

using namespace test;

struct State {
    double T;  // degrees Celsius
    double P;  // bar
};

TEST(SplitStability, AHeavierLiquidBeyondTheLiquidIsFoundWhicheverPhaseComesFirst)
{
    CalculationInterface ci(FluidType::componentList, EquationOfState::pengRobinson);
    ASSERT_TRUE(ci.setModelFluid(FluidType::componentList, fluidRecord(code_number(FluidType::componentList),
                                                                       riaziDaubertOil())));
    const Feed feed = normalisedFeed(ci);
    const auto mixture = textbookMixtureOf(feed, EquationOfState::pengRobinson);
    // A phase in the engine's order of the fluid's components.
    const auto engineOrder = [&](const std::vector<double>& w) {
        std::vector<double> all(ci.getNumberOfComponents(), 0.0);
        for (int i = 0, k = 0; i < ci.getNumberOfComponents(); ++i)
            if (ci.getIsoplethComposition(i) > 0)
                all[i] = w[k++];
        return all;
    };
    for (const State s : {State{-5, 19.6995}, State{0, 19.6995}, State{20, 17.9086}}) {
        SCOPED_TRACE(std::to_string(s.T) + " degrees Celsius, " + std::to_string(s.P) + " bar");
        const double T = s.T + 273.15, P = s.P * 1e5;
        const std::optional<textbook::Flash> split = textbook::flash(feed.species, T, P, feed.z);
        ASSERT_TRUE(split);
        const std::optional<std::vector<double>> heavier = textbook::incipientPhase(mixture, T, P, split->x, kPhaseMargin);
        ASSERT_TRUE(heavier);
        ASSERT_GT(molarWeightOf(feed.species, *heavier), molarWeightOf(feed.species, split->x));

        const std::vector<double> x = engineOrder(split->x), y = engineOrder(split->y);
        const std::vector<double> K = PhaseStability::wilsonKValues(*ci.liquidModel(), Temperature::fromKelvin(T), P);
        for (const bool liquidFirst : {true, false}) {
            PhaseStability stability(*ci.liquidModel(), *ci.vapourModel());
            EXPECT_FALSE(stability.testSplit(liquidFirst ? x : y, liquidFirst ? y : x, Temperature::fromKelvin(T), P, K,
                                             1e-2))
                << (liquidFirst ? "the liquid" : "the vapour") << " first";
        }
    }
}

}  // namespace
}  // namespace quorvel
