// Fluids of mostly methane (or with much nitrogen) have a bubble curve next to their critical
// point, a few kelvin below it, down to their own low end. Their envelope draws it and the
// critical point, on the textbook criticality conditions, and a liquid Th on it homogenises at
// the textbook bubble pressure; the bubble branch of fluids whose liquid meets a second liquid
// below goes on above it, and a liquid Th there gets the textbook bubble pressure too.
#include "calc/CPhaseDiagram.h"
#include "calc/CalculationInterface.h"

#include "support/EnvelopeChecks.h"
#include "support/IsochoreCalls.h"
#include "support/LibraryFluids.h"
#include "support/LoadedFluid.h"
#include "support/PublishedCondensates.h"
#include "support/TextbookSaturation.h"
#include "support/TestFluids.h"
#include "support/TextbookCriticalPoint.h"
#include "support/TextbookFlash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quorvel {
namespace {

using namespace test;

constexpr double kKelvin = 273.15;
// The bubble pressure of a liquid Th is the textbook's to this (bar).
constexpr double kBubbleTolerance = 0.01;
// The critical point the branches close on is the textbook's to these.
constexpr double kCriticalT = 0.01;  // K
constexpr double kCriticalP = 0.01;  // bar

struct LightFluid {
    std::string name;
    std::vector<ComponentData> components;
    EquationOfState eos = EquationOfState::pengRobinson;
    InteractionCoefficients kij = InteractionCoefficients::own;
    // Liquid Th (degrees Celsius below the textbook critical temperature) checked.
    std::vector<double> belowTc = {2, 8, 20};
};

void PrintTo(const LightFluid& f, std::ostream* os) { *os << f.name; }

textbook::PengRobinsonMixture mixtureOf(const LightFluid& f, const Feed& feed)
{
    return textbookMixtureOf(feed, f.eos,
                             f.kij == InteractionCoefficients::none ? textbook::Interaction::none
                                                                    : textbook::Interaction::correlated);
}

// The stable textbook critical points of the feed, hottest first.
std::vector<textbook::CriticalPoint> stableCriticalPoints(const textbook::PengRobinsonMixture& mixture,
                                                          const Feed& feed)
{
    std::vector<textbook::CriticalPoint> stable = reachableCriticalPoints(mixture, feed);
    std::sort(stable.begin(), stable.end(), [](const auto& a, const auto& b) { return a.T > b.T; });
    return stable;
}

// Wilson's vapour at T (K) and P (Pa), normalised.
std::vector<double> wilsonVapour(const Feed& feed, double T, double P)
{
    std::vector<double> w(feed.z.size());
    double sum = 0;
    for (std::size_t i = 0; i < w.size(); ++i) {
        const textbook::Species& s = feed.species[i];
        w[i] = feed.z[i] * s.Pc / P * std::exp(5.373 * (1 + s.omega) * (1 - s.Tc / T));
        sum += w[i];
    }
    for (double& wi : w)
        wi /= sum;
    return w;
}

// Mass density (g/mol over m3/mol) of composition x on one root at T (K) and P (Pa).
double densityOf(const textbook::PengRobinsonMixture& mixture, const Feed& feed, double T, double P,
                 const std::vector<double>& x, textbook::Root root)
{
    const std::optional<double> v = mixture.molarVolume(T, P, x, root);
    return v ? molarWeightOf(feed.species, x) / *v : NAN;
}

// P (bar) is the textbook bubble point at T (K) to the tolerance: the textbook's equal-fugacity
// solve, started on P from the incipient phase given (else from Wilson's vapour), ends within
// the tolerance of P on an incipient phase less dense than the feed, and the feed is one phase
// above it. (Within a few hundredths of a bar of a bubble point next to a critical point the
// tangent-plane test alone cannot tell the feed's split from rounding.)
::testing::AssertionResult textbookBubblePoint(const textbook::PengRobinsonMixture& mixture, const Feed& feed,
                                               double T, double P, const std::vector<double>& start)
{
    const auto fail = [&] {
        return ::testing::AssertionFailure() << P << " bar at " << T - kKelvin << " degrees Celsius: ";
    };
    std::vector<double> incipient;
    std::optional<double> solved = mixture.saturationPressureByNewton(T, feed.z, true, P * 1e5, start, &incipient);
    if (!solved)
        solved = mixture.saturationPressureByNewton(T, feed.z, true, P * 1e5, wilsonVapour(feed, T, P * 1e5), &incipient);
    if (!solved)
        return fail() << "the textbook's solve from there does not converge";
    if (std::fabs(*solved / 1e5 - P) > kBubbleTolerance)
        return fail() << "the textbook's saturation point is at " << *solved / 1e5 << " bar";
    if (!(densityOf(mixture, feed, T, *solved, incipient, textbook::Root::vapour)
          < densityOf(mixture, feed, T, *solved, feed.z, textbook::Root::liquid)))
        return fail() << "the textbook's incipient phase there is the denser: a dew point";
    if (!textbook::isStable(mixture, T, (P + kBubbleTolerance) * 1e5, feed.z))
        return fail() << "the textbook feed splits above it";
    return ::testing::AssertionSuccess();
}

// The liquid Th at T (degrees Celsius) homogenises on the textbook bubble curve (the solve there
// started from the incipient phase of the isochore's homogenisation point).
void expectLiquidThOnTheTextbookBubbleCurve(CalculationInterface& ci, const PhaseDiagramPtr& diagram,
                                            const textbook::PengRobinsonMixture& mixture, const Feed& feed, double T)
{
    SCOPED_TRACE(testing::Message() << "liquid Th " << T << " degrees Celsius");
    const Outcome<Isochores> made =
        ci.calculateIsochors(diagram, nullptr, Temperature::fromCelsius(T), std::nullopt, Homogenisation::toLiquid);
    ASSERT_TRUE(made) << refusalText(made);
    const std::shared_ptr<CIsochor>& biphasic = made->biphasic;
    ASSERT_TRUE(biphasic && !biphasic->points().empty());
    const auto* th = dynamic_cast<const CBiphasicIsochorPoint*>(biphasic->points().front().get());
    ASSERT_TRUE(th);
    EXPECT_TRUE(textbookBubblePoint(mixture, feed, T + kKelvin, biphasic->Ph(), presentFractions(ci, th->otherz())));
}

class MethaneRichEnvelope : public ::testing::TestWithParam<LightFluid> {};

// The liquid branch closes on the textbook critical point, as the vapour branch does, and a
// liquid Th a few kelvin to twenty below it gets the textbook bubble pressure.
TEST_P(MethaneRichEnvelope, DrawsTheBubbleCurveAndCriticalPointAndHomogenisesLiquidOnIt)
{
    const LightFluid& f = GetParam();
    CalculationInterface ci(FluidType::componentList, f.eos);
    ci.setInteractionCoefficients(f.kij);
    const Envelope traced = traceEnvelope(ci, fluidRecord(code_number(FluidType::componentList), f.components));
    ASSERT_TRUE(traced.diagram);
    const Feed feed = normalisedFeed(ci);
    const textbook::PengRobinsonMixture mixture = mixtureOf(f, feed);
    const std::vector<textbook::CriticalPoint> critical = stableCriticalPoints(mixture, feed);
    ASSERT_FALSE(critical.empty());
    const IsoplethPtr& liquid = traced.diagram->liquidIsopleth();
    ASSERT_TRUE(liquid && traced.diagram->vapourIsopleth());
    for (const IsoplethPtr& branch : {liquid, traced.diagram->vapourIsopleth()}) {
        const CIsoplethPoint& last = *branch->points().back();
        ASSERT_EQ(last.otherz(), branch->xref()) << "the branch does not close on a critical point";
        EXPECT_NEAR(last.T() + kKelvin, critical.front().T, kCriticalT);
        EXPECT_NEAR(last.P(), critical.front().P / 1e5, kCriticalP);
    }
    for (const double below : f.belowTc)
        expectLiquidThOnTheTextbookBubbleCurve(ci, traced.diagram, mixture, feed,
                                               critical.front().T - kKelvin - below);
}

std::vector<LightFluid> lightFluids()
{
    return {
        {"C1_99_C2_1", {withMole(kC1, 99), withMole(kC2, 1)}},
        {"C1_98_CO2_2", {withMole(kC1, 98), withMole(kCO2, 2)}},
        {"C1_95_N2_5", {withMole(kC1, 95), withMole(kN2, 5)}},
        {"C1_97_C2_2_C3_1", {withMole(kC1, 97), withMole(kC2, 2), withMole(kC3, 1)}},
        {"C1_995_nC4_05", {withMole(kC1, 99.5), withMole(knC4, 0.5)}},
        {"N2_30_C1_60_C2_5_nC4_5", {withMole(kN2, 30), withMole(kC1, 60), withMole(kC2, 5), withMole(knC4, 5)}},
        {"C1_95_nC10_5_no_kij", {withMole(kC1, 95), withMole(kC10, 5)}, EquationOfState::pengRobinson,
         InteractionCoefficients::none},
        {"C1_99_C2_1_SRK", {withMole(kC1, 99), withMole(kC2, 1)}, EquationOfState::srk},
        {"C1_95_N2_5_SRK", {withMole(kC1, 95), withMole(kN2, 5)}, EquationOfState::srk},
        // Its liquid meets a second liquid at -65 degrees Celsius; the bubble curve goes on
        // above the band to the critical point.
        {"C1_63_C2_27_nC10_10", {withMole(kC1, 63), withMole(kC2, 27), withMole(kC10, 10)},
         EquationOfState::pengRobinson, InteractionCoefficients::own, {5, 40, 85, 145}},
    };
}

INSTANTIATE_TEST_SUITE_P(Fluids, MethaneRichEnvelope, ::testing::ValuesIn(lightFluids()),
                         [](const ::testing::TestParamInfo<LightFluid>& info) { return info.param.name; });

// The bubble curve of the Kenyon-Behie condensate in SRK runs down past -49 degrees Celsius: a
// liquid Th of -60 and -70 is on it.
TEST(KenyonBehieCondensateSrk, LiquidThBelowMinusFiftyIsOnTheTextbookBubbleCurve)
{
    CalculationInterface ci(FluidType::componentList, EquationOfState::srk);
    const Envelope traced = traceEnvelope(ci, kenyonBehieCondensate());
    ASSERT_TRUE(traced.diagram && traced.diagram->liquidIsopleth());
    const Feed feed = normalisedFeed(ci);
    const textbook::PengRobinsonMixture mixture = textbookMixtureOf(feed, EquationOfState::srk);
    for (const double T : {-60.0, -70.0})
        expectLiquidThOnTheTextbookBubbleCurve(ci, traced.diagram, mixture, feed, T);
}


// The volumetric vapour fraction (percent) of the textbook's split of the feed at T (K) and P
// (Pa) reached by its Newton flash from the vapour y (the phase nearer y its vapour), with the molar volume its phases fill
// together (m3/mol): none unless the split is stable, both phases passing the tangent-plane test
// (next to the critical point the flash from Wilson's K-values does not get there).
std::optional<std::pair<double, double>> textbookFvAndVolume(const textbook::PengRobinsonMixture& mixture,
                                                             const Feed& feed, double T, double P,
                                                             const std::vector<double>& y)
{
    std::vector<double> K(y.size());
    for (std::size_t i = 0; i < y.size(); ++i)
        K[i] = y[i] / feed.z[i];
    std::optional<textbook::Flash> split = textbook::flashFrom(mixture, T, P, feed.z, K, 0.5);
    if (!split || !textbook::isStable(mixture, T, P, split->x, 1e-7) || !textbook::isStable(mixture, T, P, split->y, 1e-7))
        return std::nullopt;
    // Next to the critical point Newton's steps may end on the split with its phases' names
    // swapped: the vapour is the phase nearer y.
    const auto distanceTo = [&](const std::vector<double>& w) {
        double d = 0;
        for (std::size_t i = 0; i < w.size(); ++i)
            d += std::fabs(w[i] - y[i]);
        return d;
    };
    if (distanceTo(split->x) < distanceTo(split->y)) {
        std::swap(split->x, split->y);
        split->beta = 1 - split->beta;
    }
    const auto vL = mixture.molarVolume(T, P, split->x, textbook::Root::liquid);
    const auto vV = mixture.molarVolume(T, P, split->y, textbook::Root::vapour);
    if (!vL || !vV)
        return std::nullopt;
    const double vapour = split->beta * *vV, liquid = (1 - split->beta) * *vL;
    return std::pair{100 * vapour / (vapour + liquid), vapour + liquid};
}

// Methane with a tenth of decane and no interaction coefficients: a liquid inclusion homogenising
// a few tenths of a kelvin below the critical point runs down in two phases, half its volume
// vapour within a kelvin, each point the textbook's stable split filling the inclusion's volume.
TEST(MethaneDecaneNextToItsCriticalPoint, ALiquidThRunsDownThroughTheTextbooksSplits)
{
    CalculationInterface ci(FluidType::componentList, EquationOfState::pengRobinson);
    ci.setInteractionCoefficients(InteractionCoefficients::none);
    const Envelope traced =
        traceEnvelope(ci, fluidRecord(code_number(FluidType::componentList), {withMole(kC1, 90), withMole(kC10, 10)}));
    ASSERT_TRUE(traced.diagram);
    const Feed feed = normalisedFeed(ci);
    const textbook::PengRobinsonMixture mixture =
        textbookMixtureOf(feed, EquationOfState::pengRobinson, textbook::Interaction::none);
    const std::vector<textbook::CriticalPoint> critical = stableCriticalPoints(mixture, feed);
    ASSERT_FALSE(critical.empty());
    for (const double below : {0.3, 0.1}) {
        const double Th = critical.front().T - kKelvin - below;
        SCOPED_TRACE(testing::Message() << "liquid Th " << Th << " degrees Celsius");
        const Outcome<Isochores> made = ci.calculateIsochors(traced.diagram, nullptr, Temperature::fromCelsius(Th),
                                                             std::nullopt, Homogenisation::toLiquid);
        ASSERT_TRUE(made) << refusalText(made);
        const CIsochor& biphasic = *made->biphasic;
        std::size_t withinAKelvin = 0;
        for (std::size_t k = 1; k < biphasic.points().size() && biphasic.points()[k]->T() > Th - 1; ++k) {
            const auto& point = static_cast<const CBiphasicIsochorPoint&>(*biphasic.points()[k]);
            SCOPED_TRACE(testing::Message() << point.T() << " degrees Celsius, " << point.P() << " bar");
            const auto textbookState = textbookFvAndVolume(mixture, feed, point.T() + kKelvin, point.P() * 1e5,
                                                           presentFractions(ci, point.otherz()));
            ASSERT_TRUE(textbookState) << "the textbook has no stable split there";
            EXPECT_NEAR(point.Fv(), textbookState->first, 0.05);
            EXPECT_NEAR(textbookState->second, biphasic.bulkVolume(), 1e-5 * biphasic.bulkVolume());
            EXPECT_GT(point.Fv(), 40);
            ++withinAKelvin;
        }
        EXPECT_GE(withinAKelvin, 3u) << "the isochore has " << biphasic.points().size() << " points";
    }
}

}  // namespace
}  // namespace quorvel
