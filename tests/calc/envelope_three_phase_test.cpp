// An envelope whose liquid branch runs into a third phase: the branch is traced on from the
// critical point down to where the third phase stops it, each point a textbook bubble point,
// and a liquid homogenisation temperature in between has its isochore.
#include "calc/CIsochor.h"
#include "calc/CPhaseDiagram.h"
#include "calc/CalculationInterface.h"

#include "support/IsochoreCalls.h"
#include "support/EnvelopeChecks.h"
#include "support/LibraryFluids.h"
#include "support/LoadedFluid.h"
#include "support/SaturationChecks.h"
#include "support/TestFluids.h"
#include "support/TextbookCriticalPoint.h"
#include "support/TextbookFlash.h"

#include "support/screen_numbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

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
        traced = traceEnvelope(ci, record);
        diagram = traced.diagram;
        feed = feedPresent(ci);
    }
    CalculationInterface ci{FluidType::alphaBeta, EquationOfState::pengRobinson};
    PhaseDiagramPtr diagram;
    Envelope traced;
    Feed feed;
};

// The branch breaks where the second liquid appears and goes on above it, up to the critical
// point, each point a textbook bubble point.
TEST_F(ThreePhaseStop, LiquidBranchGoesOnPastTheSecondLiquidToTheCriticalPointAsTextbookBubblePoints)
{
    ASSERT_FALSE(traced.bubbleBreaks.empty());
    EXPECT_NEAR(traced.bubbleBreaks.front().fromT.celsius(), -65, 1);
    ASSERT_TRUE(diagram && diagram->liquidIsopleth());
    const CIsopleth& liquid = *diagram->liquidIsopleth();
    const textbook::PengRobinsonMixture reference(feed.species);
    const std::vector<const CIsoplethPoint*> branch = stretchesOf(liquid).back();
    ASSERT_GE(branch.size(), 5u);
    const CIsoplethPoint& critical = *branch.back();
    EXPECT_EQ(critical.otherz(), liquid.xref());
    EXPECT_NEAR(critical.T(), -26.33, 0.01);
    int above = 0;
    for (std::size_t i = 0; i + 1 < branch.size(); ++i) {
        const CIsoplethPoint& point = *branch[i];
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
    EXPECT_GE(above, 5);
}

TEST_F(ThreePhaseStop, LiquidThBetweenTheStopAndTheCriticalPointHasItsIsochore)
{
    ASSERT_TRUE(diagram);
    const Outcome<Isochores> made =
        ci.calculateIsochors(diagram, nullptr, Temperature::fromCelsius(-50), std::nullopt, Homogenisation::toLiquid);
    ASSERT_TRUE(made) << test::refusalText(made);
    const IsochorPtr& twoPhase = made->biphasic;
    ASSERT_TRUE(twoPhase);
    ASSERT_FALSE(twoPhase->points().empty());
    // The homogenisation point is the textbook bubble point at -50 degrees Celsius, iterated
    // from the branch point nearest it.
    const CIsoplethPoint* nearest = nullptr;
    for (const auto& point : diagram->liquidIsopleth()->points())
        if (point->isOrdinary() && (!nearest || std::fabs(point->T() + 50) < std::fabs(nearest->T() + 50)))
            nearest = point.get();
    ASSERT_TRUE(nearest);
    ASSERT_NEAR(nearest->T(), -50, 5);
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

namespace quorvel {
namespace {

// A liquid homogenisation temperature is refused where a second liquid splits off the
// compressed liquid, and taken where the liquid above its bubble point is one stable phase:
// the hydrogen-sulphide-rich fluid with a heavy end has a three-phase band from its branch's
// first point to about 17 degrees Celsius; the alpha-beta fluid's stretch between its
// three-phase stop and the branch traced from the critical point has no third phase; methane
// with 20 % ethane and 2 % decane has an ordinary bubble curve up to about -83 degrees Celsius,
// and above it, up to -64 degrees Celsius, bubble points only where a second liquid splits off.
struct LiquidThCase {
    const char* fluid;
    double Th;  // degrees Celsius
    bool refused;
};

FluidRecord hydrogenSulphideFluid()
{
    return test::libraryFluid({{"H2S", 92.6}, {"CO2", 0.217}, {"C1", 1.23}, {"iC4", 0.584}, {"C10", 1.27},
                               {"C24", 2.39}, {"C30", 1.76}});
}

FluidRecord alphaBetaFluid()
{
    return FluidRecord{{"name", "alpha-beta"}, {"fluidType", code_number(FluidType::alphaBeta)},
                       {"alpha", 0.30}, {"beta", 0.05}, {"CO2", 0.10}, {"N2", 0.0}, {"H2S", 0.0}};
}

FluidRecord methaneEthaneDecane()
{
    return test::fluidRecord(code_number(FluidType::componentList),
                             {test::withMole(test::kC1, 78), test::withMole(test::kC2, 20), test::withMole(test::kC10, 2)});
}

TEST(ThreePhaseBand, LiquidThRefusedOnlyWhereASecondLiquidSplitsOffTheCompressedLiquid)
{
    const LiquidThCase cases[] = {
        {"H2S", 5, true}, {"H2S", 10, true}, {"H2S", 30, false}, {"H2S", 60, false},
        {"alpha-beta", -64.5, false}, {"alpha-beta", -66, false},
        {"C1/C2/nC10", -95, false}, {"C1/C2/nC10", -88, false}, {"C1/C2/nC10", -83.5, false},
        {"C1/C2/nC10", -80, true}, {"C1/C2/nC10", -72, true}, {"C1/C2/nC10", -66, true},
    };
    for (const LiquidThCase& c : cases) {
        SCOPED_TRACE(std::string(c.fluid) + " at " + std::to_string(c.Th));
        const bool alphaBeta = std::string(c.fluid) == "alpha-beta";
        CalculationInterface ci(alphaBeta ? FluidType::alphaBeta : FluidType::componentList,
                                EquationOfState::pengRobinson);
        const bool ternary = std::string(c.fluid) == "C1/C2/nC10";
        const PhaseDiagramPtr diagram =
            traceEnvelope(ci, alphaBeta ? alphaBetaFluid() : ternary ? methaneEthaneDecane() : hydrogenSulphideFluid())
                .diagram;
        ASSERT_TRUE(diagram);
        const test::Feed feed = test::normalisedFeed(ci);
        const textbook::PengRobinsonMixture mixture(feed.species);
        const double T = c.Th + kKelvin;
        const Outcome<Isochores> made =
            ci.calculateIsochors(diagram, nullptr, Temperature::fromCelsius(c.Th), std::nullopt, Homogenisation::toLiquid);
        if (c.refused) {
            ASSERT_FALSE(made);
            const QString shown = made.refusal().sentence;
            const std::string refusal = shown.toStdString();
            // Where the highest boundary is a dew point, that is the reason: the textbook feed
            // turns stable above the pressure named and releases a heavier phase below it.
            if (shown.contains(QStringLiteral("dew point here instead"))) {
                const std::vector<double> named = test::pressuresIn(shown);
                ASSERT_EQ(named.size(), 1u) << refusal;
                EXPECT_TRUE(test::onTheTextbookBoundary(mixture, feed, T, named[0], true)) << refusal;
                const auto incipient = textbook::incipientPhase(mixture, T, named[0] * (1 - test::kSide) * 1e5, feed.z);
                ASSERT_TRUE(incipient) << refusal;
                EXPECT_GT(molarWeightOf(feed.species, *incipient), molarWeightOf(feed.species, feed.z)) << refusal;
                continue;
            }
            EXPECT_EQ(made.refusal().code, RefusalCode::threePhases);
            const QString said = onScreen(QString::asprintf("a second liquid appears at %.2f °C and ", c.Th));
            const qsizetype at = shown.indexOf(said);
            ASSERT_GE(at, 0) << refusal;
            const double P = screenNumber(shown.mid(at + said.size()).section(' ', 0, 0)) * 1e5;
            EXPECT_TRUE(threePhasesMeetAt(mixture, feed, T, P));
            continue;
        }
        ASSERT_TRUE(test::bothMade(made));
        const IsochorPtr& twoPhase = made->biphasic;
        ASSERT_TRUE(twoPhase && !twoPhase->points().empty());
        const double Ph = twoPhase->Ph() * 1e5;
        // Ph is where a gas splits off the feed, which is one stable liquid just above it.
        EXPECT_FALSE(textbook::isStable(mixture, T, Ph * (1 - 1e-3), feed.z));
        EXPECT_TRUE(textbook::isStable(mixture, T, Ph * (1 + 1e-3), feed.z));
        const auto gas = textbook::incipientPhase(mixture, T, Ph * (1 - 1e-3), feed.z);
        ASSERT_TRUE(gas);
        EXPECT_LT(molarWeightOf(feed.species, *gas), molarWeightOf(feed.species, feed.z));
    }
}

// Where the liquid branch runs into a three-phase region and cannot go on, the trace names the
// place it stopped: the branch's last point. Methane with 20 % ethane and 2 % decane: the bubble
// curve rises from the floor to where its liquid, compressed, splits off a second liquid, and
// the dew branch comes down to the same place; there the textbook's bubble curve meets its
// three-phase point.
TEST(ThreePhaseStopPlace, IsTheLastLiquidPointBesideATextbookThreePhaseState)
{
    CalculationInterface ci(FluidType::componentList, EquationOfState::pengRobinson);
    const Envelope traced = traceEnvelope(
        ci, fluidRecord(code_number(FluidType::componentList), {withMole(kC1, 78), withMole(kC2, 20), withMole(kC10, 2)}));
    const PhaseDiagramPtr& diagram = traced.diagram;
    ASSERT_TRUE(traced.metLiquidLiquidGas);
    ASSERT_TRUE(traced.liquidLiquidGasAt);
    ASSERT_TRUE(diagram && diagram->liquidIsopleth() && !diagram->liquidIsopleth()->points().empty());
    const CIsoplethPoint& last = *diagram->liquidIsopleth()->points().back();
    EXPECT_EQ(traced.liquidLiquidGasAt->T.celsius(), last.T());
    EXPECT_EQ(traced.liquidLiquidGasAt->P.bar(), last.P());

    const Feed feed = normalisedFeed(ci);
    const auto mixture = textbookMixtureOf(feed, EquationOfState::pengRobinson);
    const std::optional<ThreePhasePoint> textbookPoint = textbookThreePhasePoint(mixture, feed, 5, 40);
    ASSERT_TRUE(textbookPoint);
    EXPECT_NEAR(last.T() + kKelvin, textbookPoint->T, 0.1);
    EXPECT_NEAR(last.P(), textbookPoint->P / 1e5, 0.1);
    ASSERT_TRUE(traced.secondLiquidOnDewBranch);
    EXPECT_NEAR(traced.secondLiquidOnDewBranch->T.kelvin(), textbookPoint->T, 0.1);
    EXPECT_NEAR(traced.secondLiquidOnDewBranch->P.pascal(), textbookPoint->P, 0.1e5);
}

// Riazi and Daubert's oil, traced with either equation of state.
struct RiaziDaubertOil : ::testing::TestWithParam<EquationOfState> {
    void SetUp() override
    {
        traced = traceEnvelope(ci, fluidRecord(code_number(FluidType::componentList), riaziDaubertOil()));
        feed = normalisedFeed(ci);
    }
    CalculationInterface ci{FluidType::componentList, GetParam()};
    Envelope traced;
    Feed feed;
};

// Where the first bubble points a liquid branch finds have liquids that split in two when
// compressed, the stable state there has three phases and the branch starts above them. Riazi and
// Daubert's oil: up to the start, the textbook feed is unstable at every pressure to 400 bar (no
// bubble point at all); the start is a textbook bubble point, and a tenth of a kelvin below it the
// textbook bubble point's liquid splits when compressed.
TEST_P(RiaziDaubertOil, LiquidBranchStartsWhereTheTextbookLiquidStopsSplitting)
{
    ASSERT_TRUE(traced.diagram && traced.diagram->liquidIsopleth());
    ASSERT_TRUE(traced.threePhasesAtStart);
    const ThreePhaseStretch& stretch = *traced.threePhasesAtStart;
    const CIsoplethPoint& first = *traced.diagram->liquidIsopleth()->points().front();
    EXPECT_EQ(first.T(), stretch.toT.celsius());
    EXPECT_EQ(first.P(), stretch.toP.bar());
    const double fromT = stretch.fromT.celsius(), toT = stretch.toT.celsius();
    ASSERT_LT(fromT, toT - 10);

    const auto mixture = textbookMixtureOf(feed, GetParam());
    EXPECT_TRUE(onTheTextbookBoundary(mixture, feed, first.T() + kKelvin, first.P(), true));
    for (const double T : {fromT, (fromT + toT) / 2, toT - 1})
        for (double P = 1; P <= 400; P += 3)
            EXPECT_FALSE(textbook::isStable(mixture, T + kKelvin, P * 1e5, feed.z))
                << T << " degrees Celsius, " << P << " bar";

    const double T = first.T() + kKelvin;
    std::optional<std::vector<double>> vapour = textbook::incipientPhase(mixture, T, first.P() * (1 - 1e-3) * 1e5, feed.z);
    ASSERT_TRUE(vapour);
    double sum = 0;
    for (const double w : *vapour)
        sum += w;
    for (double& w : *vapour)
        w /= sum;
    const std::optional<double> below =
        mixture.saturationPressureFrom(T - 0.1, feed.z, true, first.P() * 1e5, *vapour);
    ASSERT_TRUE(below);
    EXPECT_LT(*below, first.P() * 1e5);
    EXPECT_FALSE(textbook::isStable(mixture, T - 0.1, *below * (1 + 1e-5), feed.z)) << *below / 1e5 << " bar";
}

// The saturation of the calculations and reports gives the isochore's answer on both sides of
// the branch's start: below it, the same refusal, naming a pressure the textbook finds three
// phases meeting at (to 0.1 bar, three phases on one side of it and not on the other: 48.55 bar at
// 0 degrees Celsius and 35.59 bar at -30 in Peng-Robinson), with the textbook feed unstable at
// every pressure from 1 to 400 bar; above it, the bubble point the
// isochore starts on, a textbook bubble point.
TEST_P(RiaziDaubertOil, SaturationRefusedWhereTheLiquidIsochoreIsAndEqualToItsStartAbove)
{
    ASSERT_TRUE(traced.diagram && traced.threePhasesAtStart);
    const double start = traced.threePhasesAtStart->toT.celsius();
    const auto mixture = textbookMixtureOf(feed, GetParam());
    for (const double Th : {-40.0, -30.0, 0.0, 10.0, start - 0.2, start + 0.2, start + 10}) {
        SCOPED_TRACE(std::to_string(Th) + " degrees Celsius");
        const double T = Th + kKelvin;
        const Outcome<Pressure> saturation = ci.calculateSaturation(Temperature::fromCelsius(Th), SaturationKind::bubblePoint);
        const Outcome<Isochores> made = ci.calculateIsochors(traced.diagram, nullptr, Temperature::fromCelsius(Th),
                                                             std::nullopt, Homogenisation::toLiquid);
        if (Th > start) {
            ASSERT_TRUE(saturation) << saturation.refusal().sentence.toStdString();
            ASSERT_TRUE(test::bothMade(made));
            EXPECT_EQ(made->biphasic->Ph(), saturation->bar());
            EXPECT_TRUE(onTheTextbookBoundary(mixture, feed, T, saturation->bar(), true));
            continue;
        }
        ASSERT_FALSE(saturation) << saturation->bar() << " bar";
        EXPECT_EQ(saturation.refusal().code, RefusalCode::threePhases);
        const QString said = saturation.refusal().sentence;
        ASSERT_FALSE(made);
        EXPECT_EQ(made.refusal().code, RefusalCode::threePhases);
        EXPECT_EQ(made.refusal().sentence.section('\n', 0, 0), said) << test::refusalText(made);
        const QString named = onScreen(QString::asprintf("No bubble point at %.2f °C: a second liquid appears at %.2f °C and ", Th, Th));
        ASSERT_TRUE(said.startsWith(named)) << said.toStdString();
        const double P = screenNumber(said.mid(named.size()).section(' ', 0, 0)) * 1e5;
        EXPECT_TRUE(threePhasesMeetAt(mixture, feed, T, P));
        EXPECT_TRUE(unstableAtEveryPressure(mixture, feed, T, 1, 400, 7));
    }
}

INSTANTIATE_TEST_SUITE_P(EachEquation, RiaziDaubertOil,
                         ::testing::Values(EquationOfState::pengRobinson, EquationOfState::srk),
                         [](const auto& info) { return info.param == EquationOfState::srk ? "SRK" : "PR"; });

}  // namespace
}  // namespace quorvel
