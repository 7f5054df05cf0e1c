// A cold hydrogen-sulphide-rich fluid with a heavy end, just below its three-phase line: the
// textbook has no stable two-phase split of the feed there, a heavy liquid splitting off any
// vapour-liquid split. The Wilson trials of the flashed liquid miss that liquid; the trial
// from the liquid's heaviest component nearly pure finds it, and the flash says that a third
// phase appears.
#include "support/LibraryFluids.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quorvel {
namespace {

using namespace test;

// The textbook's proof of instability: far above a solver's tolerance.
constexpr double kPlainInstability = 1e-6;

struct State {
    double T;  // degrees Celsius
    double P;  // bar
};

// The fluid loaded, with its textbook mixture.
class HeavyLiquidBelowTheThreePhaseLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ci.setModelFluid(FluidType::componentList,
                                     libraryFluid({{"H2S", 92.6}, {"CO2", 0.217}, {"C1", 1.23}, {"iC4", 0.584},
                                                   {"C10", 1.27}, {"C24", 2.39}, {"C30", 1.76}})));
        feed = normalisedFeed(ci);
        mixture.emplace(textbookMixtureOf(feed, EquationOfState::pengRobinson));
    }

    CalculationInterface ci{FluidType::componentList, EquationOfState::pengRobinson};
    Feed feed;
    std::optional<textbook::PengRobinsonMixture> mixture;
};

TEST_F(HeavyLiquidBelowTheThreePhaseLine, TheFlashSaysAThirdPhaseWhereTheTextbookHasNoStableTwoPhaseSplit)
{
    for (const State s : {State{-5, 9.5}, State{0, 10.5}, State{5, 12.5}}) {
        SCOPED_TRACE(std::to_string(s.T) + " degrees Celsius, " + std::to_string(s.P) + " bar");
        const double T = s.T + 273.15, P = s.P * 1e5;
        ASSERT_FALSE(textbook::isStable(*mixture, T, P, feed.z, kPlainInstability));
        ASSERT_FALSE(textbookHasTwoPhases(*mixture, T, P, feed.z, kPlainInstability));
        const Oil::FlashResult answer = ci.flash(Temperature::fromKelvin(T), Pressure::fromBar(s.P));
        EXPECT_TRUE(!answer.twoPhases() || answer->third_phase) << "two phases and no third";
    }
}

// Where the textbook's split of the feed has both phases stable, the flash answers that split,
// with no third phase.
TEST_F(HeavyLiquidBelowTheThreePhaseLine, WhereTheTextbooksSplitIsStableTheFlashAnswersItWithNoThirdPhase)
{
    for (const State s : {State{-30, 2.93}, State{40, 10}, State{60, 15}}) {
        SCOPED_TRACE(std::to_string(s.T) + " degrees Celsius, " + std::to_string(s.P) + " bar");
        const double T = s.T + 273.15, P = s.P * 1e5;
        ASSERT_TRUE(textbookHasTwoPhases(*mixture, T, P, feed.z, kPlainInstability));
        const Oil::FlashResult answer = ci.flash(Temperature::fromKelvin(T), Pressure::fromBar(s.P));
        ASSERT_TRUE(answer.twoPhases()) << flashNote(answer).value_or(QString()).toStdString();
        EXPECT_FALSE(answer->third_phase) << flashNote(answer).value_or(QString()).toStdString();
        EXPECT_EQ(textbookObjection(*mixture, feed, ci, T, P, answer, 1e-6), "");
    }
}

}  // namespace
}  // namespace quorvel
