// A published gas condensate, Yarborough's synthetic "Y8" (methane to n-decane), traced whole:
// its dew branch from the lower dew points at hundredths of a bar round the cricondentherm and
// down the retrograde upper dew points to the critical point, its bubble branch up to the same
// point, each point on the textbook's boundary of stability; and its saturation at reservoir
// temperatures between the critical point and the cricondentherm: the upper (retrograde) dew
// point, with the lower one named beside it, both textbook dew points, and no bubble point.
#include "calc/CPhaseDiagram.h"
#include "calc/CalculationInterface.h"

#include "support/EnvelopeChecks.h"
#include "support/LibraryFluids.h"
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

constexpr double kKelvin = 273.15;
// Next to the cricondentherm both sides of the dew curve are one phase, and next to the
// critical point the textbook's test cannot tell the sides apart at 1e-3 of the pressure.
constexpr double kAwayFromCricondentherm = 2;  // K
constexpr double kAwayFromCritical = 1;        // K

struct YarboroughCondensate : ::testing::Test {
    void SetUp() override
    {
        traced = traceEnvelope(ci, fluidRecord(code_number(FluidType::componentList), yarboroughY8()));
        diagram = traced.diagram;
        feed = normalisedFeed(ci);
        const auto points = textbook::criticalPoints(mixture(), feed.z);
        for (const textbook::CriticalPoint& point : points)
            if (textbook::isStable(mixture(), point.T, point.P, feed.z))
                critical.push_back(point);
    }
    textbook::PengRobinsonMixture mixture() const { return textbookMixtureOf(feed, EquationOfState::pengRobinson); }

    CalculationInterface ci{FluidType::componentList, EquationOfState::pengRobinson};
    PhaseDiagramPtr diagram;
    Envelope traced;
    Feed feed;
    std::vector<textbook::CriticalPoint> critical;  // the textbook's, where the feed is stable
};

TEST_F(YarboroughCondensate, DewBranchIsWholeFromTheLowerDewPointsToTheCriticalPoint)
{
    EXPECT_FALSE(traced.metLiquidLiquidGas);
    ASSERT_TRUE(diagram && diagram->vapourIsopleth() && diagram->liquidIsopleth());
    ASSERT_EQ(critical.size(), 1u);
    const double Tc = critical.front().T - kKelvin;
    const std::vector<const CIsoplethPoint*> dew = firstStretch(*diagram->vapourIsopleth());
    ASSERT_GE(dew.size(), 20u);
    // From the lower dew points at hundredths of a bar to the critical point.
    EXPECT_LE(dew.front()->T(), 0);
    EXPECT_LT(dew.front()->P(), 0.1);
    EXPECT_NEAR(dew.back()->T(), Tc, 0.01);
    EXPECT_NEAR(dew.back()->P(), critical.front().P / 1e5, 0.01);
    const auto cricondentherm =
        std::max_element(dew.begin(), dew.end(), [](auto a, auto b) { return a->T() < b->T(); });
    // Retrograde: the upper dew points run from the cricondentherm down below 0 degrees Celsius.
    EXPECT_GT((*cricondentherm)->T(), 100);
    EXPECT_LT(Tc, 0);
    const DewPointsChecked checked =
        checkDewPointsOnTheTextbookBoundary(dew, Tc, mixture(), feed, kAwayFromCricondentherm, kAwayFromCritical);
    EXPECT_GE(checked.upper, 10);
    EXPECT_GE(checked.lower, 10);
}

TEST_F(YarboroughCondensate, BubbleBranchEndsOnTheSameCriticalPoint)
{
    ASSERT_TRUE(diagram && diagram->liquidIsopleth());
    ASSERT_EQ(critical.size(), 1u);
    const std::vector<const CIsoplethPoint*> bubble = firstStretch(*diagram->liquidIsopleth());
    ASSERT_GE(bubble.size(), 5u);
    EXPECT_NEAR(bubble.back()->T(), critical.front().T - kKelvin, 0.01);
    EXPECT_NEAR(bubble.back()->P(), critical.front().P / 1e5, 0.01);
    for (const CIsoplethPoint* point : bubble)
        if (std::fabs(point->T() + kKelvin - critical.front().T) >= kAwayFromCritical) {
            EXPECT_TRUE(onTheTextbookBoundary(mixture(), feed, point->T() + kKelvin, point->P(), true))
                << "bubble point at " << point->T() << " degrees Celsius";
        }
}

