// The cold bubble-point branches of two published gas condensates, each broken by a second
// liquid: Yarborough's synthetic "Y8" (methane to n-decane), whose ordinary bubble curve below
// the three-phase point is drawn apart from the branch above it, and the third SPE comparative
// solution project's reservoir fluid (a retrograde condensate with a heptanes-plus fraction),
// whose branch a thin band of a second liquid breaks at about -72 degrees Celsius. Wherever
// either branch is drawn, it gives the textbook's bubble point: the feed two-phase below it,
// the liquid stable above.
#include "calc/CPhaseDiagram.h"
#include "calc/CalculationInterface.h"

#include "support/EnvelopeChecks.h"
#include "support/LibraryFluids.h"
#include "support/PublishedCondensates.h"
#include "support/TestFluids.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

namespace quorvel {
namespace {

using namespace test;

enum class Condensate { yarboroughY8, kenyonBehie };

// Which stretch of the liquid branch a temperature lies on: the bubble curve drawn apart
// below the break, or the branch above it, which goes on to the critical point.
enum class Stretch { belowTheBreak, aboveTheBreak };

struct DrawnBubblePoint {
    Condensate fluid;
    double T;                  // degrees Celsius
    double unstable, stable;   // bar: a bracket of the textbook bubble point at T
    Stretch stretch;
};

void PrintTo(const DrawnBubblePoint& c, std::ostream* os)
{
    *os << (c.fluid == Condensate::yarboroughY8 ? "Y8" : "SPE3") << " at " << c.T << " degrees Celsius, "
        << (c.stretch == Stretch::belowTheBreak ? "below" : "above") << " the break";
}

FluidRecord recordOf(Condensate fluid)
{
    return fluid == Condensate::yarboroughY8 ? fluidRecord(code_number(FluidType::componentList), yarboroughY8())
                                             : kenyonBehieCondensate();
}

class CondensateBubbleBranch : public ::testing::TestWithParam<DrawnBubblePoint> {
protected:
    void SetUp() override
    {
        traced = traceEnvelope(ci, recordOf(GetParam().fluid));
        feed = normalisedFeed(ci);
    }

    CalculationInterface ci{FluidType::componentList, EquationOfState::pengRobinson};
    Envelope traced;
    Feed feed;
};

// Straight lines between points up to 5 K apart on curves of up to about 3 bar/K pass within
// this of the curve (bar).
constexpr double kDrawnLines = 0.2;

TEST_P(CondensateBubbleBranch, DrawnBranchIsTheTextbookBubblePoint)
{
    const DrawnBubblePoint& c = GetParam();
    ASSERT_TRUE(traced.diagram && traced.diagram->liquidIsopleth());
    const textbook::PengRobinsonMixture mixture = textbookMixtureOf(feed, EquationOfState::pengRobinson);
    const std::optional<double> textbookP =
        textbookSaturationPressure(mixture, feed, c.T + kCelsiusZero, c.unstable, c.stable);
    ASSERT_TRUE(textbookP);
    const std::vector<std::vector<const CIsoplethPoint*>> stretches = stretchesOf(*traced.diagram->liquidIsopleth());
    ASSERT_EQ(stretches.size(), 2u) << "the bubble curve below the break and the branch above";
    // The stretch below goes up to where the trace says the second liquid appears.
    ASSERT_EQ(traced.bubbleBreaks.size(), 1u);
    EXPECT_EQ(stretches.front().back()->T(), traced.bubbleBreaks.front().fromT.celsius());
    const std::vector<const CIsoplethPoint*>& drawnOn =
        c.stretch == Stretch::belowTheBreak ? stretches.front() : stretches.back();
    const std::optional<double> drawn = drawnPressureAt(drawnOn, c.T);
    ASSERT_TRUE(drawn) << "the stretch runs from " << drawnOn.front()->T() << " to " << drawnOn.back()->T()
                       << " degrees Celsius";
    EXPECT_NEAR(*drawn, *textbookP, kDrawnLines);
}

INSTANTIATE_TEST_SUITE_P(
    Temperatures, CondensateBubbleBranch,
    ::testing::Values(
        // Y8 below the three-phase point (-95.65 degrees Celsius), up to where the second liquid
        // appears.
        DrawnBubblePoint{Condensate::yarboroughY8, -100.5, 15, 30, Stretch::belowTheBreak},
        DrawnBubblePoint{Condensate::yarboroughY8, -99.0, 15, 30, Stretch::belowTheBreak},
        DrawnBubblePoint{Condensate::yarboroughY8, -97.5, 15, 30, Stretch::belowTheBreak},
        DrawnBubblePoint{Condensate::yarboroughY8, -96.0, 15, 30, Stretch::belowTheBreak},
        // Y8 above it, below where the bubble-point search first finds the branch (-49 degrees
        // Celsius).
        DrawnBubblePoint{Condensate::yarboroughY8, -92.0, 1, 300, Stretch::aboveTheBreak},
        DrawnBubblePoint{Condensate::yarboroughY8, -80.0, 1, 300, Stretch::aboveTheBreak},
        DrawnBubblePoint{Condensate::yarboroughY8, -65.0, 1, 300, Stretch::aboveTheBreak},
        DrawnBubblePoint{Condensate::yarboroughY8, -52.0, 1, 300, Stretch::aboveTheBreak},
        // The SPE condensate next to the band of the second liquid: the textbook bubble point above
        // the band, not a line across to where the stretch below stops.
        DrawnBubblePoint{Condensate::kenyonBehie, -72.0, 57, 75, Stretch::aboveTheBreak},
        DrawnBubblePoint{Condensate::kenyonBehie, -71.6, 57, 75, Stretch::aboveTheBreak},
        DrawnBubblePoint{Condensate::kenyonBehie, -71.2, 57, 75, Stretch::aboveTheBreak}));

}  // namespace
}  // namespace quorvel
