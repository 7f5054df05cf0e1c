// The flash of a feed as a unit over a plain equilibrium solver and its phase models: its
// two-phase answers checked against textbook Peng-Robinson fugacities and the material balance,
// and each answer the same whatever the same flash answered before.
#include "support/petroleum_fluid.h"

#include "thermo/FeedFlash.h"
#include "thermo/FeedStability.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace quorvel {
namespace {

using test::nine_components;
using test::TwoPhaseMixture;

// States of the nine-component fluid (K, bar) and whether it splits there: low-temperature
// states a plain ladder walk misses, ordinary ones, two next to the critical point, and states
// above the bubble curve and past the lower dew point.
struct State {
    double T, P;
    bool twoPhases;
};
const State kStates[] = {
    {110.0, 0.5965, true}, {300.0, 100.0, true},   {373.15, 50.0, true},    {449.98, 204.47, true},
    {455.44, 199.73, true}, {300.0, 250.0, false}, {500.0, 37.2562, false}, {350.0, 600.0, false},
};

std::string at(const State& s)
{
    return std::to_string(s.T) + " K, " + std::to_string(s.P) + " bar";
}

// The mixture's state set to the phases, for the textbook's fugacities.
double fugacityMismatchOf(const FlashedPhases& phases)
{
    TwoPhaseMixture check(nine_components);
    check.equilibrium.setLiquidComposition(phases.liquid_composition);
    check.equilibrium.setVapourComposition(phases.vapour_composition);
    check.equilibrium.setCurrentTemperature(Temperature::fromKelvin(phases.temperature));
    check.equilibrium.setCurrentPressure(phases.pressure);
    return test::fugacity_mismatch(check);
}

TEST(FeedFlash, SplitsTheFeedOfAPlainEquilibriumSolver)
{
    for (const State& s : kStates) {
        TwoPhaseMixture mixture(nine_components);
        FeedStability stability;
        FeedFlash flash(mixture.equilibrium, stability);
        const FeedFlash::Phases found = flash.phasesAt(Temperature::fromKelvin(s.T), Pressure::fromBar(s.P));
        ASSERT_EQ(found.ok(), s.twoPhases) << at(s);
        EXPECT_EQ(mixture.equilibrium.failureCode(),
                  s.twoPhases ? equilibrium_failure::none : equilibrium_failure::one_phase)
            << at(s);
        if (!found)
            continue;
        const FlashedPhases& phases = found.value();
        EXPECT_DOUBLE_EQ(phases.temperature, s.T);
        EXPECT_NEAR(phases.pressure, s.P * 1e5, 1e-9 * s.P * 1e5);
        EXPECT_LT(fugacityMismatchOf(phases), 1e-6) << at(s);
        const double beta = phases.vapour_moles / (phases.liquid_moles + phases.vapour_moles);
        ASSERT_GT(beta, 0.0) << at(s);
        ASSERT_LT(beta, 1.0) << at(s);
        for (std::size_t i = 0; i < nine_components.size(); ++i)
            EXPECT_NEAR((1 - beta) * phases.liquid_composition[i] + beta * phases.vapour_composition[i],
                        nine_components[i].z, 1e-7)
                << at(s) << ", component " << i;
        EXPECT_FALSE(phases.third_phase) << at(s);
    }
}

// One flash over all the states, forwards and backwards, answers each as a flash made afresh.
TEST(FeedFlash, AnswersAsIfMadeAfresh)
{
    std::vector<State> order(std::begin(kStates), std::end(kStates));
    for (const bool backwards : {false, true}) {
        if (backwards)
            std::reverse(order.begin(), order.end());
        TwoPhaseMixture mixture(nine_components);
        FeedStability stability;
        FeedFlash flash(mixture.equilibrium, stability);
        for (const State& s : order) {
            const FeedFlash::Phases again = flash.phasesAt(Temperature::fromKelvin(s.T), Pressure::fromBar(s.P));
            TwoPhaseMixture freshMixture(nine_components);
            FeedStability freshStability;
            FeedFlash fresh(freshMixture.equilibrium, freshStability);
            const FeedFlash::Phases first = fresh.phasesAt(Temperature::fromKelvin(s.T), Pressure::fromBar(s.P));
            ASSERT_EQ(again.ok(), first.ok()) << at(s);
            if (!first) {
                EXPECT_EQ(again.failure(), first.failure()) << at(s);
                continue;
            }
            EXPECT_EQ(again->liquid_composition, first->liquid_composition) << at(s);
            EXPECT_EQ(again->vapour_composition, first->vapour_composition) << at(s);
            EXPECT_EQ(again->vapour_moles, first->vapour_moles) << at(s);
            EXPECT_EQ(again->liquid_molar_volume, first->liquid_molar_volume) << at(s);
            EXPECT_EQ(again->vapour_molar_volume, first->vapour_molar_volume) << at(s);
        }
    }
}

}  // namespace
}  // namespace quorvel