// Below the temperature where the bubble-point search first finds the branch (-49 degrees
// Celsius), the drawn branch gives the textbook's bubble point: the liquid stable above it,
// the feed two-phase below it.
class YarboroughColdLiquid : public YarboroughCondensate, public ::testing::WithParamInterface<double> {};

TEST_P(YarboroughColdLiquid, DrawnBranchIsTheTextbookBubblePoint)
{
    ASSERT_TRUE(diagram && diagram->liquidIsopleth());
    // The textbook bubble point, between a two-phase and a one-phase pressure.
    const std::optional<double> textbookP = textbookSaturationPressure(mixture(), feed, GetParam() + kKelvin, 1, 300);
    ASSERT_TRUE(textbookP);
    const std::vector<const CIsoplethPoint*> bubble = firstStretch(*diagram->liquidIsopleth());
    const std::optional<double> drawn = drawnPressureAt(bubble, GetParam());
    ASSERT_TRUE(drawn) << "the branch starts at " << bubble.front()->T() << " degrees Celsius";
    // Straight lines between points up to 5 K apart on a curve of about 3 bar/K.
    EXPECT_NEAR(*drawn, *textbookP, 0.2);
}

INSTANTIATE_TEST_SUITE_P(Temperatures, YarboroughColdLiquid, ::testing::Values(-92.0, -80.0, -65.0, -52.0));

// Reservoir temperatures between the critical point (-10.6 degrees Celsius) and the
// cricondentherm (165.6 degrees Celsius).
class YarboroughReservoir : public YarboroughCondensate, public ::testing::WithParamInterface<double> {};

TEST_P(YarboroughReservoir, SaturationIsTheUpperDewPointAndNamesTheLowerOne)
{
    const double celsius = GetParam();
    const double T = celsius + kKelvin;
    const Outcome<SaturationPressure> found = ci.saturationPressure(Temperature::fromCelsius(celsius), SaturationKind::dewPoint);
    ASSERT_TRUE(found.ok()) << found.refusal().sentence.toStdString();
    const SaturationPressure& dew = found.value();
    const std::string note = dew.note.toStdString();
    EXPECT_TRUE(onTheTextbookBoundary(mixture(), feed, T, dew.pressure.bar(), true)) << "upper";
    const std::vector<double> named = pressuresIn(note);
    ASSERT_EQ(named.size(), 2u) << note;
    EXPECT_NEAR(named[0], dew.pressure.bar(), kPrintedRounding) << note;
    EXPECT_NE(note.find("upper"), std::string::npos) << note;
    EXPECT_NE(note.find("lower"), std::string::npos) << note;
    EXPECT_LT(named[1], dew.pressure.bar() / 2) << note;
    EXPECT_TRUE(onTheTextbookBoundary(mixture(), feed, T, named[1], false)) << "lower, " << note;

    // Above the critical temperature no dew point is given as a bubble point: the refusal
    // names the upper dew point instead.
    const Outcome<SaturationPressure> bubble = ci.saturationPressure(Temperature::fromCelsius(celsius), SaturationKind::bubblePoint);
    ASSERT_FALSE(bubble.ok()) << bubble->pressure.bar() << " bar";
    const std::string whyNone = bubble.refusal().sentence.toStdString();
    const std::vector<double> instead = pressuresIn(whyNone);
    ASSERT_EQ(instead.size(), 1u) << whyNone;
    EXPECT_NEAR(instead[0], dew.pressure.bar(), kPrintedRounding) << whyNone;
}

