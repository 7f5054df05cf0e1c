// A published gas condensate, Yarborough's synthetic "Y8" (methane to n-decane), traced whole
// (its dew branch and its reservoir saturation are held with another condensate's in
// condensate_envelopes_test.cpp, the drawn pressures of its cold bubble branch in
// condensate_bubble_branch_test.cpp): its bubble branch up to the critical point, each point on the
// textbook's boundary of stability; below the three-phase point where a second liquid turns its
// cold bubble branch back, the ordinary bubble curve drawn apart, with the isochores of liquids
// homogenising there and in the thin band folded back above it, which start where the liquid
// cooled along them first splits.
#include "calc/CIsochor.h"
#include "calc/CPhaseDiagram.h"
#include "calc/CalculationInterface.h"

#include "support/EnvelopeChecks.h"
#include "support/IsochoreCalls.h"
#include "support/LibraryFluids.h"
#include "support/SaturationChecks.h"
#include "support/TestFluids.h"
#include "support/TextbookCriticalPoint.h"
#include "thermo/TrivialSplit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace quorvel {
namespace {

using namespace test;

constexpr double kKelvin = 273.15;
// Next to the critical point the textbook's test cannot tell the sides apart at 1e-3 of the
// pressure.
constexpr double kAwayFromCritical = 1;  // K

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

    // The liquid branch's stretch that ends on the critical point: its last (a bubble curve
    // below a second liquid is drawn apart before it).
    std::vector<const CIsoplethPoint*> bubbleBranch() const { return stretchesOf(*diagram->liquidIsopleth()).back(); }

    CalculationInterface ci{FluidType::componentList, EquationOfState::pengRobinson};
    PhaseDiagramPtr diagram;
    Envelope traced;
    Feed feed;
    std::vector<textbook::CriticalPoint> critical;  // the textbook's, where the feed is stable
};

TEST_F(YarboroughCondensate, BubbleBranchEndsOnTheSameCriticalPoint)
{
    EXPECT_FALSE(traced.metLiquidLiquidGas);
    ASSERT_TRUE(diagram && diagram->liquidIsopleth());
    ASSERT_EQ(critical.size(), 1u);
    const std::vector<const CIsoplethPoint*> bubble = bubbleBranch();
    ASSERT_GE(bubble.size(), 5u);
    EXPECT_NEAR(bubble.back()->T(), critical.front().T - kKelvin, 0.01);
    EXPECT_NEAR(bubble.back()->P(), critical.front().P / 1e5, 0.01);
    for (const CIsoplethPoint* point : bubble)
        if (std::fabs(point->T() + kKelvin - critical.front().T) >= kAwayFromCritical) {
            EXPECT_TRUE(pointOnTheTextbookBoundary(mixture(), feed, *diagram->liquidIsopleth(), *point, true))
                << "bubble point at " << point->T() << " degrees Celsius";
        }
}

// Where a second liquid turns the cold bubble-point branch back, the ordinary bubble curve below
// meets it at the textbook's three-phase point, which the trace names.
TEST_F(YarboroughCondensate, TheTraceNamesWhereASecondLiquidMeetsTheBubbleCurveBelow)
{
    const std::optional<ThreePhasePoint> textbookPoint = textbookThreePhasePoint(mixture(), feed, 15, 24);
    ASSERT_TRUE(textbookPoint);
    ASSERT_EQ(traced.bubbleBreaks.size(), 1u);
    const ThreePhaseStretch& stretch = traced.bubbleBreaks.front();
    EXPECT_NEAR(stretch.fromT.celsius(), textbookPoint->T - kKelvin, 0.1);
    // On the bubble curve, which rises about 0.9 bar/K there.
    EXPECT_NEAR(stretch.fromP.bar(), textbookPoint->P / 1e5, 0.1);
    // The branch above goes on from its first point, and passes the three-phase point's
    // temperature above the band of the second liquid.
    const CIsoplethPoint& first = *bubbleBranch().front();
    EXPECT_EQ(stretch.toT.celsius(), first.T());
    EXPECT_EQ(stretch.toP.bar(), first.P());
    const std::optional<double> above = drawnPressureAt(bubbleBranch(), stretch.fromT.celsius());
    ASSERT_TRUE(above);
    EXPECT_GT(*above, stretch.fromP.bar() + 0.1);
}

