// A published gas condensate with a heptanes-plus fraction (the third SPE comparative solution
// project's reservoir fluid), entered as a user enters it, traced whole (its dew branch and its
// reservoir saturation are held with another condensate's in condensate_envelopes_test.cpp, the
// drawn pressures next to the second liquid in condensate_bubble_branch_test.cpp): its
// bubble branch, which a second liquid interrupts at about -72 degrees Celsius, marked there and
// going on to the critical point, each point on the textbook's boundary of stability, and the
// isochores of inclusions homogenising next to it.
#include "calc/CPhaseDiagram.h"
#include "calc/CalculationInterface.h"

#include "support/EnvelopeChecks.h"
#include "support/IsochoreCalls.h"
#include "support/LibraryFluids.h"
#include "support/PublishedCondensates.h"
#include "support/SaturationChecks.h"
#include "support/TestFluids.h"
#include "support/TextbookCriticalPoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace quorvel {
namespace {

using namespace test;

constexpr double kKelvin = kCelsiusZero;
// The critical point to 0.01 K and 0.01 bar.
constexpr double kToleranceT = 0.01;  // K
constexpr double kToleranceP = 0.01;  // bar
// How far (bar) the straight lines between the points of a branch pass from the curve.
constexpr double kDrawnLines = 0.2;

struct KenyonBehieCondensate : ::testing::Test {
    void SetUp() override
    {
        traced = traceEnvelope(ci, kenyonBehieCondensate());
        diagram = traced.diagram;
        feed = normalisedFeed(ci);
        critical = reachableCriticalPoints(mixture(), feed);
    }
    textbook::PengRobinsonMixture mixture() const { return textbookMixtureOf(feed, EquationOfState::pengRobinson); }
    // The molar weight of amounts of the feed's components.
    double molarWeight(const std::vector<double>& amounts) const
    {
        double weight = 0, total = 0;
        for (std::size_t i = 0; i < amounts.size(); ++i) {
            weight += amounts[i] * feed.species[i].mw;
            total += amounts[i];
        }
        return weight / total;
    }

