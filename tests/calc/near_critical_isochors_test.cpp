// Isochores of inclusions homogenising next to the critical point of alpha-beta fluids, or
// just above the end of a liquid branch: the two-phase part runs down from Th, the one-phase
// part rises from it, and a trapping line above Th reads the textbook Peng-Robinson pressure
// at the homogenised molar volume.
#include "support/engine_access.h"
#include "calc/CIsochor.h"
#include "calc/CPhaseDiagram.h"
#include "calc/CalculationInterface.h"
#include "calc/IsochoreTracer.h"
#include "thermo/Oil1.h"

#include "support/LoadedFluid.h"
#include "support/TextbookFlash.h"
#include "support/TextbookPengRobinson.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <tuple>
#include <utility>

namespace quorvel {
namespace {

using test::Feed;
using test::feedPresent;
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
        ci.calculateImmiscibilityLoop(alphaBetaRecord(alpha, beta, CO2), &diagram);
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
    IsochorPtr monophasic, biphasic;
    ASSERT_EQ(ci.calculateIsochors(diagram, nullptr, c.Th, 0, c.homog, &monophasic, &biphasic),
              isochor_result::both_made);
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
    EXPECT_NEAR(monophasic->calculateTrappingPressure(Ttrap + kKelvin), Ptextbook, 1e-7 * Ptextbook);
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
    IsochorPtr monophasic, biphasic;
    ASSERT_EQ(ci.calculateIsochors(diagram, nullptr, Th, 0, Homogenisation::toLiquid, &monophasic, &biphasic),
              isochor_result::both_made);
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

// The values an independent Peng-Robinson solver gives for alpha 0.5, beta 0.2 homogenising
// to liquid at 100 degrees Celsius.
TEST(NearCriticalIsochorValues, MatchThePublishedIndependentSolution)
{
    const PhaseDiagramPtr diagram = envelopeOf(0.5, 0.2);
    ASSERT_TRUE(diagram);
    CalculationInterface ci(FluidType::alphaBeta, EquationOfState::pengRobinson);
    IsochorPtr monophasic, biphasic;
    ASSERT_EQ(ci.calculateIsochors(diagram, nullptr, 100, 0, Homogenisation::toLiquid, &monophasic, &biphasic),
              isochor_result::both_made);
    EXPECT_NEAR(biphasic->Ph(), 202.1206, 1e-4);
    EXPECT_NEAR(monophasic->bulkVolume() * 1e6, 105.915, 1e-3);
    EXPECT_NEAR(monophasic->calculateTrappingPressure(150 + kKelvin), 300.640, 1e-3);
    EXPECT_NEAR(monophasic->calculateTrappingPressure(200 + kKelvin), 396.685, 1e-3);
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
    PhaseDiagramPtr diagram;
    envelope.calculateImmiscibilityLoop(record, &diagram);
    ASSERT_TRUE(diagram);

    CalculationInterface fv(FluidType::alphaBeta, EquationOfState::pengRobinson);
    auto& model = dynamic_cast<Oil1&>(*engineOf(fv));
    model.setInclusionType(Homogenisation::toVapour);
    double Fv = 0, dewPressure = 0, P = 0;
    ASSERT_EQ(model.calculateFv(0.7, 0.1, 0, 0, 0, Th + kKelvin, 20 + kKelvin, Fv, dewPressure, P),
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
        IsochorPtr monophasic, biphasic;
        std::vector<std::string> notes;
        ASSERT_EQ(ci.calculateIsochors(diagram, c.inclusion, Th, 0, Homogenisation::toVapour, &monophasic, &biphasic,
                                       &notes),
                  isochor_result::both_made);
        EXPECT_NEAR(biphasic->Ph(), c.expectedPh, c.inclusion ? 1e-6 * c.expectedPh : 0.005) << c.which;
        ASSERT_EQ(notes.size(), 1u) << c.which;
        const QString said = QString::fromStdString(notes.front());
        EXPECT_TRUE(said.contains(QStringLiteral("starts on the %1 dew point").arg(QLatin1String(c.which))))
            << said.toStdString();
        EXPECT_EQ(said.contains(QStringLiteral("vapour fraction of the inclusion")), c.inclusion != nullptr);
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
    IsochoreTracer tracer(ci, *diagram, 100, 0, Homogenisation::toLiquid);
    double T = 0, P = 0;
    ASSERT_EQ(tracer.firstIsochor2Point(&T, &P), isochor_result::started);
    tracer.firstIsochor1Point(&T, &P);
    const double Th = T, Ph = P;
    engineOf(ci)->setIsochoreReversed(true);
    EXPECT_EQ(tracer.nextIsochor1Point(&T, &P), step_code::failed);
    EXPECT_EQ(T, Th);
    EXPECT_EQ(P, Ph);

    // Upwards it is one phase: the walk goes on from where it stood, one ordinary step above
    // Th, at the homogeneous fluid's pressure there.
    engineOf(ci)->setIsochoreReversed(false);
    EXPECT_EQ(tracer.nextIsochor1Point(&T, &P), step_code::new_point);
    EXPECT_NEAR(T, Th + 20, 1e-9);
    const Textbook reference = textbookOf(ci);
    const double Ptextbook = reference.mixture.pressure(T + kKelvin, tracer.bulkVolume(), reference.z) / 1e5;
    EXPECT_NEAR(P, Ptextbook, 1e-7 * Ptextbook);
}

// The liquid branch of alpha 0.35, beta 0.20 with 10 % CO2 ends at about -64.6 degrees Celsius.
// An inclusion homogenising to liquid 1.55 K above that end, within the band where the
// isochore starts from the branch's last point, asks the predictor for a first step that
// would empty a phase: the predictor turns (its "reversed" flag is up), yet the two-phase
// isochore goes down from its first point all the same. The one-phase isochore leaves it
// upwards, one phase at the inclusion's molar volume, where it used to step down into the
// two phases and end at Th.
TEST(IsochorAboveTheEndOfALiquidBranch, TurnedAtItsFirstStepRunsDownInTwoPhasesAndUpInOne)
{
    const PhaseDiagramPtr diagram = envelopeOf(0.35, 0.20, 0.10);
    ASSERT_TRUE(diagram && diagram->liquidIsopleth());
    double branchEnd = -INFINITY;
    for (const IsoplethPointPtr& point : diagram->liquidIsopleth()->points())
        if (point->isOrdinary())
            branchEnd = std::max(branchEnd, point->T());
    const double Th = branchEnd + 1.55;
    CalculationInterface ci(FluidType::alphaBeta, EquationOfState::pengRobinson);
    IsochorPtr monophasic, biphasic;
    ASSERT_EQ(ci.calculateIsochors(diagram, nullptr, Th, 0, Homogenisation::toLiquid, &monophasic, &biphasic),
              isochor_result::both_made);
    EXPECT_TRUE(ci.isochoreReversed());

    const Feed feed = feedPresent(ci);
    const double v = biphasic->bulkVolume();

    // Two phases below the first point, filling the inclusion's molar volume as the textbook
    // flash splits the fluid there.
    const auto& twoPhase = biphasic->points();
    ASSERT_GE(twoPhase.size(), 3u);
    for (std::size_t k = 1; k < twoPhase.size(); ++k) {
        const auto* point = dynamic_cast<const CBiphasicIsochorPoint*>(twoPhase[k].get());
        ASSERT_NE(point, nullptr);
        const double T = point->T() + kKelvin, P = point->P() * 1e5;
        SCOPED_TRACE(testing::Message() << "two-phase point " << k << " at " << point->T() << " degrees, "
                                        << point->P() << " bar");
        EXPECT_LT(point->T(), twoPhase[0]->T());
        EXPECT_FALSE(textbook::isStable(feed.species, T, P, feed.z));
        const std::optional<TextbookSplit> split = textbookSplit(feed, T, P);
        ASSERT_TRUE(split);
        EXPECT_NEAR(split->volume, v, 1e-5 * v);
        EXPECT_NEAR(point->Fv(), split->Fv, 0.01);
    }

    // One phase above Th, 20 K apart, at the textbook pressure of the inclusion's molar volume.
    const textbook::PengRobinsonMixture mixture(feed.species);
    const auto& onePhase = monophasic->points();
    ASSERT_GE(onePhase.size(), 3u);
    EXPECT_NEAR(onePhase.front()->T(), Th, 1e-9);
    for (std::size_t k = 0; k < onePhase.size(); ++k) {
        const double T = onePhase[k]->T() + kKelvin;
        const double Ptextbook = mixture.pressure(T, v, feed.z);
        SCOPED_TRACE(testing::Message() << "one-phase point " << k << " at " << onePhase[k]->T() << " degrees");
        if (k > 0) {
            EXPECT_NEAR(onePhase[k]->T() - onePhase[k - 1]->T(), 20, 1e-9);
        }
        EXPECT_NEAR(onePhase[k]->P(), Ptextbook / 1e5, 1e-6 * Ptextbook / 1e5);
        if (k > 0) {  // Th itself lies on the bubble curve
            EXPECT_TRUE(textbook::isStable(feed.species, T, Ptextbook, feed.z));
        }
    }
}

} // namespace
} // namespace quorvel
