// An envelope whose liquid branch runs into a third phase: the branch is traced on from the
// critical point down to where the third phase stops it, each point a textbook bubble point,
// and a liquid homogenisation temperature in between has its isochore.
#include "calc/CIsochor.h"
#include "calc/CPhaseDiagram.h"
#include "calc/CalculationInterface.h"

#include "support/LoadedFluid.h"
#include "support/TestFluids.h"
#include "support/TextbookCriticalPoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace quorvel {
namespace {

using namespace test;

constexpr double kKelvin = 273.15;

// alpha 0.30, beta 0.05 with 10 % CO2: its liquid branch meets a second liquid at -65 degrees
// Celsius, 60 K below its critical point.
struct ThreePhaseStop : ::testing::Test {
    void SetUp() override
    {
        const FluidRecord record{{"name", "alpha-beta"}, {"fluidType", code_number(FluidType::alphaBeta)},
                                 {"alpha", 0.30}, {"beta", 0.05}, {"CO2", 0.10}, {"N2", 0.0}, {"H2S", 0.0}};
        traced = ci.calculateImmiscibilityLoop(record, &diagram);
        feed = feedPresent(ci);
    }
    CalculationInterface ci{FluidType::alphaBeta, EquationOfState::pengRobinson};
    PhaseDiagramPtr diagram;
    EnvelopeTrace traced;
    Feed feed;
};

TEST_F(ThreePhaseStop, LiquidBranchGoesOnFromTheCriticalPointAsTextbookBubblePoints)
{
    ASSERT_TRUE(traced.metLiquidLiquidGas);
    ASSERT_TRUE(diagram && diagram->liquidIsopleth());
    const CIsopleth& liquid = *diagram->liquidIsopleth();
    const textbook::PengRobinsonMixture reference(feed.species);
    std::size_t size = 0;
    while (size < liquid.points().size() && liquid.points()[size]->isOrdinary())
        ++size;
    ASSERT_GE(size, 10u);
    const CIsoplethPoint& critical = *liquid.points()[size - 1];
    EXPECT_EQ(critical.otherz(), liquid.xref());
    EXPECT_NEAR(critical.T(), -26.33, 0.01);
    int above = 0;
    for (std::size_t i = 0; i + 1 < size; ++i) {
        const CIsoplethPoint& point = *liquid.points()[i];
        if (point.T() < -64)
            continue;
        ++above;
        std::vector<double> incipient;
        for (std::size_t k = 0; k < liquid.xref().size(); ++k)
            if (liquid.xref()[k] > 0)
                incipient.push_back(point.otherz()[k]);
        const auto P = reference.saturationPressureByNewton(point.T() + kKelvin, feed.z, true, point.P() * 1e5,
                                                            incipient);
        ASSERT_TRUE(P) << point.T() << " degrees Celsius";
        EXPECT_NEAR(point.P(), *P / 1e5, 1e-6 * *P / 1e5) << point.T() << " degrees Celsius";
    }
    // The branch is whole from -64 degrees Celsius to the critical point.
    EXPECT_GE(above, 20);
}

TEST_F(ThreePhaseStop, LiquidThBetweenTheStopAndTheCriticalPointHasItsIsochore)
{
    ASSERT_TRUE(diagram);
    IsochorPtr onePhase, twoPhase;
    const isochor_result code =
        ci.calculateIsochors(diagram, nullptr, -50, 0, Homogenisation::toLiquid, &onePhase, &twoPhase);
    EXPECT_TRUE(code == isochor_result::both_made || code == isochor_result::only_homogenisation_point)
        << static_cast<int>(code);
    ASSERT_TRUE(twoPhase);
    ASSERT_FALSE(twoPhase->points().empty());
    // The homogenisation point is the textbook bubble point at -50 degrees Celsius, iterated
    // from the branch point nearest it.
    const CIsoplethPoint* nearest = nullptr;
    for (const auto& point : diagram->liquidIsopleth()->points())
        if (point->isOrdinary() && (!nearest || std::fabs(point->T() + 50) < std::fabs(nearest->T() + 50)))
            nearest = point.get();
    ASSERT_TRUE(nearest);
    ASSERT_NEAR(nearest->T(), -50, 2);
    std::vector<double> incipient;
    for (std::size_t k = 0; k < nearest->otherz().size(); ++k)
        if (diagram->liquidIsopleth()->xref()[k] > 0)
            incipient.push_back(nearest->otherz()[k]);
    const textbook::PengRobinsonMixture reference(feed.species);
    const auto P = reference.saturationPressureByNewton(-50 + kKelvin, feed.z, true, nearest->P() * 1e5, incipient);
    ASSERT_TRUE(P);
    const auto top = std::max_element(twoPhase->points().begin(), twoPhase->points().end(),
                                      [](const auto& a, const auto& b) { return a->P() < b->P(); });
    EXPECT_NEAR((*top)->T(), -50, 1e-6);
    EXPECT_NEAR((*top)->P(), *P / 1e5, 1e-4 * *P / 1e5);
}

}  // namespace
}  // namespace quorvel