    CalculationInterface ci{FluidType::componentList, EquationOfState::pengRobinson};
    PhaseDiagramPtr diagram;
    Envelope traced;
    Feed feed;
    std::vector<textbook::CriticalPoint> critical;  // the textbook's the envelope can reach
};

// The bubble branch breaks where a thin band of a second liquid lies above it: the stretch below
// stops at the band, the stretch above goes on from its colder end to the critical point, and no
// segment is drawn across the band.
TEST_F(KenyonBehieCondensate, BubbleBranchBreaksAtTheSecondLiquidAndGoesOnToTheCriticalPoint)
{
    ASSERT_TRUE(diagram && diagram->liquidIsopleth());
    ASSERT_EQ(critical.size(), 1u);
    const double Tc = critical.front().T - kKelvin;
    ASSERT_EQ(traced.bubbleBreaks.size(), 1u);
    const ThreePhaseStretch& stretch = traced.bubbleBreaks.front();
    EXPECT_LT(stretch.fromT.celsius(), Tc - 100);
    const std::vector<std::vector<const CIsoplethPoint*>> stretches = stretchesOf(*diagram->liquidIsopleth());
    ASSERT_EQ(stretches.size(), 2u);
    const std::vector<const CIsoplethPoint*>& below = stretches.front();
    const std::vector<const CIsoplethPoint*>& above = stretches.back();
    EXPECT_EQ(below.back()->T(), stretch.fromT.celsius());
    EXPECT_EQ(below.back()->P(), stretch.fromP.bar());
    EXPECT_EQ(above.front()->T(), stretch.toT.celsius());
    EXPECT_EQ(above.front()->P(), stretch.toP.bar());
    EXPECT_NEAR(above.back()->T(), Tc, kToleranceT);
    EXPECT_NEAR(above.back()->P(), critical.front().P / 1e5, kToleranceP);
    // Where the stretch below stops, the liquid above the bubble point already splits in two, up
    // to the stretch above: at the stop's temperature it lies at the textbook's bubble point
    // above the band, and no drawn segment crosses the band.
    const double T = stretch.fromT.celsius() + kKelvin;
    EXPECT_FALSE(textbook::isStable(mixture(), T, (stretch.fromP.bar() + 0.1) * 1e5, feed.z));
    const std::optional<double> bandTop = textbookSaturationPressure(mixture(), feed, T, stretch.fromP.bar() + 0.1, stretch.fromP.bar() + 10);
    ASSERT_TRUE(bandTop);
    const std::optional<double> drawnAbove = drawnPressureAt(above, stretch.fromT.celsius());
    ASSERT_TRUE(drawnAbove);
    EXPECT_NEAR(*drawnAbove, *bandTop, kDrawnLines);
    for (const auto* points : {&below, &above})
        for (std::size_t i = 1; i < points->size(); ++i) {
            const CIsoplethPoint& a = *(*points)[i - 1];
            const CIsoplethPoint& b = *(*points)[i];
            if ((a.T() - stretch.fromT.celsius()) * (b.T() - stretch.fromT.celsius()) > 0 || a.T() == b.T())
                continue;
            const double P = a.P() + (b.P() - a.P()) * (stretch.fromT.celsius() - a.T()) / (b.T() - a.T());
            // Within the chords' tolerance of the band's edges.
            EXPECT_FALSE(P > stretch.fromP.bar() + 0.2 && P < *bandTop - 0.2) << "a segment across the band at " << P << " bar";
        }
}

// Homogenisation temperatures along both branches, those where the bubble branch is not traced
// next to the second liquid among them: each has its saturation point, a bubble point (vapour
// appears, lighter than the feed) or a dew point (liquid appears, heavier), and its isochores are made.
struct Homogenising {
    double Th;  // degrees Celsius
    Homogenisation homog;
};

void PrintTo(const Homogenising& h, std::ostream* os)
{
    *os << h.Th << (h.homog == Homogenisation::toLiquid ? " to liquid" : " to vapour");
}

class KenyonBehieInclusion : public KenyonBehieCondensate, public ::testing::WithParamInterface<Homogenising> {};

TEST_P(KenyonBehieInclusion, IsochoresStartOnTheTextbookSaturationPoint)
{
    ASSERT_TRUE(diagram);
    const auto [Th, homog] = GetParam();
    const bool bubble = homog == Homogenisation::toLiquid;
    const Outcome<SaturationPressure> saturation = ci.saturationPressure(
        Temperature::fromCelsius(Th), bubble ? SaturationKind::bubblePoint : SaturationKind::dewPoint);
    ASSERT_TRUE(saturation.ok()) << saturation.refusal().sentence.toStdString();
    // Below the critical point the bubble point; above it the upper dew point: stable above.
    const double P = saturation->pressure.bar();
    EXPECT_TRUE(onTheTextbookBoundary(mixture(), feed, Th + kKelvin, P, true)) << P << " bar";
    const double below = (P - std::max(P * kSide, kPrintedRounding)) * 1e5;
    const std::optional<std::vector<double>> incipient = textbook::incipientPhase(mixture(), Th + kKelvin, below, feed.z);
    ASSERT_TRUE(incipient);
    EXPECT_EQ(molarWeight(*incipient) < molarWeight(feed.z), bubble) << molarWeight(*incipient) << " g/mol";
    EXPECT_TRUE(bothMade(ci.calculateIsochors(diagram, nullptr, Temperature::fromCelsius(Th), std::nullopt, homog)));
}

INSTANTIATE_TEST_SUITE_P(Temperatures, KenyonBehieInclusion,
                         ::testing::Values(Homogenising{-72.0, Homogenisation::toLiquid},
                                           Homogenising{-71.6, Homogenisation::toLiquid},
                                           Homogenising{-71.2, Homogenisation::toLiquid},
                                           Homogenising{-65, Homogenisation::toLiquid},
                                           Homogenising{-20, Homogenisation::toLiquid},
                                           Homogenising{20, Homogenisation::toLiquid},
                                           Homogenising{60, Homogenisation::toLiquid},
                                           Homogenising{kKenyonBehieReservoirT, Homogenisation::toVapour},
                                           Homogenising{150, Homogenisation::toVapour}));

}  // namespace
}  // namespace quorvel
