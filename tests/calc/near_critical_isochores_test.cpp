// Isochores of inclusions homogenising next to the critical point of alpha-beta fluids, past
// the end of a liquid branch or next to the cricondentherm: each starts on the saturation
// point of its own Th or is refused, the two-phase part runs down from Th through textbook
// splits of the fluid, the one-phase part rises from it, and a trapping line above Th reads
// the textbook Peng-Robinson pressure at the homogenised molar volume.
#include "support/IsochoreCalls.h"
#include "support/screen_numbers.h"
#include "support/engine_access.h"
#include "calc/CIsochor.h"
#include "calc/CPhaseDiagram.h"
#include "calc/CalculationInterface.h"
#include "calc/IsochoreTracer.h"
#include "thermo/Oil1.h"

#include "support/LoadedFluid.h"
#include "support/SaturationChecks.h"
#include "support/TestFluids.h"
#include "support/TextbookCriticalPoint.h"
#include "support/TextbookFlash.h"
#include "support/TextbookPengRobinson.h"
#include "support/TextbookSaturation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>
#include <optional>
#include <regex>
#include <tuple>
#include <utility>

namespace quorvel {
namespace {

using test::Feed;
using test::feedPresent;
using test::presentFractions;
using test::speciesOf;

constexpr double kKelvin = 273.15;

// An alpha-beta fluid with a CO2 mole fraction besides.
FluidRecord alphaBetaRecord(double alpha, double beta, double CO2 = 0)
{
    return FluidRecord{{"name", QString::asprintf("AB %.2f %.2f", alpha, beta)},
                       {"fluidType", code_number(FluidType::alphaBeta)},
                       {"alpha", alpha},
                       {"beta", beta},
                       {"CO2", CO2},
                       {"N2", 0.0},
                       {"H2S", 0.0}};
}

// The envelope of each fluid, traced once for the whole program.
PhaseDiagramPtr envelopeOf(double alpha, double beta, double CO2 = 0)
{
    static std::map<std::tuple<double, double, double>, PhaseDiagramPtr> traced;
    PhaseDiagramPtr& diagram = traced[{alpha, beta, CO2}];
    if (!diagram) {
        CalculationInterface ci(FluidType::alphaBeta, EquationOfState::pengRobinson);
        diagram = test::traceEnvelope(ci, alphaBetaRecord(alpha, beta, CO2)).diagram;
    }
    return diagram;
}

// The loaded fluid's components and feed as the textbook mixture takes them.
struct Textbook {
    textbook::PengRobinsonMixture mixture;
    std::vector<double> z;
};

Textbook textbookOf(const CalculationInterface& ci)
{
    std::vector<double> z;
    for (int i = 0; i < ci.getNumberOfComponents(); ++i)
        z.push_back(ci.getIsoplethComposition(i));
    return {textbook::PengRobinsonMixture(speciesOf(ci)), std::move(z)};
}

// The textbook flash's split of the feed at T (K) and P (Pa): the molar volume its two phases
// fill together (m3/mol) and the vapour's share of it (percent); nothing without a split.
struct TextbookSplit {
    double volume;
    double Fv;
};

std::optional<TextbookSplit> textbookSplit(const Feed& feed, double T, double P)
{
    const std::optional<textbook::Flash> split = textbook::flash(feed.species, T, P, feed.z);
    if (!split)
        return std::nullopt;
    const textbook::PengRobinsonMixture mixture(feed.species);
    const auto vL = mixture.molarVolume(T, P, split->x, textbook::Root::liquid);
    const auto vV = mixture.molarVolume(T, P, split->y, textbook::Root::vapour);
    if (!vL || !vV)
        return std::nullopt;
    const double vapourVolume = split->beta * *vV, liquidVolume = (1 - split->beta) * *vL;
    return TextbookSplit{vapourVolume + liquidVolume, 100 * vapourVolume / (vapourVolume + liquidVolume)};
}

struct NearCritical {
    double alpha, beta, Th;
    Homogenisation homog;
};

void PrintTo(const NearCritical& c, std::ostream* os)
{
    *os << "alpha " << c.alpha << " beta " << c.beta << " Th " << c.Th << (c.homog == Homogenisation::toLiquid ? " to liquid" : " to vapour");
}

class NearCriticalIsochor : public ::testing::TestWithParam<NearCritical> {};

TEST_P(NearCriticalIsochor, RunsDownInTwoPhasesAndUpInOneWithTheTextbookTrappingPressure)
{
    const NearCritical c = GetParam();
    const PhaseDiagramPtr diagram = envelopeOf(c.alpha, c.beta);
    ASSERT_TRUE(diagram);
    CalculationInterface ci(FluidType::alphaBeta, EquationOfState::pengRobinson);
    const Outcome<Isochores> made =
        ci.calculateIsochors(diagram, nullptr, Temperature::fromCelsius(c.Th), std::nullopt, c.homog);
    ASSERT_TRUE(test::bothMade(made));
    IsochorPtr monophasic = made->monophasic, biphasic = made->biphasic;
    EXPECT_FALSE(engineOf(ci)->isochoreReversed());

    // The inclusion splits in two on cooling: the two-phase part leaves Th downwards.
    ASSERT_GE(biphasic->points().size(), 2u);
    EXPECT_NEAR(biphasic->points()[0]->T(), c.Th, 1e-9);
    EXPECT_LT(biphasic->points()[1]->T(), c.Th);

    // The one-phase part rises from Th, in temperature and pressure.
    const auto& points = monophasic->points();
    ASSERT_GE(points.size(), 4u);
    EXPECT_NEAR(points.front()->T(), c.Th, 1e-9);
    for (std::size_t i = 1; i < points.size(); ++i) {
        EXPECT_NEAR(points[i]->T() - points[i - 1]->T(), 20, 1e-9) << i;
        EXPECT_GT(points[i]->P(), points[i - 1]->P()) << i;
    }

    const Textbook reference = textbookOf(ci);
    const double v = monophasic->bulkVolume();
    // The homogenised molar volume is the homogeneous fluid's at Th and Ph.
    EXPECT_NEAR(reference.mixture.pressure(c.Th + kKelvin, v, reference.z) / 1e5, monophasic->Ph(),
                1e-6 * monophasic->Ph());

    const double Ttrap = c.Th + 50;
    const double Ptextbook = reference.mixture.pressure(Ttrap + kKelvin, v, reference.z) / 1e5;
    auto line = std::make_shared<CTrappingLine>();
    ASSERT_TRUE(line->attachToIsochor(monophasic, Ttrap));
    // The line stores the pressure shown while its temperature is chosen, not one read
    // between the isochore's points 20 K apart.
    EXPECT_NEAR(monophasic->calculateTrappingPressure(Temperature::fromCelsius(Ttrap)).value().bar(), Ptextbook,
                1e-7 * Ptextbook);
    EXPECT_EQ(line->Ptrap(), monophasic->Ptrap());
}

INSTANTIATE_TEST_SUITE_P(Inclusions, NearCriticalIsochor,
                         ::testing::Values(NearCritical{0.5, 0.2, 60, Homogenisation::toLiquid},
                                           NearCritical{0.5, 0.2, 100, Homogenisation::toLiquid},
                                           NearCritical{0.5, 0.2, 105, Homogenisation::toLiquid},
                                           NearCritical{0.5, 0.2, 120, Homogenisation::toVapour},
                                           NearCritical{0.7, 0.1, 230, Homogenisation::toLiquid},
                                           NearCritical{0.9, 0.4, 370, Homogenisation::toLiquid},
                                           NearCritical{0.9, 0.4, 385, Homogenisation::toVapour}));

// Inclusions homogenising to liquid within a few degrees of the critical point of alpha 0.5,
// beta 0.2, where the first two-phase step from Th is the hard one: the two-phase part is
// traced all the same, its vapour fraction rising from 0 on cooling, and each point is a
// split the textbook flash finds, whose phases fill the inclusion's molar volume.
class NearCriticalTwoPhasePart : public ::testing::TestWithParam<double> {};

TEST_P(NearCriticalTwoPhasePart, IsTracedDownFromThAsTheTextbookFlashSplitsTheFluid)
{
    const double Th = GetParam();
    const PhaseDiagramPtr diagram = envelopeOf(0.5, 0.2);
    ASSERT_TRUE(diagram);
    CalculationInterface ci(FluidType::alphaBeta, EquationOfState::pengRobinson);
    const Outcome<Isochores> made =
        ci.calculateIsochors(diagram, nullptr, Temperature::fromCelsius(Th), std::nullopt, Homogenisation::toLiquid);
    ASSERT_TRUE(test::bothMade(made));
    IsochorPtr monophasic = made->monophasic, biphasic = made->biphasic;
    std::vector<const CBiphasicIsochorPoint*> points;
    for (const IsochorPointPtr& point : biphasic->points())
        points.push_back(dynamic_cast<const CBiphasicIsochorPoint*>(point.get()));
    ASSERT_GE(points.size(), 4u);
    ASSERT_TRUE(std::all_of(points.begin(), points.end(), [](const auto* point) { return point != nullptr; }));
    EXPECT_NEAR(points[0]->T(), Th, 1e-9);
    EXPECT_EQ(points[0]->Fv(), 0);

    const double v = biphasic->bulkVolume();
    // The textbook flash takes the components present in the feed (the fluid has no gases).
    const Feed feed = feedPresent(ci);
    for (std::size_t k = 1; k < std::min<std::size_t>(points.size(), 6); ++k) {
        const double T = points[k]->T() + kKelvin, P = points[k]->P() * 1e5;
        SCOPED_TRACE(testing::Message() << "point " << k << " at " << points[k]->T() << " degrees, "
                                        << points[k]->P() << " bar");
        EXPECT_LT(points[k]->T(), points[k - 1]->T());
        EXPECT_GT(points[k]->Fv(), points[k - 1]->Fv());
        const std::optional<TextbookSplit> split = textbookSplit(feed, T, P);
        ASSERT_TRUE(split);
        EXPECT_NEAR(split->volume, v, 1e-5 * v);
        EXPECT_NEAR(points[k]->Fv(), split->Fv, 0.01);
    }
}

INSTANTIATE_TEST_SUITE_P(NextToTheCriticalPoint, NearCriticalTwoPhasePart, ::testing::Values(89, 90, 96, 106, 108));

// The first points below Th of a two-phase isochore, each a split the textbook flash finds
// at its temperature and pressure, filling the inclusion's molar volume with its phases. Next to
// the critical point the flash from Wilson's K-values may stop on another split of its
// equations: there the point's own split, from its incipient phase and its share of the volume,
// is a textbook equilibrium of no higher Gibbs energy.
void expectTextbookSplits(const CalculationInterface& ci, const CIsochor& biphasic)
{
    const auto& points = biphasic.points();
    const double v = biphasic.bulkVolume();
    const Feed feed = feedPresent(ci);
    const bool toVapour = biphasic.homog() == Homogenisation::toVapour;
    for (std::size_t k = 1; k < std::min<std::size_t>(points.size(), 6); ++k) {
        const auto* point = dynamic_cast<const CBiphasicIsochorPoint*>(points[k].get());
        ASSERT_TRUE(point);
        SCOPED_TRACE(testing::Message() << "point " << k << " at " << point->T() << " degrees, " << point->P()
                                        << " bar");
        EXPECT_LT(point->T(), points[k - 1]->T());
        const double T = point->T() + kKelvin, P = point->P() * 1e5;
        const std::optional<TextbookSplit> split = textbookSplit(feed, T, P);
        ASSERT_TRUE(split);
        EXPECT_NEAR(split->volume, v, 1e-5 * v);
        if (std::fabs(point->Fv() - split->Fv) <= 0.01)
            continue;
        const double share = (toVapour ? 100 - point->Fv() : point->Fv()) / 100;
        const std::optional<textbook::Flash> own = textbook::flashFromPhase(
            feed.species, T, P, feed.z, v, presentFractions(ci, point->otherz()), share, !toVapour);
        const std::optional<textbook::Flash> flashed = textbook::flash(feed.species, T, P, feed.z);
        ASSERT_TRUE(own && flashed) << "Fv " << point->Fv() << " against the flash's " << split->Fv;
        EXPECT_LE(textbook::splitGibbsEnergy(feed.species, T, P, feed.z, *own),
                  textbook::splitGibbsEnergy(feed.species, T, P, feed.z, *flashed))
            << "Fv " << point->Fv() << " against the flash's " << split->Fv;
    }
}

// Alpha 0.9, beta 0.4 is retrograde past its critical point: a vapour inclusion homogenising
// at 379 degrees Celsius meets the dew curve at an upper dew point (between 132.40 and 132.42
// bar by the textbook solver) and a lower one. Taken on its upper dew point, the isochore keeps
// its two-phase part.
TEST(VapourInclusionPastTheCriticalPoint, KeepsItsTwoPhasePartFromItsUpperDewPoint)
{
    const PhaseDiagramPtr diagram = envelopeOf(0.9, 0.4);
    ASSERT_TRUE(diagram);
    CalculationInterface ci(FluidType::alphaBeta, EquationOfState::pengRobinson);
    const Outcome<Isochores> made =
        ci.calculateIsochors(diagram, nullptr, Temperature::fromCelsius(379),
                             Pressure::fromBar(132.41), Homogenisation::toVapour);
    ASSERT_TRUE(test::bothMade(made));
    IsochorPtr monophasic = made->monophasic, biphasic = made->biphasic;
    const auto& points = biphasic->points();
    ASSERT_GE(points.size(), 4u);
    EXPECT_NEAR(points[0]->T(), 379, 1e-9);
    EXPECT_GT(points[0]->P(), 132.40);
    EXPECT_LT(points[0]->P(), 132.42);
    expectTextbookSplits(ci, *biphasic);
}

// Inclusions homogenising within 0.1 K of the critical point of alpha-beta fluids split into
// phases of near-equal volumes just below Th: each keeps its two-phase part.
class WithinATenthOfAKelvinOfTheCriticalPoint : public ::testing::TestWithParam<NearCritical> {};

TEST_P(WithinATenthOfAKelvinOfTheCriticalPoint, KeepsItsTwoPhasePart)
{
    const NearCritical c = GetParam();
    const PhaseDiagramPtr diagram = envelopeOf(c.alpha, c.beta);
    ASSERT_TRUE(diagram);
    CalculationInterface ci(FluidType::alphaBeta, EquationOfState::pengRobinson);
    const Outcome<Isochores> made =
        ci.calculateIsochors(diagram, nullptr, Temperature::fromCelsius(c.Th), std::nullopt, c.homog);
    ASSERT_TRUE(test::bothMade(made));
    IsochorPtr monophasic = made->monophasic, biphasic = made->biphasic;
    ASSERT_GE(biphasic->points().size(), 4u);
    expectTextbookSplits(ci, *biphasic);
}

INSTANTIATE_TEST_SUITE_P(Inclusions, WithinATenthOfAKelvinOfTheCriticalPoint,
                         ::testing::Values(NearCritical{0.5, 0.2, 111.62, Homogenisation::toLiquid},
                                           NearCritical{0.5, 0.2, 111.72, Homogenisation::toVapour},
                                           NearCritical{0.7, 0.1, 234.93, Homogenisation::toLiquid},
                                           NearCritical{0.7, 0.1, 235.00, Homogenisation::toVapour},
                                           NearCritical{0.9, 0.4, 378.90, Homogenisation::toLiquid},
                                           NearCritical{0.9, 0.4, 378.95, Homogenisation::toLiquid},
                                           NearCritical{0.9, 0.4, 379.05, Homogenisation::toVapour}));

// Above the critical temperature (378.988 degrees Celsius for alpha 0.9, beta 0.4 and 234.977
// for alpha 0.7, beta 0.1 by the textbook criticality conditions) the fluid has a dew point, not
// a bubble point, however near: an inclusion said to homogenise to liquid there is refused,
// naming the dew point, where the textbook feed turns stable above it and just below splits off
// a little of a heavier phase; and the interface's bubble point is refused the same way.
struct AboveTheCriticalTemperature {
    double alpha, beta, Th;
};

class LiquidThAboveTheCriticalTemperature : public ::testing::TestWithParam<AboveTheCriticalTemperature> {};

TEST_P(LiquidThAboveTheCriticalTemperature, IsRefusedNamingTheTextbookDewPoint)
{
    const AboveTheCriticalTemperature c = GetParam();
    const PhaseDiagramPtr diagram = envelopeOf(c.alpha, c.beta);
    ASSERT_TRUE(diagram);
    CalculationInterface ci(FluidType::alphaBeta, EquationOfState::pengRobinson);
    ci.setThermodynamicModel(diagram->thermoModel());
    const Feed feed = feedPresent(ci);
    const textbook::PengRobinsonMixture mixture(feed.species);
    const std::vector<textbook::CriticalPoint> critical = textbook::criticalPoints(mixture, feed.z);
    ASSERT_FALSE(critical.empty());
    ASSERT_GT(c.Th + kKelvin, critical.front().T);
    const Outcome<Isochores> made =
        ci.calculateIsochors(diagram, nullptr, Temperature::fromCelsius(c.Th), std::nullopt, Homogenisation::toLiquid);
    ASSERT_FALSE(made);
    EXPECT_EQ(made.refusal().code, RefusalCode::noSuchState);
    const std::string refusal = made.refusal().sentence.toStdString();
    const Outcome<SaturationPressure> bubble =
        ci.saturationPressure(Temperature::fromCelsius(c.Th), SaturationKind::bubblePoint);
    ASSERT_FALSE(bubble) << bubble->pressure.bar() << " bar";
    for (const std::string& said : {refusal, bubble.refusal().sentence.toStdString()}) {
        EXPECT_NE(said.find("dew point"), std::string::npos) << said;
        const std::vector<double> named = test::pressuresIn(said);
        ASSERT_EQ(named.size(), 1u) << said;
        const double T = c.Th + kKelvin;
        EXPECT_TRUE(test::onTheTextbookBoundary(mixture, feed, T, named[0], true)) << said;
        // Just below it the feed is nearly all the lighter phase of the textbook's split.
        const auto split = textbook::stableSplit(mixture, T, named[0] * (1 - test::kSide) * 1e5, feed.z);
        ASSERT_TRUE(split) << said;
        const bool vapourHeavier =
            test::molarWeightOf(feed.species, split->y) > test::molarWeightOf(feed.species, split->x);
        EXPECT_LT(vapourHeavier ? split->beta : 1 - split->beta, 0.5) << said;
    }
}

INSTANTIATE_TEST_SUITE_P(Inclusions, LiquidThAboveTheCriticalTemperature,
                         ::testing::Values(AboveTheCriticalTemperature{0.9, 0.4, 379.05},
                                           AboveTheCriticalTemperature{0.9, 0.4, 379.138},
                                           AboveTheCriticalTemperature{0.7, 0.1, 235.68},
                                           AboveTheCriticalTemperature{0.7, 0.1, 236.3},
                                           AboveTheCriticalTemperature{0.7, 0.1, 236.93}));

// The values an independent Peng-Robinson solver gives for alpha 0.5, beta 0.2 homogenising
// to liquid at 100 degrees Celsius.
TEST(NearCriticalIsochoreValues, MatchThePublishedIndependentSolution)
{
    const PhaseDiagramPtr diagram = envelopeOf(0.5, 0.2);
    ASSERT_TRUE(diagram);
    CalculationInterface ci(FluidType::alphaBeta, EquationOfState::pengRobinson);
    const Outcome<Isochores> made =
        ci.calculateIsochors(diagram, nullptr, Temperature::fromCelsius(100), std::nullopt, Homogenisation::toLiquid);
    ASSERT_TRUE(test::bothMade(made));
    IsochorPtr monophasic = made->monophasic, biphasic = made->biphasic;
    EXPECT_NEAR(biphasic->Ph(), 202.1206, 1e-4);
    EXPECT_NEAR(monophasic->bulkVolume() * 1e6, 105.915, 1e-3);
    EXPECT_NEAR(monophasic->calculateTrappingPressure(Temperature::fromCelsius(150)).value().bar(), 300.640, 1e-3);
    EXPECT_NEAR(monophasic->calculateTrappingPressure(Temperature::fromCelsius(200)).value().bar(), 396.685, 1e-3);
    // A trapping line set at 150 degrees Celsius holds the same pressure.
    auto line = std::make_shared<CTrappingLine>();
    ASSERT_TRUE(line->attachToIsochor(monophasic, 150));
    EXPECT_NEAR(line->Ptrap(), 300.640, 1e-3);
}

// A vapour inclusion homogenising at 250 degrees Celsius meets the dew curve of alpha 0.7,
// beta 0.1 twice. The fluid made on its alpha-beta curve came from its vapour fraction,
// calculated on the lower dew point: its isochore starts there too. A typed Th starts on the
// upper one; the log says which, in both cases.
TEST(VapourInclusion, StartsOnTheDewPointItsVapourFractionWasCalculatedOn)
{
    constexpr double Th = 250;
    const InclusionRecord inclusion{{"name", "FI-V"}, {"Th", Th}, {"homog", "gas"}, {"Fv", 60.0}, {"Tv", 20.0}};
    FluidRecord record = alphaBetaRecord(0.7, 0.1);
    record.setValue("inclusion", inclusion);
    CalculationInterface envelope(FluidType::alphaBeta, EquationOfState::pengRobinson);
    const PhaseDiagramPtr diagram = test::traceEnvelope(envelope, record).diagram;
    ASSERT_TRUE(diagram);

    CalculationInterface fv(FluidType::alphaBeta, EquationOfState::pengRobinson);
    auto& model = dynamic_cast<Oil1&>(*engineOf(fv));
    model.setInclusionType(Homogenisation::toVapour);
    double Fv = 0, dewPressure = 0, P = 0;
    ASSERT_EQ(model.calculateFv(0.7, 0.1, 0, 0, 0, Temperature::fromKelvin(Th + kKelvin),
                                Temperature::fromKelvin(20 + kKelvin), Fv, dewPressure, P),
              equilibrium_failure::none);
    ASSERT_EQ(model.failureCode(), equilibrium_failure::none);
    EXPECT_NEAR(dewPressure / 1e5, 41.20, 0.005);

    struct Case {
        const InclusionRecord* inclusion;
        double expectedPh;
        const char* which;
    };
    for (const Case& c : {Case{&inclusion, dewPressure / 1e5, "lower"}, Case{nullptr, 88.18, "upper"}}) {
        CalculationInterface ci(FluidType::alphaBeta, EquationOfState::pengRobinson);
        const test::IsochoresWithNotes traced =
            test::isochoresWithNotes(ci, diagram, c.inclusion, Temperature::fromCelsius(Th),
                                     std::nullopt, Homogenisation::toVapour);
        ASSERT_TRUE(test::bothMade(traced.made));
        IsochorPtr monophasic = traced.made->monophasic, biphasic = traced.made->biphasic;
        const std::vector<std::string>& notes = traced.notes;
        EXPECT_NEAR(biphasic->Ph(), c.expectedPh, c.inclusion ? 1e-6 * c.expectedPh : 0.005) << c.which;
        ASSERT_EQ(notes.size(), 1u) << c.which;
        const QString said = QString::fromStdString(notes.front());
        EXPECT_TRUE(said.contains(QStringLiteral("starts on the %1 dew point").arg(QLatin1String(c.which))))
            << said.toStdString();
        EXPECT_EQ(said.contains(QStringLiteral("vapour fraction of the inclusion")), c.inclusion != nullptr);
    }
}

// Next to the critical point a liquid inclusion's isochore starts on the bubble point the
// interface reports for its Th, and both are the textbook's, solved from the isochore's first
// point: one bubble point, as sharp as the solve can make it, wherever it is asked for.
struct NearCriticalBubble {
    const char* fluid;
    double below;  // K under the liquid branch's highest temperature
};

void PrintTo(const NearCriticalBubble& c, std::ostream* os) { *os << c.fluid << " " << c.below << " K below"; }

class OneBubblePoint : public ::testing::TestWithParam<NearCriticalBubble> {};

PhaseDiagramPtr namedEnvelope(const std::string& fluid)
{
    if (fluid == "alpha 0.30 beta 0.05 CO2 10 %")
        return envelopeOf(0.30, 0.05, 0.10);
    if (fluid == "alpha 0.50 beta 0.20")
        return envelopeOf(0.50, 0.20);
    static std::map<std::string, PhaseDiagramPtr> traced;
    PhaseDiagramPtr& diagram = traced[fluid];
    if (!diagram)
        diagram = test::componentEnvelope(fluid == "oil" ? test::nineComponentOil()
                                          : fluid == "condensate" ? test::nineComponentCondensate()
                                                                  : test::binary());
    return diagram;
}

TEST_P(OneBubblePoint, TheIsochorStartsOnTheInterfacesBubblePointAsTheTextbookSolvesIt)
{
    const NearCriticalBubble c = GetParam();
    const PhaseDiagramPtr diagram = namedEnvelope(c.fluid);
    ASSERT_TRUE(diagram && diagram->liquidIsopleth());
    double highest = -INFINITY;
    for (const IsoplethPointPtr& point : diagram->liquidIsopleth()->points())
        if (point->isOrdinary())
            highest = std::max(highest, point->T());
    const double Th = highest - c.below;
    const FluidType type = fluidTypeOf(diagram->thermoModel());
    CalculationInterface ci(type, EquationOfState::pengRobinson);
    const Outcome<Isochores> made =
        ci.calculateIsochors(diagram, nullptr, Temperature::fromCelsius(Th), std::nullopt, Homogenisation::toLiquid);
    ASSERT_TRUE(made) << test::refusalText(made);
    const double Ph = made->biphasic->Ph();

    CalculationInterface asked(type, EquationOfState::pengRobinson);
    asked.setThermodynamicModel(diagram->thermoModel());
    EXPECT_NEAR(asked.calculateSaturation(Temperature::fromCelsius(Th), SaturationKind::bubblePoint).value().bar(), Ph,
                1e-6 * Ph);

    const Feed feed = feedPresent(ci);
    const std::vector<double> gas =
        presentFractions(ci, static_cast<const CBiphasicIsochorPoint&>(*made->biphasic->points().front()).otherz());
    const std::optional<double> textbookBubble = textbook::PengRobinsonMixture(feed.species)
                                                     .saturationPressureByNewton(Th + kKelvin, feed.z, true, Ph * 1e5, gas);
    ASSERT_TRUE(textbookBubble);
    EXPECT_NEAR(Ph, *textbookBubble / 1e5, 1e-6 * Ph);
}

INSTANTIATE_TEST_SUITE_P(
    Fluids, OneBubblePoint,
    ::testing::Values(NearCriticalBubble{"alpha 0.30 beta 0.05 CO2 10 %", 0.5}, NearCriticalBubble{"alpha 0.30 beta 0.05 CO2 10 %", 0.3},
                      NearCriticalBubble{"alpha 0.30 beta 0.05 CO2 10 %", 0.1}, NearCriticalBubble{"alpha 0.30 beta 0.05 CO2 10 %", 1.0},
                      NearCriticalBubble{"alpha 0.30 beta 0.05 CO2 10 %", 2.0}, NearCriticalBubble{"alpha 0.50 beta 0.20", 0.1},
                      NearCriticalBubble{"alpha 0.50 beta 0.20", 0.5}, NearCriticalBubble{"alpha 0.50 beta 0.20", 1.0},
                      NearCriticalBubble{"alpha 0.50 beta 0.20", 2.0}, NearCriticalBubble{"oil", 0.1},
                      NearCriticalBubble{"oil", 0.05}, NearCriticalBubble{"oil", 1.0}, NearCriticalBubble{"condensate", 0.15},
                      NearCriticalBubble{"condensate", 0.5}, NearCriticalBubble{"condensate", 1.0},
                      NearCriticalBubble{"condensate", 2.0}, NearCriticalBubble{"condensate", 3.0},
                      NearCriticalBubble{"binary", 0.15}, NearCriticalBubble{"binary", 0.05}));

// Next to the cricondentherm of alpha 0.7, beta 0.1 the dew curve bends between its traced
// points: the log quotes the two dew pressures of Th as the textbook solves them from there,
// not values read between the branch points.
TEST(VapourInclusion, TheLogQuotesTheSolvedDewPressuresOfTh)
{
    const PhaseDiagramPtr diagram = envelopeOf(0.7, 0.1);
    ASSERT_TRUE(diagram && diagram->vapourIsopleth());
    IsoplethPointPtr hottest;
    for (const IsoplethPointPtr& point : diagram->vapourIsopleth()->points())
        if (point->isOrdinary() && (!hottest || point->T() > hottest->T()))
            hottest = point;
    CalculationInterface ci(FluidType::alphaBeta, EquationOfState::pengRobinson);
    for (const double below : {0.3, 1.0, 3.0}) {
        const double Th = hottest->T() - below;
        SCOPED_TRACE(testing::Message() << "Th " << Th);
        const test::IsochoresWithNotes traced =
            test::isochoresWithNotes(ci, diagram, nullptr, Temperature::fromCelsius(Th),
                                     std::nullopt, Homogenisation::toVapour);
        ASSERT_TRUE(test::bothMade(traced.made));
        IsochorPtr monophasic = traced.made->monophasic, biphasic = traced.made->biphasic;
        const std::vector<std::string>& notes = traced.notes;
        ASSERT_EQ(notes.size(), 1u);
        const QString said = QString::fromStdString(notes.front());
        const qsizetype at = said.indexOf(QStringLiteral("twice, at "));
        ASSERT_GE(at, 0) << notes.front();
        const QStringList words = said.mid(at + 10).split(QLatin1Char(' '));
        ASSERT_GE(words.size(), 3);
        const Feed feed = feedPresent(ci);
        const textbook::PengRobinsonMixture mixture(feed.species);
        const std::vector<double> w0 = presentFractions(ci, hottest->otherz());
        for (const QString& quoted : {words[0], words[2]}) {
            const std::optional<double> dew =
                mixture.saturationPressureByNewton(Th + kKelvin, feed.z, false, screenNumber(quoted) * 1e5, w0);
            ASSERT_TRUE(dew) << quoted.toStdString();
            EXPECT_NEAR(screenNumber(quoted), *dew / 1e5, 0.006) << notes.front();
        }
        EXPECT_GT(screenNumber(words[2]) - screenNumber(words[0]), 0.01) << notes.front();
    }
}

// Forced to walk downwards from Th into the envelope, the one-phase isochore ends at once
// instead of running on through two phases to negative pressures.
TEST(OnePhaseWalk, StopsWhereTheFluidIsNoLongerOnePhase)
{
    const PhaseDiagramPtr diagram = envelopeOf(0.5, 0.2);
    ASSERT_TRUE(diagram);
    CalculationInterface ci(FluidType::alphaBeta, EquationOfState::pengRobinson);
    ci.setThermodynamicModel(diagram->thermoModel());
    IsochoreTracer tracer(ci, *diagram, Temperature::fromCelsius(100), std::nullopt, Homogenisation::toLiquid);
    ASSERT_TRUE(tracer.firstIsochor2Point().ok());
    tracer.firstIsochor1Point();
    const Temperature Th = tracer.T();
    const Pressure Ph = tracer.P();
    engineOf(ci)->setIsochoreReversed(true);
    EXPECT_EQ(tracer.nextIsochor1Point(), step_code::failed);
    EXPECT_EQ(tracer.T(), Th);
    EXPECT_EQ(tracer.P(), Ph);

    // Upwards it is one phase: the walk goes on from where it stood, one ordinary step above
    // Th, at the homogeneous fluid's pressure there.
    engineOf(ci)->setIsochoreReversed(false);
    EXPECT_EQ(tracer.nextIsochor1Point(), step_code::new_point);
    EXPECT_NEAR(tracer.T().kelvin(), Th.kelvin() + 20, 1e-9);
    const Textbook reference = textbookOf(ci);
    const double Ptextbook = reference.mixture.pressure(tracer.T().kelvin(), tracer.bulkVolume(), reference.z);
    EXPECT_NEAR(tracer.P().pascal(), Ptextbook, 1e-7 * Ptextbook);
}

// Just below the critical point of alpha 0.9, beta 0.4, the predictor turns the two-phase
// isochore of a liquid inclusion homogenising at 378.25 degrees Celsius
// upwards, yet its points run down all the same: the one-phase isochore runs up from Th, away
// from them, where the textbook finds the fluid one phase at the pressure that holds the
// inclusion's molar volume.
TEST(OnePhaseWalk, RunsAwayFromWhereTheTwoPhasePointsRan)
{
    constexpr double Th = 378.25;
    const PhaseDiagramPtr diagram = envelopeOf(0.9, 0.4);
    ASSERT_TRUE(diagram);
    CalculationInterface ci(FluidType::alphaBeta, EquationOfState::pengRobinson);
    const Outcome<Isochores> made =
        ci.calculateIsochors(diagram, nullptr, Temperature::fromCelsius(Th), std::nullopt, Homogenisation::toLiquid);
    ASSERT_TRUE(test::bothMade(made));
    IsochorPtr monophasic = made->monophasic, biphasic = made->biphasic;
    ASSERT_TRUE(engineOf(ci)->isochoreReversed());
    ASSERT_GE(biphasic->points().size(), 2u);
    EXPECT_LT(biphasic->points()[1]->T(), Th);

    const auto& points = monophasic->points();
    ASSERT_GE(points.size(), 4u);
    EXPECT_NEAR(points.front()->T(), Th, 1e-9);
    const Textbook reference = textbookOf(ci);
    const Feed feed = feedPresent(ci);
    for (std::size_t i = 1; i < points.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "one-phase point at " << points[i]->T() << " degrees");
        EXPECT_GT(points[i]->T(), points[i - 1]->T());
        const double T = points[i]->T() + kKelvin;
        const double P = reference.mixture.pressure(T, monophasic->bulkVolume(), reference.z);
        EXPECT_NEAR(points[i]->P(), P / 1e5, 1e-6 * P / 1e5);
        EXPECT_TRUE(textbook::isStable(feed.species, T, P, feed.z));
    }
}

// A degree above the critical point of alpha 0.7, beta 0.1, where the textbook criticality
// conditions put it, the liquid has no bubble point (the fluid has dew points there): a liquid
// inclusion said to homogenise at 236 degrees Celsius is refused with the reason, nothing added
// to the diagram.
TEST(LiquidInclusionAboveTheCriticalPoint, IsRefusedWhereTheLiquidSplitsWhenCompressed)
{
    constexpr double Th = 236;
    const PhaseDiagramPtr diagram = envelopeOf(0.7, 0.1);
    ASSERT_TRUE(diagram);
    CalculationInterface ci(FluidType::alphaBeta, EquationOfState::pengRobinson);
    ci.setThermodynamicModel(diagram->thermoModel());
    const Feed feed = feedPresent(ci);
    const std::vector<textbook::CriticalPoint> critical =
        textbook::criticalPoints(textbook::PengRobinsonMixture(feed.species), feed.z);
    ASSERT_FALSE(critical.empty());
    EXPECT_GT(Th + kKelvin - critical.front().T, 0.5);
    EXPECT_LT(Th + kKelvin - critical.front().T, 2);

    // The diagram may be shared with other tests of this program: nothing is added to what it holds.
    const std::size_t biphasicBefore = diagram->biphasicIsochors().size();
    const std::size_t monophasicBefore = diagram->monophasicIsochors().size();
    const Outcome<Isochores> made =
        ci.calculateIsochors(diagram, nullptr, Temperature::fromCelsius(Th), std::nullopt, Homogenisation::toLiquid);
    ASSERT_FALSE(made);
    EXPECT_EQ(made.refusal().code, RefusalCode::noSuchState);
    EXPECT_EQ(diagram->biphasicIsochors().size(), biphasicBefore);
    EXPECT_EQ(diagram->monophasicIsochors().size(), monophasicBefore);
    const std::string refusal = made.refusal().sentence.toStdString();
    EXPECT_TRUE(made.refusal().sentence.startsWith(onScreen("No bubble point at 236.00 °C"))) << refusal;
}

// The highest temperature of a branch's ordinary points (degrees Celsius).
double highestTemperature(const CIsopleth& branch)
{
    double highest = -INFINITY;
    for (const IsoplethPointPtr& point : branch.points())
        if (point->isOrdinary())
            highest = std::max(highest, point->T());
    return highest;
}

// The two-phase points of an isochore, each checked to be one.
std::vector<const CBiphasicIsochorPoint*> twoPhasePointsOf(const CIsochor& biphasic)
{
    std::vector<const CBiphasicIsochorPoint*> points;
    for (const IsochorPointPtr& point : biphasic.points()) {
        points.push_back(dynamic_cast<const CBiphasicIsochorPoint*>(point.get()));
        EXPECT_NE(points.back(), nullptr);
    }
    return points;
}

// A trial phase beyond the noise of an equilibrium solved to the engine's tolerance.
constexpr double kPlainSplit = 1e-6;

// A split lowers the Gibbs energy below the feed's (over RT) by more than rounding.
constexpr double kLowerGibbsEnergy = -1e-13;

// Each two-phase point of an isochore away from its homogenisation point is, by the textbook
// mixture, a two-phase equilibrium at the inclusion's molar volume: Newton's flash from the
// point's phases reaches the point's split, whose phases fill the molar volume in the point's
// vapour fraction; the fluid splits there (the tangent-plane test finds it unstable, or, next
// to a critical point where the test's trials cannot resolve so small a drop, the split has
// the lower Gibbs energy), and neither phase splits again. Where liquid-liquid-gas equilibria lie near, a flash from
// Wilson's K-values may stop on another split, and the stability of both phases is what
// tells the equilibrium. The textbook tests are slow: at most kCheckedPoints points, spread
// along the isochore.
constexpr std::size_t kCheckedPoints = 6;

void expectTextbookEquilibria(const CIsochor& biphasic, const CalculationInterface& ci)
{
    const Feed feed = feedPresent(ci);
    const textbook::PengRobinsonMixture mixture(feed.species);
    const double v = biphasic.bulkVolume();
    const bool toLiquid = biphasic.homog() == Homogenisation::toLiquid;
    std::vector<const CBiphasicIsochorPoint*> points;
    for (const CBiphasicIsochorPoint* point : twoPhasePointsOf(biphasic))
        if (point && std::fabs(point->T() - biphasic.Th()) >= 0.01)
            points.push_back(point);
    const std::size_t stride = (points.size() + kCheckedPoints - 1) / kCheckedPoints;
    for (std::size_t k = 0; k < points.size(); k += stride) {
        const CBiphasicIsochorPoint* point = points[k];
        const double T = point->T() + kKelvin, P = point->P() * 1e5;
        SCOPED_TRACE(testing::Message() << "two-phase point at " << point->T() << " degrees, " << point->P() << " bar");

        // The start: the point's incipient phase, its share of the volume, and the rest of the feed.
        const std::optional<textbook::Flash> split =
            textbook::flashFromPhase(feed.species, T, P, feed.z, v, presentFractions(ci, point->otherz()),
                                     (toLiquid ? point->Fv() : 100 - point->Fv()) / 100, toLiquid);
        ASSERT_TRUE(split);
        const auto vL = mixture.molarVolume(T, P, split->x, textbook::Root::liquid);
        const auto vV = mixture.molarVolume(T, P, split->y, textbook::Root::vapour);
        ASSERT_TRUE(vL && vV);
        const double vapourVolume = split->beta * *vV, volume = vapourVolume + (1 - split->beta) * *vL;
        EXPECT_NEAR(volume, v, 1e-5 * v);
        EXPECT_NEAR(point->Fv(), 100 * vapourVolume / volume, 0.01);
        EXPECT_TRUE(!textbook::isStable(feed.species, T, P, feed.z)
                    || textbook::splitGibbsEnergy(feed.species, T, P, feed.z, *split) < kLowerGibbsEnergy);
        // Neither phase plainly splits again, beyond the engine's solve tolerance.
        EXPECT_TRUE(textbook::isStable(feed.species, T, P, split->x, kPlainSplit));
        EXPECT_TRUE(textbook::isStable(feed.species, T, P, split->y, kPlainSplit));
    }
}

// The liquid branch of alpha 0.30, beta 0.05 with 10 % CO2 ends at -64.96 degrees Celsius,
// where the tracer meets liquid-liquid-gas equilibria; that of alpha 0.35, beta 0.20 with
// 10 % CO2 at about -64.6. Past the end the bubble curve goes on at higher pressures. An
// inclusion homogenising to liquid in the 2 K band beyond starts from the textbook bubble
// point of its own Th, where the liquid stays one phase when compressed; its two-phase part
// is the textbook flash's split of the fluid at each point, and ends where a third phase
// would form.
struct PastTheBranch {
    double alpha, beta, CO2;
    double Th;  // degrees Celsius, or NAN: the branch's end + offset
    double offset = 0;
};

void PrintTo(const PastTheBranch& c, std::ostream* os)
{
    *os << "alpha " << c.alpha << " beta " << c.beta << " CO2 " << c.CO2 << " Th "
        << (std::isnan(c.Th) ? "end + " + std::to_string(c.offset) : std::to_string(c.Th));
}

class PastTheEndOfALiquidBranch : public ::testing::TestWithParam<PastTheBranch> {};

// Where the second liquid stops the traced liquid branch, which breaks there and goes on above
// it; the branch's end where it does not.
double threePhaseStop(const PastTheBranch& c, const CIsopleth& branch)
{
    CalculationInterface ci(FluidType::alphaBeta, EquationOfState::pengRobinson);
    const Envelope traced = test::traceEnvelope(ci, alphaBetaRecord(c.alpha, c.beta, c.CO2));
    if (!traced.bubbleBreaks.empty())
        return traced.bubbleBreaks.front().fromT.celsius();
    return traced.liquidLiquidGasAt ? traced.liquidLiquidGasAt->T.celsius() : highestTemperature(branch);
}

TEST_P(PastTheEndOfALiquidBranch, StartsFromTheBubblePointOfItsOwnTh)
{
    const PastTheBranch c = GetParam();
    const PhaseDiagramPtr diagram = envelopeOf(c.alpha, c.beta, c.CO2);
    ASSERT_TRUE(diagram && diagram->liquidIsopleth());
    const double branchEnd = threePhaseStop(c, *diagram->liquidIsopleth());
    const double Th = std::isnan(c.Th) ? branchEnd + c.offset : c.Th;
    ASSERT_GT(Th, branchEnd);
    CalculationInterface ci(FluidType::alphaBeta, EquationOfState::pengRobinson);
    const Outcome<Isochores> made =
        ci.calculateIsochors(diagram, nullptr, Temperature::fromCelsius(Th), std::nullopt, Homogenisation::toLiquid);
    ASSERT_TRUE(test::bothMade(made));
    IsochorPtr monophasic = made->monophasic, biphasic = made->biphasic;

    const Feed feed = feedPresent(ci);
    const textbook::PengRobinsonMixture mixture(feed.species);
    const std::optional<double> bubble = mixture.bubblePressure(Th + kKelvin, feed.z);
    ASSERT_TRUE(bubble);
    EXPECT_TRUE(textbook::isStable(feed.species, Th + kKelvin, *bubble * 1.001, feed.z));
    EXPECT_NEAR(biphasic->Ph(), *bubble / 1e5, 1e-6 * *bubble / 1e5);
    // The bubble point the interface reports is the one the isochore starts on.
    EXPECT_NEAR(ci.calculateSaturation(Temperature::fromCelsius(Th), SaturationKind::bubblePoint).value().bar(),
                biphasic->Ph(), 1e-6 * biphasic->Ph());
    EXPECT_NEAR(biphasic->points().front()->T(), Th, 1e-9);
    EXPECT_NEAR(monophasic->points().front()->T(), Th, 1e-9);
    // The inclusion's molar volume is the liquid's at its bubble point.
    EXPECT_NEAR(mixture.pressure(Th + kKelvin, biphasic->bulkVolume(), feed.z), *bubble, 1e-6 * *bubble);

    ASSERT_GE(biphasic->points().size(), 2u);
    EXPECT_LT(biphasic->points()[1]->T(), Th);
    expectTextbookEquilibria(*biphasic, ci);
}

INSTANTIATE_TEST_SUITE_P(Inclusions, PastTheEndOfALiquidBranch,
                         ::testing::Values(PastTheBranch{0.30, 0.05, 0.10, -64.9}, PastTheBranch{0.30, 0.05, 0.10, -64.5},
                                           PastTheBranch{0.30, 0.05, 0.10, -64.0}, PastTheBranch{0.30, 0.05, 0.10, -63.1},
                                           PastTheBranch{0.35, 0.20, 0.10, NAN, 1.55}));

// The temperatures (degrees Celsius) and pressures (bar) a note names as "T °C and P bar", in its
// order, written with the screen's decimal mark.
std::vector<std::pair<double, double>> statesIn(const std::string& note)
{
    std::vector<std::pair<double, double>> states;
    const std::regex state(R"((-?[0-9]+[.,][0-9]+) °C and (-?[0-9]+[.,][0-9]+) bar)");
    for (auto it = std::sregex_iterator(note.begin(), note.end(), state); it != std::sregex_iterator(); ++it)
        states.emplace_back(screenNumber(QString::fromStdString((*it)[1])), screenNumber(QString::fromStdString((*it)[2])));
    return states;
}

// Just past the end of that liquid branch the two-phase isochores of alpha 0.30, beta 0.05 with
// 10 % CO2 meet, after a few points, the place where the stable pair of phases changes over (three
// phases meet there) or a thin band of three phases, and go on beyond it in two phases, down to
// the isochore's floor: every two-phase point is a textbook stable split (its other phase passes
// the tangent-plane test from every component nearly pure). Where the log names a third phase
// between two states, the isochore runs on below the second.
TEST(PastTheEndOfALiquidBranch, GoesOnInTwoPhasesPastWhereAThirdPhaseAppears)
{
    const PhaseDiagramPtr diagram = envelopeOf(0.30, 0.05, 0.10);
    ASSERT_TRUE(diagram);
    for (const double Th : {-64.75, -64.5, -64.0, -63.5, -62.5, -59.25, -58.5, -57.75}) {
        SCOPED_TRACE(testing::Message() << "Th " << Th);
        CalculationInterface ci(FluidType::alphaBeta, EquationOfState::pengRobinson);
        const test::IsochoresWithNotes traced = test::isochoresWithNotes(
            ci, diagram, nullptr, Temperature::fromCelsius(Th), std::nullopt, Homogenisation::toLiquid);
        ASSERT_TRUE(test::bothMade(traced.made));
        const IsochorPtr& biphasic = traced.made->biphasic;
        const std::vector<std::string>& notes = traced.notes;
        const Feed feed = feedPresent(ci);
        const textbook::PengRobinsonMixture mixture(feed.species);
        const auto& points = biphasic->points();
        ASSERT_GT(points.size(), 10u);
        EXPECT_LT(points.back()->T(), -75);
        for (const IsochorPointPtr& point : points) {
            if (std::fabs(point->T() - Th) < 0.01)
                continue;
            const auto& split = static_cast<const CBiphasicIsochorPoint&>(*point);
            EXPECT_TRUE(textbook::isStable(mixture, split.T() + kKelvin, split.P() * 1e5,
                                           presentFractions(ci, split.otherz()), kPlainSplit))
                << "two-phase point at " << split.T() << " degrees, " << split.P() << " bar";
        }
        for (const std::string& note : notes) {
            EXPECT_NE(note.find("a third phase appears on the two-phase isochor between"), std::string::npos) << note;
            const std::vector<std::pair<double, double>> named = statesIn(note);
            ASSERT_EQ(named.size(), 2u) << note;
            EXPECT_LT(named[1].first, named[0].first) << note;
            EXPECT_LT(points.back()->T(), named[1].first) << note;
        }
    }
}

// Alpha 0.45, beta 0.50 with 50 % CO2 has no dew point above its cricondentherm, 86.3 degrees
// Celsius: a vapour inclusion said to homogenise above it is refused with the reason, and
// nothing is added to the diagram. Below it, the isochore starts on the textbook dew point of
// Th on the branch of the reference pressure, its two-phase part a textbook split throughout.
TEST(IsochorAboveTheCricondentherm, IsRefusedWithTheCricondentherm)
{
    const PhaseDiagramPtr diagram = envelopeOf(0.45, 0.50, 0.50);
    ASSERT_TRUE(diagram && diagram->vapourIsopleth());
    CalculationInterface ci(FluidType::alphaBeta, EquationOfState::pengRobinson);
    ci.setThermodynamicModel(diagram->thermoModel());
    const Feed feed = feedPresent(ci);
    const textbook::PengRobinsonMixture mixture(feed.species);

    // The textbook cricondentherm, from the dew point of the branch's hottest point.
    IsoplethPointPtr hottest;
    for (const IsoplethPointPtr& point : diagram->vapourIsopleth()->points())
        if (point->isOrdinary() && (!hottest || point->T() > hottest->T()))
            hottest = point;
    const std::vector<double> liquid = presentFractions(ci, hottest->otherz());
    double Pcricondentherm = 0;
    const std::optional<double> cricondentherm = mixture.highestTemperatureNear(
        hottest->P() * 1e5, 5e5, feed.z, false, hottest->T() + kKelvin, liquid, Pcricondentherm);
    ASSERT_TRUE(cricondentherm);
    const double Tct = *cricondentherm - kKelvin;
    EXPECT_NEAR(Tct, 86.33, 0.01);

    for (const double Th : {86.5, 86.87}) {
        SCOPED_TRACE(testing::Message() << "Th " << Th);
        const Outcome<Isochores> made =
            ci.calculateIsochors(diagram, nullptr, Temperature::fromCelsius(Th), std::nullopt, Homogenisation::toVapour);
        ASSERT_FALSE(made);
        EXPECT_EQ(made.refusal().code, RefusalCode::noSuchState);
        const std::string refusal = made.refusal().sentence.toStdString();
        EXPECT_TRUE(diagram->biphasicIsochors().empty());
        EXPECT_TRUE(diagram->monophasicIsochors().empty());
        EXPECT_TRUE(QString::fromStdString(refusal).endsWith(
            QStringLiteral(".\nNo isochor can start at this homogenisation temperature.")))
            << refusal;
        const QString said = QString::fromStdString(refusal).section('\n', 0, 0);
        const QString named = onScreen(QStringLiteral("No dew point at %1 °C: the cricondentherm is ").arg(Th, 0, 'f', 2));
        ASSERT_TRUE(said.startsWith(named)) << refusal;
        ASSERT_TRUE(said.endsWith(QStringLiteral(" °C."))) << refusal;
        EXPECT_NEAR(screenNumber(said.mid(named.size()).chopped(4)), Tct, 0.01) << refusal;
    }

    // Just below it, Th meets the dew curve twice: the reference pressure picks the crossing.
    constexpr double Th = 86.2;
    ASSERT_LT(Th, Tct);
    const std::vector<double> w0 = liquid;
    for (const double Pref : {45.0, 60.0}) {
        SCOPED_TRACE(testing::Message() << "reference pressure " << Pref);
        CalculationInterface inclusion(FluidType::alphaBeta, EquationOfState::pengRobinson);
        const Outcome<Isochores> made =
            inclusion.calculateIsochors(diagram, nullptr, Temperature::fromCelsius(Th),
                                        Pressure::fromBar(Pref), Homogenisation::toVapour);
        ASSERT_TRUE(test::bothMade(made));
        IsochorPtr monophasic = made->monophasic, biphasic = made->biphasic;
        EXPECT_NEAR(biphasic->points().front()->T(), Th, 1e-9);
        const std::optional<double> dew =
            mixture.saturationPressureByNewton(Th + kKelvin, feed.z, false, biphasic->Ph() * 1e5, w0);
        ASSERT_TRUE(dew);
        EXPECT_NEAR(biphasic->Ph(), *dew / 1e5, 1e-6 * *dew / 1e5);
        EXPECT_EQ(biphasic->Ph() > Pcricondentherm / 1e5, Pref > Pcricondentherm / 1e5);
        expectTextbookEquilibria(*biphasic, inclusion);
        diagram->biphasicIsochors().clear();
        diagram->monophasicIsochors().clear();
    }
}

// Liquid inclusions homogenising inside their branch: each isochore starts on the textbook
// bubble point of its Th, iterated from the isochore's first point, and its two-phase part is
// a textbook equilibrium throughout. Between two bubble points of alpha 0.9, beta 0.4 10 K
// apart, 8 K below its critical point, the solve started between the two misses at 371
// degrees Celsius, and the saturation point is followed from the nearer branch point in
// smaller steps. Next to the end of the liquid branch of alpha 0.30, beta 0.05 with 10 % CO2,
// the two-phase part stops short of the three phases below.
struct InsideTheBranch {
    double alpha, beta, CO2, Th;
};

void PrintTo(const InsideTheBranch& c, std::ostream* os)
{
    *os << "alpha " << c.alpha << " beta " << c.beta << " CO2 " << c.CO2 << " Th " << c.Th;
}

class LiquidInclusionInsideItsBranch : public ::testing::TestWithParam<InsideTheBranch> {};

TEST_P(LiquidInclusionInsideItsBranch, StartsOnTheTextbookBubblePointOfItsTh)
{
    const InsideTheBranch c = GetParam();
    const PhaseDiagramPtr diagram = envelopeOf(c.alpha, c.beta, c.CO2);
    ASSERT_TRUE(diagram && diagram->liquidIsopleth());
    CalculationInterface ci(FluidType::alphaBeta, EquationOfState::pengRobinson);
    const Outcome<Isochores> made =
        ci.calculateIsochors(diagram, nullptr, Temperature::fromCelsius(c.Th), std::nullopt, Homogenisation::toLiquid);
    ASSERT_TRUE(test::bothMade(made));
    IsochorPtr monophasic = made->monophasic, biphasic = made->biphasic;
    EXPECT_NEAR(biphasic->points().front()->T(), c.Th, 1e-9);
    const Feed feed = feedPresent(ci);
    const std::optional<double> bubble =
        textbook::PengRobinsonMixture(feed.species)
            .saturationPressureByNewton(c.Th + kKelvin, feed.z, true, biphasic->Ph() * 1e5,
                                        presentFractions(ci, twoPhasePointsOf(*biphasic).front()->otherz()));
    ASSERT_TRUE(bubble);
    EXPECT_NEAR(biphasic->Ph(), *bubble / 1e5, 1e-6 * *bubble / 1e5);
    ASSERT_GE(biphasic->points().size(), 4u);
    expectTextbookEquilibria(*biphasic, ci);
}

INSTANTIATE_TEST_SUITE_P(Inclusions, LiquidInclusionInsideItsBranch,
                         ::testing::Values(InsideTheBranch{0.9, 0.4, 0, 370.5}, InsideTheBranch{0.9, 0.4, 0, 371.0},
                                           InsideTheBranch{0.9, 0.4, 0, 371.5}, InsideTheBranch{0.30, 0.05, 0.10, -66.0},
                                           InsideTheBranch{0.30, 0.05, 0.10, -65.0}));

// Inclusions homogenising within two kelvin of the critical point of their fluid. There the
// phases of the saturation point at Th differ by less than the equilibrium solve takes for the
// trivial solution, and it stops on a small residual while its next step is still large:
// these were refused as too close to the critical point although the saturation point is
// plain. Each starts on the textbook saturation point of its Th, followed along the textbook's
// saturation curve from a branch point farther away (its incipient phase plainly apart from
// the feed), at the homogeneous fluid's molar volume there, and its two-phase part runs down
// from Th through textbook equilibria.
struct NextToTheCriticalPoint {
    double alpha, beta, CO2, Th;
    Homogenisation homog;
};

void PrintTo(const NextToTheCriticalPoint& c, std::ostream* os)
{
    *os << "alpha " << c.alpha << " beta " << c.beta << " CO2 " << c.CO2 << " Th " << c.Th
        << (c.homog == Homogenisation::toLiquid ? " to liquid" : " to vapour");
}

// The textbook's saturation curve is followed from branch points this far from Th at least,
// whose incipient phase differs from the feed by this much at least (the sum of the mole
// fractions' differences), and so must the incipient phase at Th: a plain saturation point.
constexpr double kStartAwayFromTh = 0.3;  // K
constexpr double kPlainSaturationSplit = 1e-3;

class InclusionNextToTheCriticalPoint : public ::testing::TestWithParam<NextToTheCriticalPoint> {};

TEST_P(InclusionNextToTheCriticalPoint, StartsOnTheTextbookSaturationPointOfItsTh)
{
    const NextToTheCriticalPoint c = GetParam();
    const bool toLiquid = c.homog == Homogenisation::toLiquid;
    const PhaseDiagramPtr diagram = envelopeOf(c.alpha, c.beta, c.CO2);
    ASSERT_TRUE(diagram);
    const IsoplethPtr& branch = toLiquid ? diagram->liquidIsopleth() : diagram->vapourIsopleth();
    ASSERT_TRUE(branch);
    CalculationInterface ci(FluidType::alphaBeta, EquationOfState::pengRobinson);
    const double trivialDistance = engineOf(ci)->trivialDistance(), residual = engineOf(ci)->solveResidual();
    const Outcome<Isochores> made =
        ci.calculateIsochors(diagram, nullptr, Temperature::fromCelsius(c.Th), std::nullopt, c.homog);
    // The diagrams are shared by the program's tests: they keep no isochore of this one.
    diagram->biphasicIsochors().clear();
    diagram->monophasicIsochors().clear();
    ASSERT_TRUE(test::bothMade(made));
    const IsochorPtr monophasic = made->monophasic, biphasic = made->biphasic;
    // The engine solves to its own tolerances again afterwards.
    EXPECT_EQ(engineOf(ci)->trivialDistance(), trivialDistance);
    EXPECT_EQ(engineOf(ci)->solveResidual(), residual);

    const Feed feed = feedPresent(ci);
    const std::optional<test::SaturationPoint> saturation = test::saturationPointAlongBranch(
        ci, feed, *branch, c.Th + kKelvin, toLiquid, kStartAwayFromTh, kPlainSaturationSplit);
    ASSERT_TRUE(saturation);
    const double Ph = saturation->P / 1e5;
    EXPECT_NEAR(biphasic->Ph(), Ph, 1e-6 * Ph);
    EXPECT_NEAR(monophasic->Ph(), Ph, 1e-6 * Ph);
    EXPECT_NEAR(biphasic->points().front()->T(), c.Th, 1e-9);
    EXPECT_NEAR(monophasic->points().front()->T(), c.Th, 1e-9);
    // The inclusion's molar volume is the homogeneous fluid's at Th and Ph.
    const textbook::PengRobinsonMixture mixture(feed.species);
    EXPECT_NEAR(mixture.pressure(c.Th + kKelvin, biphasic->bulkVolume(), feed.z), saturation->P, 1e-6 * saturation->P);
    // Above Ph the fluid is one phase.
    EXPECT_TRUE(textbook::isStable(feed.species, c.Th + kKelvin, saturation->P * 1.001, feed.z));

    ASSERT_GE(biphasic->points().size(), 4u);
    EXPECT_LT(biphasic->points()[1]->T(), c.Th);
    expectTextbookEquilibria(*biphasic, ci);
}

INSTANTIATE_TEST_SUITE_P(
    Inclusions, InclusionNextToTheCriticalPoint,
    ::testing::Values(NextToTheCriticalPoint{0.5, 0.2, 0, 110, Homogenisation::toLiquid},
                      NextToTheCriticalPoint{0.5, 0.2, 0, 111, Homogenisation::toLiquid},
                      NextToTheCriticalPoint{0.5, 0.2, 0, 112, Homogenisation::toVapour},
                      NextToTheCriticalPoint{0.5, 0.2, 0, 113, Homogenisation::toVapour},
                      NextToTheCriticalPoint{0.8, 0.3, 0, 253, Homogenisation::toLiquid},
                      NextToTheCriticalPoint{0.8, 0.3, 0, 254, Homogenisation::toVapour},
                      NextToTheCriticalPoint{0.9, 0.4, 0, 378, Homogenisation::toLiquid},
                      NextToTheCriticalPoint{0.9, 0.4, 0, 380, Homogenisation::toVapour},
                      NextToTheCriticalPoint{0.45, 0.5, 0.5, 9, Homogenisation::toLiquid},
                      NextToTheCriticalPoint{0.45, 0.5, 0.5, 10, Homogenisation::toVapour}));

// Within a few hundredths of a kelvin of the critical point (alpha 0.7, beta 0.1 at 235
// degrees Celsius, alpha 0.9, beta 0.4 at 379, to vapour) the saturation point at Th hardly
// differs from the feed. An isochore there starts on the textbook saturation point the textbook
// reaches from the branch, where it reaches one whose phases plainly differ; else it is refused
// as too close to the critical point, or starts on the textbook saturation point of Th, iterated
// at Th from the isochore's own.
TEST(InclusionAtTheCriticalPoint, IsRefusedOrStartsOnTheTextbookSaturationPoint)
{
    for (const NextToTheCriticalPoint& c : {NextToTheCriticalPoint{0.7, 0.1, 0, 235, Homogenisation::toVapour},
                                            NextToTheCriticalPoint{0.9, 0.4, 0, 379, Homogenisation::toVapour}}) {
        SCOPED_TRACE(testing::PrintToString(c));
        const PhaseDiagramPtr diagram = envelopeOf(c.alpha, c.beta, c.CO2);
        ASSERT_TRUE(diagram && diagram->vapourIsopleth());
        CalculationInterface ci(FluidType::alphaBeta, EquationOfState::pengRobinson);
        const Outcome<Isochores> made =
            ci.calculateIsochors(diagram, nullptr, Temperature::fromCelsius(c.Th), std::nullopt, c.homog);
        diagram->biphasicIsochors().clear();
        diagram->monophasicIsochors().clear();
        const Feed feed = feedPresent(ci);
        // Where the textbook, followed from a point of the branch's upper dew points (above its
        // cricondentherm), does find a plain saturation point at Th, the isochore starts on it.
        const CIsopleth& vapour = *diagram->vapourIsopleth();
        const auto cricondentherm = std::max_element(vapour.points().begin(), vapour.points().end(),
                                                     [](const auto& a, const auto& b) { return a->T() < b->T(); });
        CIsopleth upper;
        upper.setXref(vapour.xref());
        upper.setHomog(vapour.homog());
        for (const IsoplethPointPtr& point : vapour.points())
            if (point->isOrdinary() && point->P() > (*cricondentherm)->P())
                upper.points().push_back(point);
        if (const std::optional<test::SaturationPoint> plain = test::saturationPointAlongBranch(
                ci, feed, upper, c.Th + kKelvin, false, kStartAwayFromTh, kPlainSaturationSplit)) {
            ASSERT_TRUE(made) << test::refusalText(made);
            EXPECT_NEAR(made->biphasic->Ph(), plain->P / 1e5, 1e-6 * plain->P / 1e5);
            continue;
        }
        if (!made && made.refusal().code == RefusalCode::notConverged)
            continue;
        ASSERT_TRUE(made) << test::refusalText(made);
        const IsochorPtr& biphasic = made->biphasic;
        const std::optional<double> dew = textbook::PengRobinsonMixture(feed.species).saturationPressureByNewton(
            c.Th + kKelvin, feed.z, false, biphasic->Ph() * 1e5,
            presentFractions(ci, twoPhasePointsOf(*biphasic).front()->otherz()));
        ASSERT_TRUE(dew);
        EXPECT_NEAR(biphasic->Ph(), *dew / 1e5, 1e-6 * *dew / 1e5);
    }
}


// A scan of Th over both branches of alpha-beta fluids: each isochore made ends before the
// tracer's point limit, its two-phase part runs one way in temperature (at a temperature
// and volume the stable state is one), and each two-phase point is a stable split by the
// textbook: no trial lowers the Gibbs energy below the tangent plane of the point's
// incipient phase (which the split's other phase shares) beyond the noise of the engine's
// solve, and the textbook flash at the point's temperature and pressure finds no split of
// lower Gibbs energy. The vapour
// isochores of alpha 0.9, beta 0.4 meet no third phase: they run down to the diagram's
// lowest temperature. Past the end of the liquid branch of alpha 0.30, beta 0.05 with 10 % CO2
// the solve meets splits of higher Gibbs energy than the stable one.
struct ScanFluid {
    double alpha, beta, CO2;
    bool vapourRunsToTheLowestTemperature;
    std::vector<double> liquidThBeyondTheBranch = {};
};

void PrintTo(const ScanFluid& f, std::ostream* os)
{
    *os << "alpha " << f.alpha << " beta " << f.beta << " CO2 " << f.CO2;
}

class ThScan : public ::testing::TestWithParam<ScanFluid> {};

// The split a two-phase point stands for: its incipient phase w, in the amount that fills its
// share of the inclusion's molar volume on the textbook root, and the rest of the feed.
std::optional<textbook::Flash> splitOfPoint(const Feed& feed, const CBiphasicIsochorPoint& point, const CIsochor& biphasic,
                                            const std::vector<double>& w)
{
    const bool toLiquid = biphasic.homog() == Homogenisation::toLiquid;
    const double T = point.T() + kKelvin, P = point.P() * 1e5;
    const auto vw = textbook::PengRobinsonMixture(feed.species)
                        .molarVolume(T, P, w, toLiquid ? textbook::Root::vapour : textbook::Root::liquid);
    if (!vw)
        return std::nullopt;
    const double share = (toLiquid ? point.Fv() : 100 - point.Fv()) / 100;
    const double moles = share * biphasic.bulkVolume() / *vw;
    std::vector<double> rest(w.size());
    for (std::size_t i = 0; i < w.size(); ++i)
        rest[i] = (feed.z[i] - moles * w[i]) / (1 - moles);
    return toLiquid ? textbook::Flash{moles, rest, w} : textbook::Flash{1 - moles, w, rest};
}

constexpr int kThPerBranch = 6;
constexpr std::size_t kCheckedLastPoints = 4;
constexpr std::size_t kCheckStride = 10;
// A split whose Gibbs energy lies this share below another's is the stabler one: the split a
// point stands for, from its phase's volume, holds some millionths of the engine's tolerance.
constexpr double kStablerSplit = 1e-6;
// Below this (over RT, per mole) two Gibbs energies of a split are its rounding apart.
constexpr double kGibbsRounding = 1e-13;
constexpr std::size_t kIsochorePointLimit = 1000;
constexpr double kIsochoreFloor = -80;  // degrees Celsius

TEST_P(ThScan, FindsOnlyStableSplitsAndNoIsochorAtThePointLimit)
{
    const ScanFluid f = GetParam();
    const PhaseDiagramPtr diagram = envelopeOf(f.alpha, f.beta, f.CO2);
    ASSERT_TRUE(diagram && diagram->liquidIsopleth() && diagram->vapourIsopleth());
    // The isochores run down to the diagram's lowest temperature, or to -80 degrees Celsius.
    double lowest = INFINITY;
    for (const auto& branch : {diagram->liquidIsopleth(), diagram->vapourIsopleth()})
        for (const IsoplethPointPtr& point : branch->points())
            if (point->isOrdinary())
                lowest = std::min(lowest, point->T());
    lowest = std::max(lowest, kIsochoreFloor);
    for (const auto& [branch, homog] : {std::pair{diagram->liquidIsopleth(), Homogenisation::toLiquid},
                                        std::pair{diagram->vapourIsopleth(), Homogenisation::toVapour}}) {
        double low = INFINITY, high = -INFINITY;
        for (const IsoplethPointPtr& point : branch->points())
            if (point->isOrdinary()) {
                low = std::min(low, point->T());
                high = std::max(high, point->T());
            }
        std::vector<double> ths;
        for (int k = 0; k < kThPerBranch; ++k)
            ths.push_back(low + (high - low) * (k + 0.5) / kThPerBranch);
        if (homog == Homogenisation::toLiquid)
            ths.insert(ths.end(), f.liquidThBeyondTheBranch.begin(), f.liquidThBeyondTheBranch.end());
        for (const double Th : ths) {
            SCOPED_TRACE(testing::Message() << (homog == Homogenisation::toLiquid ? "liquid" : "vapour") << " Th " << Th);
            CalculationInterface ci(FluidType::alphaBeta, EquationOfState::pengRobinson);
            const Outcome<Isochores> made =
                ci.calculateIsochors(diagram, nullptr, Temperature::fromCelsius(Th), std::nullopt, homog);
            ASSERT_TRUE(made) << test::refusalText(made);
            const IsochorPtr& biphasic = made->biphasic;
            EXPECT_LT(biphasic->points().size(), kIsochorePointLimit);
            const Feed feed = feedPresent(ci);
            const std::vector<const CBiphasicIsochorPoint*> points = twoPhasePointsOf(*biphasic);
            for (std::size_t k = 2; k < points.size(); ++k)
                EXPECT_EQ(points[k]->T() < points[k - 1]->T(), points[1]->T() < points[0]->T())
                    << "two-phase point " << k << " at " << points[k]->T() << " degrees";
            // The textbook flash is slow: the last points, where splits of higher Gibbs energy
            // lie near, and a few spread along the isochore.
            for (std::size_t k = 1; k < points.size(); ++k) {
                const CBiphasicIsochorPoint* point = points[k];
                if (std::fabs(point->T() - Th) < 0.01 || (k + kCheckedLastPoints < points.size() && k % kCheckStride != 0))
                    continue;
                SCOPED_TRACE(testing::Message() << "two-phase point at " << point->T() << " degrees, " << point->P() << " bar");
                const double T = point->T() + kKelvin, P = point->P() * 1e5;
                const std::vector<double> incipient = presentFractions(ci, point->otherz());
                EXPECT_TRUE(textbook::isStable(feed.species, T, P, incipient, kPlainSplit));
                const std::optional<textbook::Flash> split = splitOfPoint(feed, *point, *biphasic, incipient);
                const std::optional<textbook::Flash> flashed = textbook::flash(feed.species, T, P, feed.z);
                if (split && flashed) {
                    const double own = textbook::splitGibbsEnergy(feed.species, T, P, feed.z, *split);
                    EXPECT_GE(textbook::splitGibbsEnergy(feed.species, T, P, feed.z, *flashed) - own,
                              -kStablerSplit * std::fabs(own) - kGibbsRounding);
                }
            }
            if (homog == Homogenisation::toVapour && f.vapourRunsToTheLowestTemperature) {
                EXPECT_LE(biphasic->points().back()->T(), lowest);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AlphaBetaFluids, ThScan,
                         ::testing::Values(ScanFluid{0.9, 0.4, 0, true}, ScanFluid{0.30, 0.05, 0.10, false, {-64, -63}},
                                           ScanFluid{0.7, 0.1, 0, false}));

} // namespace
} // namespace quorvel

namespace quorvel {
namespace {

// Alpha 0.30, beta 0.05 with 10 % CO2, Th -64.5 and -64.0 degrees Celsius: where a third phase
// ends the two-phase isochore, the textbook flash from Wilson's K-values at its last point
// finds another split, some hundredths apart. The isochore's split is the stable one of the
// two: its Gibbs energy is not above the flash's, and each of its phases passes the textbook's
// tangent-plane test with every pure trial.
TEST(IsochorEndedByAThirdPhase, ItsLastTwoPhasePointIsTheStableSplitNotTheFlashsOther)
{
    const PhaseDiagramPtr diagram = envelopeOf(0.30, 0.05, 0.10);
    ASSERT_TRUE(diagram);
    for (const double Th : {-64.5, -64.0}) {
        SCOPED_TRACE(testing::Message() << "Th " << Th);
        CalculationInterface ci(FluidType::alphaBeta, EquationOfState::pengRobinson);
        const Outcome<Isochores> made =
            ci.calculateIsochors(diagram, nullptr, Temperature::fromCelsius(Th),
                                 std::nullopt, Homogenisation::toLiquid);
        ASSERT_TRUE(test::bothMade(made));
        IsochorPtr monophasic = made->monophasic, biphasic = made->biphasic;
        const std::vector<const CBiphasicIsochorPoint*> points = twoPhasePointsOf(*biphasic);
        ASSERT_GE(points.size(), 2u);
        const CBiphasicIsochorPoint& last = *points.back();
        const Feed feed = feedPresent(ci);
        const double T = last.T() + kKelvin, P = last.P() * 1e5;
        const std::vector<double> gas = presentFractions(ci, last.otherz());
        const std::optional<textbook::Flash> own = splitOfPoint(feed, last, *biphasic, gas);
        const std::optional<textbook::Flash> flashed = textbook::flash(feed.species, T, P, feed.z);
        ASSERT_TRUE(own && flashed);
        const double ownEnergy = textbook::splitGibbsEnergy(feed.species, T, P, feed.z, *own);
        EXPECT_GE(textbook::splitGibbsEnergy(feed.species, T, P, feed.z, *flashed) - ownEnergy,
                  -kStablerSplit * std::fabs(ownEnergy));
        EXPECT_TRUE(textbook::isStable(feed.species, T, P, own->x, kPlainSplit));
        EXPECT_TRUE(textbook::isStable(feed.species, T, P, own->y, kPlainSplit));
    }
}

} // namespace
} // namespace quorvel

namespace quorvel {
namespace {

// At -65.532 degrees Celsius and 57.26 bar, where the isochores of that fluid run through a
// split of two liquids, and at -65.90 and -66.0 degrees Celsius just below 57 bar, at the edge of
// the band, the flash answers the textbook's stable split, not one phase. There the feed lowers
// its Gibbs energy by splitting (the textbook's energy of the flash's split lies below the
// feed's) and each of the split's phases passes the textbook's tangent-plane test, although the
// textbook's own search for a stable split, which starts from the feed's trial phases, finds none.
TEST(FlashPastAThreePhaseBand, AnswersTheTextbooksSplitOfTwoLiquids)
{
    const PhaseDiagramPtr diagram = envelopeOf(0.30, 0.05, 0.10);
    ASSERT_TRUE(diagram);
    CalculationInterface ci(FluidType::alphaBeta, EquationOfState::pengRobinson);
    ci.setThermodynamicModel(diagram->thermoModel());
    const Feed feed = feedPresent(ci);
    const textbook::PengRobinsonMixture mixture(feed.species);
    struct State {
        double t;  // degrees Celsius
        double P;  // bar
    };
    for (const State s : {State{-65.532, 57.26}, State{-65.90, 56.60}, State{-66.0, 56.45}, State{-66.0, 56.60}}) {
        SCOPED_TRACE(testing::Message() << s.t << " degrees Celsius, " << s.P << " bar");
        const double T = s.t + kKelvin, P = s.P;
        // The textbook's tangent-plane test of the feed misses it too (its lowest tm is within its
        // margin): its Newton flash finds the split, both of whose phases pass the test.
        const std::optional<textbook::Flash> stable = textbook::flash(feed.species, T, P * 1e5, feed.z);
        ASSERT_TRUE(stable);
        ASSERT_TRUE(textbook::isStable(mixture, T, P * 1e5, stable->x) && textbook::isStable(mixture, T, P * 1e5, stable->y));
        ASSERT_LT(textbook::splitGibbsEnergy(mixture, T, P * 1e5, feed.z, *stable), 0);
        const Oil::FlashResult answer = ci.flash(Temperature::fromKelvin(T), Pressure::fromBar(P));
        ASSERT_TRUE(answer.twoPhases()) << flashNote(answer).value_or(QString()).toStdString();
        EXPECT_FALSE(answer->third_phase) << flashNote(answer).value_or(QString()).toStdString();
        // The flash's own split lowers the feed's Gibbs energy and its phases are stable.
        const std::vector<double> x = presentFractions(ci, answer->liquid_composition);
        const std::vector<double> y = presentFractions(ci, answer->vapour_composition);
        const textbook::Flash own{answer->molar_gas_fraction, x, y};
        EXPECT_LT(textbook::splitGibbsEnergy(mixture, T, P * 1e5, feed.z, own), 0);
        EXPECT_TRUE(textbook::isStable(mixture, T, P * 1e5, x) && textbook::isStable(mixture, T, P * 1e5, y));
        // The lighter liquid is the flash's vapour: the textbook's phases taken in the same order.
        double toY = 0, toX = 0;
        for (std::size_t i = 0; i < y.size(); ++i) {
            toY += std::fabs(y[i] - stable->y[i]);
            toX += std::fabs(y[i] - stable->x[i]);
        }
        const bool same = toY <= toX;
        EXPECT_NEAR(answer->molar_gas_fraction, same ? stable->beta : 1 - stable->beta, 1e-4);
        for (std::size_t i = 0; i < y.size(); ++i)
            EXPECT_NEAR(y[i], same ? stable->y[i] : stable->x[i], 1e-5) << feed.species[i].name;
    }
}

} // namespace
} // namespace quorvel