INSTANTIATE_TEST_SUITE_P(Temperatures, YarboroughReservoir, ::testing::Values(20.0, 50.0, 93.33, 150.0));

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

using namespace test;

// The textbook's three-phase point on the ordinary bubble curve: followed up from the floor,
// the first temperature where the liquid of its bubble point splits when compressed by a
// thousandth, bisected to 1e-3 K. Nothing where the curve is lost first. The phase tested is the
// feed itself, known exactly, so the margin only stands above rounding: next to the three-phase
// point the second liquid lowers the Gibbs energy by less than a solver's tolerance.
constexpr double kFeedMargin = 1e-12;
struct ThreePhasePoint {
    double T, P;  // K, Pa
};
std::optional<ThreePhasePoint> textbookThreePhasePoint(const textbook::PengRobinsonMixture& mixture, const Feed& feed)
{
    const auto liquidSplits = [&](double T, double& P, std::vector<double>& vapour) {
        const std::optional<double> bubble = mixture.saturationPressureFrom(T, feed.z, true, P, vapour, &vapour);
        if (!bubble)
            return std::optional<bool>{};
        P = *bubble;
        return std::optional<bool>{!textbook::isStable(mixture, T, P * (1 + 1e-3), feed.z, kFeedMargin)};
    };
    double T = -101 + kKelvin;
    const std::optional<double> start = textbookSaturationPressure(mixture, feed, T, 15, 24);
    if (!start)
        return std::nullopt;
    double P = *start * 1e5;
    std::optional<std::vector<double>> vapour = textbook::incipientPhase(mixture, T, P * (1 - 1e-3), feed.z);
    if (!vapour)
        return std::nullopt;
    double sum = 0;
    for (double w : *vapour)
        sum += w;
    for (double& w : *vapour)
        w /= sum;
    for (double step = 0.25; T < -90 + kKelvin; T += step) {
        double nextP = P;
        std::vector<double> nextVapour = *vapour;
        const std::optional<bool> splits = liquidSplits(T + step, nextP, nextVapour);
        if (!splits)
            return std::nullopt;
        if (!*splits) {
            P = nextP;
            *vapour = nextVapour;
            continue;
        }
        // Between T and T + step.
        double high = T + step;
        while (high - T > 1e-3) {
            const double middle = (T + high) / 2;
            double middleP = P;
            std::vector<double> middleVapour = *vapour;
            const std::optional<bool> split = liquidSplits(middle, middleP, middleVapour);
            if (!split)
                return std::nullopt;
            if (*split)
                high = middle;
            else {
                T = middle;
                P = middleP;
                *vapour = middleVapour;
            }
        }
        return ThreePhasePoint{T, P};
    }
    return std::nullopt;
}

// Where a second liquid turns the cold bubble-point branch back, the ordinary bubble curve below
// meets it at the textbook's three-phase point, which the trace names.
TEST_F(YarboroughCondensate, TheTraceNamesWhereASecondLiquidMeetsTheBubbleCurveBelow)
{
    const std::optional<ThreePhasePoint> textbookPoint = textbookThreePhasePoint(mixture(), feed);
    ASSERT_TRUE(textbookPoint);
    ASSERT_TRUE(traced.threePhasesBelow);
    const ThreePhaseStretch& stretch = *traced.threePhasesBelow;
    EXPECT_NEAR(stretch.fromT, textbookPoint->T - kKelvin, 0.1);
    // On the bubble curve, which rises about 0.9 bar/K there.
    EXPECT_NEAR(stretch.fromP, textbookPoint->P / 1e5, 0.1);
    // The branch above goes on from its first point, where the second liquid turns it back.
    const CIsoplethPoint& first = *diagram->liquidIsopleth()->points().front();
    EXPECT_EQ(stretch.toT, first.T());
    EXPECT_EQ(stretch.toP, first.P());
    EXPECT_GT(stretch.toP, stretch.fromP);
}

}  // namespace
}  // namespace quorvel
