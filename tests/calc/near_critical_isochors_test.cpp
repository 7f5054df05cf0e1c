// Isochores of inclusions homogenising next to the critical point of alpha-beta fluids: the
// two-phase part runs down from Th, the one-phase part rises from it, and a trapping line
// above Th reads the textbook Peng-Robinson pressure at the homogenised molar volume.
#include "support/engine_access.h"
#include "calc/CIsochor.h"
#include "calc/CPhaseDiagram.h"
#include "calc/CalculationInterface.h"
#include "calc/IsochoreTracer.h"
#include "thermo/Oil1.h"

#include "support/TextbookFlash.h"
#include "support/TextbookPengRobinson.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <utility>

namespace quorvel {
namespace {

constexpr double kKelvin = 273.15;

FluidRecord alphaBetaRecord(double alpha, double beta)
{
    return FluidRecord{{"name", QString::asprintf("AB %.1f %.1f", alpha, beta)},
                       {"fluidType", code_number(FluidType::alphaBeta)},
                       {"alpha", alpha},
                       {"beta", beta},
                       {"CO2", 0.0},
                       {"N2", 0.0},
                       {"H2S", 0.0}};
}

// The envelope of each fluid, traced once for the whole program.
PhaseDiagramPtr envelopeOf(double alpha, double beta)
{
    static std::map<std::pair<double, double>, PhaseDiagramPtr> traced;
    PhaseDiagramPtr& diagram = traced[{alpha, beta}];
    if (!diagram) {
        CalculationInterface ci(FluidType::alphaBeta, EquationOfState::pengRobinson);
        ci.calculateImmiscibilityLoop(alphaBetaRecord(alpha, beta), &diagram);
    }
    return diagram;
}

// The loaded fluid's components and feed as the textbook mixture takes them.
struct Textbook {
    textbook::PengRobinsonMixture mixture;
    std::vector<double> z;
};

std::vector<textbook::Species> speciesOf(const CalculationInterface& ci)
{
    const ClaCubic0& model = *ci.liquidModel();
    std::vector<textbook::Species> species;
    for (int i = 0; i < ci.getNumberOfComponents(); ++i)
        species.push_back({model.componentName()[i], model.criticalTemperature()[i], model.criticalPressure()[i],
                           model.acentricFactor()[i], model.molarWeight()[i], model.criticalVolume()[i]});
    return species;
}

Textbook textbookOf(const CalculationInterface& ci)
{
    std::vector<double> z;
    for (int i = 0; i < ci.getNumberOfComponents(); ++i)
        z.push_back(ci.getIsoplethComposition(i));
    return {textbook::PengRobinsonMixture(speciesOf(ci)), std::move(z)};
}

// The molar volume (m3/mol) of composition x at T (K) and P (Pa) on the given root of the
// textbook equation: the smallest or largest volume above the co-volume where its pressure is
// P, bracketed on a logarithmic grid and bisected.
std::optional<double> textbookMolarVolume(const textbook::PengRobinsonMixture& mixture,
                                          const std::vector<textbook::Species>& species, double T, double P,
                                          const std::vector<double>& x, textbook::Root root)
{
    double coVolume = 0;  // Peng and Robinson's b = 0.07780 R Tc / Pc, mixed linearly
    for (std::size_t i = 0; i < species.size(); ++i)
        coVolume += x[i] * 0.07780 * textbook::R * species[i].Tc / species[i].Pc;
    const auto excess = [&](double v) { return mixture.pressure(T, v, x) - P; };
    std::optional<std::pair<double, double>> bracket;
    constexpr int kGrid = 4000;
    const double vLow = coVolume * (1 + 1e-9), vHigh = 1e-1;  // m3/mol: up to beyond any gas here
    for (int k = 0; k < kGrid; ++k) {
        const double v0 = vLow * std::pow(vHigh / vLow, double(k) / kGrid);
        const double v1 = vLow * std::pow(vHigh / vLow, double(k + 1) / kGrid);
        const double p0 = excess(v0), p1 = excess(v1);
        if (!std::isfinite(p0) || !std::isfinite(p1) || (p0 > 0) == (p1 > 0))
            continue;
        bracket = std::pair{v0, v1};
        if (root == textbook::Root::liquid)
            break;
    }
    if (!bracket)
        return std::nullopt;
    auto [a, b] = *bracket;
    for (int i = 0; i < 200; ++i) {
        const double m = 0.5 * (a + b);
        ((excess(a) > 0) == (excess(m) > 0) ? a : b) = m;
    }
    return 0.5 * (a + b);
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

    const std::vector<textbook::Species> species = speciesOf(ci);
    const Textbook reference = textbookOf(ci);
    const double v = biphasic->bulkVolume();
    // The textbook flash takes the components present in the feed (the fluid has no gases).
    std::vector<textbook::Species> present;
    std::vector<double> z;
    for (std::size_t i = 0; i < species.size(); ++i)
        if (reference.z[i] > 0) {
            present.push_back(species[i]);
            z.push_back(reference.z[i]);
        }
    const textbook::PengRobinsonMixture mixture(present);
    for (std::size_t k = 1; k < std::min<std::size_t>(points.size(), 6); ++k) {
        const double T = points[k]->T() + kKelvin, P = points[k]->P() * 1e5;
        SCOPED_TRACE(testing::Message() << "point " << k << " at " << points[k]->T() << " degrees, "
                                        << points[k]->P() << " bar");
        EXPECT_LT(points[k]->T(), points[k - 1]->T());
        EXPECT_GT(points[k]->Fv(), points[k - 1]->Fv());
        const std::optional<textbook::Flash> split = textbook::flash(present, T, P, z);
        ASSERT_TRUE(split);
        const auto vL = textbookMolarVolume(mixture, present, T, P, split->x, textbook::Root::liquid);
        const auto vV = textbookMolarVolume(mixture, present, T, P, split->y, textbook::Root::vapour);
        ASSERT_TRUE(vL && vV);
        const double vapourVolume = split->beta * *vV, liquidVolume = (1 - split->beta) * *vL;
        EXPECT_NEAR(vapourVolume + liquidVolume, v, 1e-5 * v);
        EXPECT_NEAR(points[k]->Fv(), 100 * vapourVolume / (vapourVolume + liquidVolume), 0.01);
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

} // namespace
} // namespace quorvel