// A liquid homogenising below the three-phase point has its isochore, from the textbook's bubble
// point at Th.
class YarboroughLiquidBelowASecondLiquid : public YarboroughCondensate, public ::testing::WithParamInterface<double> {};

TEST_P(YarboroughLiquidBelowASecondLiquid, HasItsIsochoreFromTheTextbookBubblePoint)
{
    ASSERT_TRUE(diagram);
    const double Th = GetParam();
    const Outcome<Isochores> made =
        ci.calculateIsochors(diagram, nullptr, Temperature::fromCelsius(Th), std::nullopt, Homogenisation::toLiquid);
    ASSERT_TRUE(made) << refusalText(made);
    const IsochorPtr& twoPhase = made->biphasic;
    ASSERT_TRUE(twoPhase && !twoPhase->points().empty());
    const auto homogenisation = std::max_element(twoPhase->points().begin(), twoPhase->points().end(),
                                                 [](const auto& a, const auto& b) { return a->T() < b->T(); });
    EXPECT_NEAR((*homogenisation)->T(), Th, 1e-6);
    const std::optional<double> textbookP = textbookSaturationPressure(mixture(), feed, Th + kKelvin, 15, 30);
    ASSERT_TRUE(textbookP);
    EXPECT_NEAR((*homogenisation)->P(), *textbookP, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Temperatures, YarboroughLiquidBelowASecondLiquid, ::testing::Values(-100.0, -98.0, -96.5));

// Above the three-phase point a thin band folds back up to about -94.3 degrees Celsius: at
// these Th the liquid is stable at a lower pressure, unstable above it, and stable again from
// a higher pressure on. A liquid cooled along its isochore from high temperature first becomes
// unstable on the upper boundary: there the isochore starts, on the bubble point the
// calculations give, and its liquid stays one phase when heated.
class YarboroughLiquidInTheFoldedBand : public YarboroughCondensate, public ::testing::WithParamInterface<double> {};

constexpr double kBandStep = 0.05;   // bar
constexpr double kBandDepth = 5;     // bar
constexpr double kAlongIsochore = 0.01;  // K: inside the band, 0.1 bar thin at -95.6 degrees Celsius

TEST_P(YarboroughLiquidInTheFoldedBand, IsochoreStartsWhereTheLiquidCooledAlongItFirstSplits)
{
    ASSERT_TRUE(diagram);
    const double Th = GetParam();
    const double T = Th + kKelvin;
    const Outcome<Isochores> made =
        ci.calculateIsochors(diagram, nullptr, Temperature::fromCelsius(Th), std::nullopt, Homogenisation::toLiquid);
    ASSERT_TRUE(bothMade(made));
    const IsochorPtr& twoPhase = made->biphasic;
    ASSERT_TRUE(twoPhase && !twoPhase->points().empty());
    const auto homogenisation = std::max_element(twoPhase->points().begin(), twoPhase->points().end(),
                                                 [](const auto& a, const auto& b) { return a->T() < b->T(); });
    EXPECT_NEAR((*homogenisation)->T(), Th, 1e-6);
    const double Ph = (*homogenisation)->P();
    EXPECT_TRUE(onTheTextbookBoundary(mixture(), feed, T, Ph, true));
    // The calculations give the same bubble point.
    const Outcome<Pressure> bubble = ci.calculateSaturation(Temperature::fromCelsius(Th), SaturationKind::bubblePoint);
    ASSERT_TRUE(bubble.ok()) << bubble.refusal().sentence.toStdString();
    EXPECT_NEAR(bubble->bar(), Ph, 1e-6 * Ph);

    // In the band: below the unstable stretch under Ph the liquid is stable again.
    std::optional<double> lowerLiquid;
    for (double P = Ph - kBandStep; P > Ph - kBandDepth && !lowerLiquid; P -= kBandStep)
        if (textbook::isStable(mixture(), T, P * 1e5, feed.z))
            lowerLiquid = P;
    ASSERT_TRUE(lowerLiquid) << "no stable liquid within " << kBandDepth << " bar below " << Ph << " bar";

    // Along the textbook isochore of the liquid at Th and Ph: one phase when heated, split when
    // cooled.
    const std::optional<double> v = mixture().molarVolume(T, Ph * 1e5, feed.z, textbook::Root::liquid);
    ASSERT_TRUE(v);
    EXPECT_FALSE(textbook::isStable(mixture(), T - kAlongIsochore, mixture().pressure(T - kAlongIsochore, *v, feed.z),
                                    feed.z));
    for (double above : {kAlongIsochore, 0.1, 0.3, 0.5, 1.0, 2.0})
        EXPECT_TRUE(textbook::isStable(mixture(), T + above, mixture().pressure(T + above, *v, feed.z), feed.z))
            << above << " K above Th";
    // The liquid of the lower stable stretch is no homogenisation point at Th: heated along its
    // isochore it splits again.
    const std::optional<double> lowerV = mixture().molarVolume(T, *lowerLiquid * 1e5, feed.z, textbook::Root::liquid);
    ASSERT_TRUE(lowerV);
    bool splitsWhenHeated = false;
    for (double above : {0.01, 0.02, 0.05, 0.1, 0.2, 0.3, 0.5})
        splitsWhenHeated = splitsWhenHeated
                           || !textbook::isStable(mixture(), T + above, mixture().pressure(T + above, *lowerV, feed.z),
                                                  feed.z);
    EXPECT_TRUE(splitsWhenHeated);
}

// Each two-phase point of the isochore is the stable split of the feed at its temperature and
// pressure on the textbook mixture, taken from what the point holds: the disappearing phase's
// composition and its share of the volume. With the inclusion's molar volume, the textbook
// liquid's at Th and Ph, the share gives that phase's moles and the balance the other phase;
// the two have equal textbook fugacities (which only the right share gives), fill the
// inclusion's volume, lower the Gibbs energy below the feed's (the feed is unstable, though by
// less than the textbook's tangent-plane trials resolve at some points) and each passes the
// tangent-plane test: no third phase.
constexpr double kEqualFugacities = 1e-6;  // largest |ln f_i(x) - ln f_i(y)|
constexpr double kVolumeBalance = 1e-8;    // relative

TEST_P(YarboroughLiquidInTheFoldedBand, TwoPhasePointsAreTheTextbookStableSplitOnTheIsochore)
{
    ASSERT_TRUE(diagram);
    const double Th = GetParam();
    const Outcome<Isochores> made =
        ci.calculateIsochors(diagram, nullptr, Temperature::fromCelsius(Th), std::nullopt, Homogenisation::toLiquid);
    ASSERT_TRUE(bothMade(made));
    const IsochorPtr& twoPhase = made->biphasic;
    const textbook::PengRobinsonMixture reference = mixture();
    const std::optional<double> v = reference.molarVolume(Th + kKelvin, twoPhase->Ph() * 1e5, feed.z, textbook::Root::liquid);
    ASSERT_TRUE(v);
    const auto stablerRoot = [&](double T, double P, const std::vector<double>& w) {
        return onStablerRoot(reference, T, P, w, textbook::Root::liquid) ? textbook::Root::liquid : textbook::Root::vapour;
    };
    int split = 0;
    for (const IsochorPointPtr& point : twoPhase->points()) {
        const auto* two = dynamic_cast<const CBiphasicIsochorPoint*>(point.get());
        ASSERT_TRUE(two);
        if (two->Fv() <= 0)
            continue;  // the homogenisation point
        ++split;
        SCOPED_TRACE(std::to_string(two->T()) + " degrees Celsius, " + std::to_string(two->P()) + " bar");
        const double T = two->T() + kKelvin, P = two->P() * 1e5;
        std::vector<double> y;
        for (int i = 0; i < ci.getNumberOfComponents(); ++i)
            if (ci.getIsoplethComposition(i) > 0)
                y.push_back(two->otherz()[i]);
        ASSERT_EQ(y.size(), feed.z.size());
        const std::optional<double> vy = reference.molarVolume(T, P, y, stablerRoot(T, P, y));
        ASSERT_TRUE(vy);
        const double beta = two->Fv() / 100 * *v / *vy;
        ASSERT_GT(beta, 0);
        ASSERT_LT(beta, 1);
        std::vector<double> x(y.size());
        double apart = 0;
        for (std::size_t i = 0; i < y.size(); ++i) {
            x[i] = (feed.z[i] - beta * y[i]) / (1 - beta);
            ASSERT_GT(x[i], 0) << feed.species[i].name;
            apart += std::fabs(x[i] - y[i]);
        }
        EXPECT_GT(apart, kEngineTrivialDistance);
        const std::optional<double> vx = reference.molarVolume(T, P, x, stablerRoot(T, P, x));
        ASSERT_TRUE(vx);
        EXPECT_LT(largestFugacityDifference(reference, T, P, x, y), kEqualFugacities);
        EXPECT_NEAR(beta * *vy + (1 - beta) * *vx, *v, kVolumeBalance * *v);
        EXPECT_LT(textbook::splitGibbsEnergy(feed.species, T, P, feed.z, textbook::Flash{beta, x, y}), 0);
        EXPECT_TRUE(textbook::isStable(reference, T, P, x, kPhaseMargin));
        EXPECT_TRUE(textbook::isStable(reference, T, P, y, kPhaseMargin));
    }
    EXPECT_GE(split, 4);
}

INSTANTIATE_TEST_SUITE_P(Temperatures, YarboroughLiquidInTheFoldedBand,
                         ::testing::Values(-95.6, -95.4, -95.0, -94.6, -94.4));

// Round the three-phase point the calculations and the isochore give one answer. The textbook
// liquid brought down from high pressure first splits either in the thin band (a lighter
// liquid, from about -95.65 degrees Celsius on), where the isochore starts; or, below the band,
// in a sliver just above the bubble curve, where a heavier liquid splits off the liquid
// compressed by a millionth (from between -95.665 and -95.662 degrees Celsius on): three phases
// meet at the bubble point, and both refuse in one sentence naming the textbook's bubble
// pressure. Colder, the isochore starts on the textbook bubble point the calculations give.
class YarboroughLiquidAtTheThreePhasePoint : public YarboroughCondensate, public ::testing::WithParamInterface<double> {};

constexpr double kProbe = 1e-6;  // relative compression above the bubble point
// Where the band lies next to its tip, and the steps (bar) that find it there.
constexpr double kBandBottom = 29.6, kBandTop = 29.9, kBandTipStep = 0.005;

TEST_P(YarboroughLiquidAtTheThreePhasePoint, RefusedOnlyWhereThreePhasesMeetAtTheBubblePoint)
{
    ASSERT_TRUE(diagram);
    const double Th = GetParam();
    const double T = Th + kKelvin;
    const std::optional<double> textbookP = textbookSaturationPressure(mixture(), feed, T, 27.0, 27.4);
    ASSERT_TRUE(textbookP);
    std::optional<double> bandTop;
    for (double P = kBandTop; P >= kBandBottom && !bandTop; P -= kBandTipStep)
        if (!textbook::isStable(mixture(), T, P * 1e5, feed.z, kFeedMargin))
            bandTop = P;
    const std::optional<std::vector<double>> sliver =
        textbook::incipientPhase(mixture(), T, *textbookP * (1 + kProbe) * 1e5, feed.z, kFeedMargin);

    const Outcome<Pressure> bubble = ci.calculateSaturation(Temperature::fromCelsius(Th), SaturationKind::bubblePoint);
    const Outcome<Isochores> made =
        ci.calculateIsochors(diagram, nullptr, Temperature::fromCelsius(Th), std::nullopt, Homogenisation::toLiquid);
    // Next to the band's tip, within a hundredth of a kelvin of the three-phase point, the branch
    // drawn above the band goes on below the tip's temperature where the band is thinner than the
    // textbook resolves: the isochore starts on it, above the band, where the textbook liquid is
    // stable (the calculations' saturation still answers from the bubble curve below).
    if (!bandTop && bothMade(made) && made->biphasic->Ph() > *textbookP + 1) {
        const double Ph = made->biphasic->Ph();
        EXPECT_TRUE(textbook::isStable(mixture(), T, Ph * (1 + kSide) * 1e5, feed.z));
        const std::optional<double> drawn = drawnPressureAt(bubbleBranch(), Th);
        ASSERT_TRUE(drawn);
        EXPECT_NEAR(Ph, *drawn, 0.1);
        return;
    }
    if (bandTop || !sliver) {
        ASSERT_TRUE(bubble.ok()) << bubble.refusal().sentence.toStdString();
        ASSERT_TRUE(bothMade(made));
        EXPECT_EQ(made->biphasic->Ph(), bubble->bar());
        EXPECT_NEAR(bubble->bar(), bandTop ? *bandTop : *textbookP, bandTop ? 2 * kBandTipStep : kPrintedRounding);
        return;
    }
    EXPECT_GT(molarWeightOf(feed.species, *sliver), molarWeightOf(feed.species, feed.z));
    ASSERT_FALSE(bubble.ok()) << bubble->bar() << " bar";
    EXPECT_EQ(bubble.refusal().code, RefusalCode::threePhases);
    ASSERT_FALSE(made);
    EXPECT_EQ(made.refusal().code, RefusalCode::threePhases);
    const QString said = bubble.refusal().sentence;
    EXPECT_EQ(made.refusal().sentence.section('\n', 0, 0), said) << refusalText(made);
    const std::vector<double> named = pressuresIn(said);
    ASSERT_EQ(named.size(), 1u) << said.toStdString();
    EXPECT_NEAR(named[0], *textbookP, kPrintedRounding) << said.toStdString();
}

// -95.65 and -95.645 degrees Celsius, next to the band's tip, where it is thinner than 0.03 bar,
// are left out.
INSTANTIATE_TEST_SUITE_P(Temperatures, YarboroughLiquidAtTheThreePhasePoint,
                         ::testing::Values(-95.70, -95.67, -95.66, -95.655, -95.64, -95.62));

// The bubble point the calculations give in and just above the band is where the liquid coming
// down from high pressure first splits, the one its isochore starts on: not the bubble curve
// from below carried on past the three-phase point, where the liquid splits when compressed.
class YarboroughBubblePointAboveTheThreePhasePoint : public YarboroughCondensate,
                                                    public ::testing::WithParamInterface<double> {};

TEST_P(YarboroughBubblePointAboveTheThreePhasePoint, IsWhereTheLiquidFromHighPressureFirstSplits)
{
    const double Th = GetParam();
    const Outcome<Pressure> bubble = ci.calculateSaturation(Temperature::fromCelsius(Th), SaturationKind::bubblePoint);
    ASSERT_TRUE(bubble.ok()) << bubble.refusal().sentence.toStdString();
    EXPECT_TRUE(onTheTextbookBoundary(mixture(), feed, Th + kKelvin, bubble->bar(), true));
    // Stable from there up: a liquid at 1.5 times the pressure is too.
    EXPECT_TRUE(textbook::isStable(mixture(), Th + kKelvin, 1.5 * bubble->bar() * 1e5, feed.z));
}

INSTANTIATE_TEST_SUITE_P(Temperatures, YarboroughBubblePointAboveTheThreePhasePoint,
                         ::testing::Values(-95.6, -95.4, -95.0, -94.6, -94.4, -94.2, -93.0, -91.0, -88.0, -85.0, -80.0, -70.0));

}  // namespace
}  // namespace quorvel
