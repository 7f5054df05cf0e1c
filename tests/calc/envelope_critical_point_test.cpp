// The critical point of a traced envelope against the textbook criticality conditions
// (Heidemann and Khalil, solved as Michelsen proposed) on an independent Peng-Robinson or SRK
// mixture. Where the fluid has a critical point, both branches end on it, within 0.01 K and
// 0.01 bar, whatever the mix: mostly one light component with a little decane, the fixtures'
// oils and condensates, alpha-beta fluids; and the straight line each branch is drawn on to
// it stays on the textbook branch. Where it has none, the branches stay open.
#include "calc/CPhaseDiagram.h"
#include "calc/CalculationInterface.h"

#include "support/EnvelopeChecks.h"
#include "support/LibraryFluids.h"
#include "support/LoadedFluid.h"
#include "support/PublishedCondensates.h"
#include "support/TestFluids.h"
#include "support/TextbookCriticalPoint.h"
#include "support/TextbookFlash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>

namespace quorvel {
namespace {

using namespace test;

constexpr double kKelvin = 273.15;
constexpr double kToleranceT = 0.01;  // K
constexpr double kToleranceP = 0.01;  // bar
// How far the straight line a branch is drawn on to its critical point may pass from it.
constexpr double kLineToleranceT = 0.05;  // K
constexpr double kLineToleranceP = 0.05;  // bar

// A traced envelope with the textbook mixture of its fluid's components present in the feed.
struct Traced {
    PhaseDiagramPtr diagram;
    Feed feed;
    EquationOfState eos = EquationOfState::pengRobinson;
    // Where a second liquid breaks the liquid branch, which goes on above the break.
    std::vector<ThreePhaseStretch> breaks;
    // Where a second liquid stops the liquid branch, with nothing above it.
    std::optional<EnvelopePlace> stop;
    // Where a second liquid first interrupts the liquid branch: the first break or the stop.
    std::optional<EnvelopePlace> firstInterruption() const
    {
        if (!breaks.empty() && (!stop || breaks.front().fromT < stop->T))
            return EnvelopePlace{breaks.front().fromT, breaks.front().fromP};
        return stop;
    }
    // The textbook mixture of the feed, in the envelope's equation.
    textbook::PengRobinsonMixture mixture() const { return textbookMixtureOf(feed, eos); }
};

struct Case {
    std::string name;
    std::function<Traced()> trace;
    bool hasCriticalPoint;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

}  // namespace

namespace test {
void PrintTo(const ComponentData& c, std::ostream* os) { *os << c.name; }
}  // namespace test

namespace {

}  // namespace

namespace textbook {
void PrintTo(const CriticalPoint& point, std::ostream* os)
{
    *os << point.T - 273.15 << " degrees Celsius, " << point.P / 1e5 << " bar";
}
}  // namespace textbook

namespace {

// The components present in the feed as the textbook mixture takes them.
Feed presentComponents(const std::vector<ComponentData>& components)
{
    std::vector<ComponentData> present;
    for (const ComponentData& c : components)
        if (c.mole > 0)
            present.push_back(c);
    return {textbookSpecies(present), moleFractions(present)};
}

Case componentCase(std::string name, std::vector<ComponentData> components, bool hasCriticalPoint = true,
                   EquationOfState eos = EquationOfState::pengRobinson)
{
    return {std::move(name),
            [components, eos] {
                CalculationInterface ci(FluidType::componentList, eos);
                const Envelope traced = traceEnvelope(ci, fluidRecord(code_number(FluidType::componentList), components));
                return Traced{traced.diagram, presentComponents(components), eos, traced.bubbleBreaks,
                              traced.liquidLiquidGasAt};
            },
            hasCriticalPoint};
}

Case lightWithDecane(const ComponentData& light, double decane, bool hasCriticalPoint = true)
{
    const std::string share = decane < 1 ? "half" : std::to_string(int(decane));
    return componentCase(std::string(light.name) + "_" + share + "_percent_nC10",
                         {withMole(light, 100 - decane), withMole(kC10, decane)}, hasCriticalPoint);
}

// A fluid as the editor makes it, its feed as the engine's phase model holds it.
Case recordCase(std::string name, const FluidRecord& record)
{
    return {std::move(name),
            [record] {
                CalculationInterface ci(FluidType::componentList, EquationOfState::pengRobinson);
                const Envelope traced = traceEnvelope(ci, record);
                return Traced{traced.diagram, feedPresent(ci), EquationOfState::pengRobinson, traced.bubbleBreaks,
                              traced.liquidLiquidGasAt};
            },
            true};
}

Case alphaBetaCase(std::string name, double alpha, double beta, double CO2)
{
    return {std::move(name),
            [=] {
                const FluidRecord record{{"name", "alpha-beta"}, {"fluidType", code_number(FluidType::alphaBeta)},
                                         {"alpha", alpha}, {"beta", beta}, {"CO2", CO2}, {"N2", 0.0}, {"H2S", 0.0}};
                CalculationInterface ci(FluidType::alphaBeta, EquationOfState::pengRobinson);
                const Envelope traced = traceEnvelope(ci, record);
                return Traced{traced.diagram, feedPresent(ci), EquationOfState::pengRobinson, traced.bubbleBreaks,
                              traced.liquidLiquidGasAt};
            },
            true};
}

std::vector<Case> cases()
{
    return {
        // Mostly one light component: ln K of that component hardly leaves 0.
        lightWithDecane(kCO2, 0.5),
        lightWithDecane(kCO2, 1),
        lightWithDecane(kCO2, 5),
        lightWithDecane(kC2, 1),
        lightWithDecane(kC2, 5),
        lightWithDecane(kC3, 1),
        lightWithDecane(kC3, 5),
        // Methane does not dissolve that much decane near its critical point: the dew branch
        // runs on into a liquid-liquid region and no bubble branch meets it.
        lightWithDecane(kC1, 1, false),
        lightWithDecane(kC1, 5, false),
        // Bubble points at ln K of a hundredth read a critical point 0.3 K and 0.5 bar off at 28 %.
        lightWithDecane(kC1, 10),
        lightWithDecane(kC1, 15),
        lightWithDecane(kC1, 20),
        lightWithDecane(kC1, 28),
        lightWithDecane(kC1, 29),
        lightWithDecane(kC1, 30),
        // Both branches end 23 K apart, the liquid one in a three-phase region.
        componentCase("C1_C2_nC10", {withMole(kC1, 78), withMole(kC2, 20), withMole(kC10, 2)}, false),
        // Branches that end 12 K from the critical point.
        componentCase("C1_C3_nC10", {withMole(kC1, 87), withMole(kC3, 5), withMole(kC10, 8)}),
        componentCase("C1_CO2_nC10", {withMole(kC1, 75), withMole(kCO2, 20), withMole(kC10, 5)}),
        // Their bubble curves meet a second liquid below -59 degrees Celsius and go on above it
        // to the critical point; no point is drawn where the feed splits in two liquids.
        componentCase("C1_C2_nC10_665_285_5", {withMole(kC1, 66.5), withMole(kC2, 28.5), withMole(kC10, 5)}),
        componentCase("C1_C2_nC10_63_27_10", {withMole(kC1, 63), withMole(kC2, 27), withMole(kC10, 10)}),
        componentCase("C1_C2_nC10_56_24_20", {withMole(kC1, 56), withMole(kC2, 24), withMole(kC10, 20)}),
        // The same in SRK: a second liquid below -59 degrees Celsius, and a thin band of it above
        // the bubble curve near 55 bar.
        componentCase("C1_C2_nC10_665_285_5_SRK", {withMole(kC1, 66.5), withMole(kC2, 28.5), withMole(kC10, 5)}, true,
                      EquationOfState::srk),
        componentCase("C1_C2_nC10_56_24_20_SRK", {withMole(kC1, 56), withMole(kC2, 24), withMole(kC10, 20)}, true,
                      EquationOfState::srk),
        componentCase("ternary", {withMole(kC1, 50), withMole(kC3, 30), withMole(kC6, 20)}),
        // Heavy components alone: the whole envelope lies below 20 bar.
        recordCase("C15_C18_C23_thirds", libraryFluid({{"C15", 100.0 / 3}, {"C18", 100.0 / 3}, {"C23", 100.0 / 3}})),
        // Nitrogen and methane: narrow envelopes whose liquid branch starts at the tracer's lowest
        // temperature.
        componentCase("N2_10_C1_90", {withMole(kN2, 10), withMole(kC1, 90)}),
        componentCase("N2_50_C1_50", {withMole(kN2, 50), withMole(kC1, 50)}),
        componentCase("N2_90_C1_10", {withMole(kN2, 90), withMole(kC1, 10)}),
        componentCase("N2_40_C1_60_SRK", {withMole(kN2, 40), withMole(kC1, 60)}, true, EquationOfState::srk),
        componentCase("methane_decane", binary()),
        componentCase("nine_component_condensate", nineComponentCondensate()),
        componentCase("yarborough_y8_condensate", yarboroughY8()),
        // Its liquid branch meets a second liquid 144 K below the critical point.
        recordCase("kenyon_behie_condensate", kenyonBehieCondensate()),
        componentCase("nine_component_oil", nineComponentOil()),
        componentCase("riazi_daubert_oil", riaziDaubertOil()),
        alphaBetaCase("alpha_beta_050_020", 0.5, 0.2, 0),
        alphaBetaCase("alpha_beta_070_010", 0.7, 0.1, 0),
        alphaBetaCase("alpha_beta_090_041", 0.9, 0.41, 0),
        // Its low start lies wholly where the stable state has three phases.
        alphaBetaCase("alpha_beta_050_040", 0.5, 0.4, 0),
        alphaBetaCase("alpha_beta_045_050_half_CO2", 0.45, 0.5, 0.5),
        // The liquid branch meets a second liquid 60 K below the critical point.
        alphaBetaCase("alpha_beta_030_005_CO2_10", 0.30, 0.05, 0.10),
    };
}

// The textbook critical points of the feed that an envelope can reach.
std::vector<textbook::CriticalPoint> reachableCriticalPoints(const Traced& traced)
{
    return test::reachableCriticalPoints(traced.mixture(), traced.feed);
}

// The points of a branch where the incipient phase is the feed: the critical point.
std::vector<std::size_t> closingPoints(const CIsopleth& branch)
{
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < branch.points().size(); ++i)
        if (branch.points()[i]->otherz() == branch.xref())
            found.push_back(i);
    return found;
}

// Number of leading ordinary points: the branch's first stretch.
std::size_t firstStretchSize(const CIsopleth& branch)
{
    std::size_t n = 0;
    while (n < branch.points().size() && branch.points()[n]->isOrdinary())
        ++n;
    return n;
}

class EnvelopeCriticalPoint : public ::testing::TestWithParam<Case> {};

// Each point of a branch is drawn once: no two neighbours within a thousandth of a kelvin and
// of a bar.
TEST_P(EnvelopeCriticalPoint, NoPointIsDrawnTwice)
{
    const Traced traced = GetParam().trace();
    ASSERT_TRUE(traced.diagram);
    for (const IsoplethPtr& branch : {traced.diagram->liquidIsopleth(), traced.diagram->vapourIsopleth()}) {
        if (!branch)
            continue;
        const auto& points = branch->points();
        for (std::size_t i = 1; i < points.size(); ++i)
            if (points[i - 1]->isOrdinary() && points[i]->isOrdinary()) {
                EXPECT_FALSE(std::fabs(points[i]->T() - points[i - 1]->T()) < 1e-3
                             && std::fabs(points[i]->P() - points[i - 1]->P()) < 1e-3)
                    << points[i]->T() << " degrees Celsius, " << points[i]->P() << " bar, point " << i;
            }
    }
}

TEST_P(EnvelopeCriticalPoint, BranchesMeetWhereTheTextbookPhasesBecomeIdentical)
{
    const Traced traced = GetParam().trace();
    ASSERT_TRUE(traced.diagram);
    const std::vector<textbook::CriticalPoint> reference = reachableCriticalPoints(traced);
    ASSERT_EQ(reference.size(), GetParam().hasCriticalPoint ? 1u : 0u) << ::testing::PrintToString(reference);
    const IsoplethPtr& liquid = traced.diagram->liquidIsopleth();
    const IsoplethPtr& vapour = traced.diagram->vapourIsopleth();

    if (!GetParam().hasCriticalPoint) {
        // No false point: neither branch closes.
        for (const IsoplethPtr& branch : {liquid, vapour}) {
            if (branch) {
                EXPECT_TRUE(closingPoints(*branch).empty());
            }
        }
        return;
    }
    ASSERT_TRUE(liquid && vapour);
    const textbook::CriticalPoint& critical = reference.front();
    for (const IsoplethPtr& branch : {liquid, vapour}) {
        // One closing point, the branch's last: it is drawn to it and through no other, and the
        // document puts its marker there.
        const std::vector<std::size_t> closing = closingPoints(*branch);
        ASSERT_EQ(closing.size(), 1u);
        EXPECT_EQ(closing.front() + 1, branch->points().size());
        const CIsoplethPoint& point = *branch->points()[closing.front()];
        EXPECT_NEAR(point.T() + kKelvin, critical.T, kToleranceT);
        EXPECT_NEAR(point.P(), critical.P / 1e5, kToleranceP);
    }
}

// A second liquid breaks the liquid branch where the ordinary bubble curve, followed up from the
// cold, meets it: the stretch below ends at the textbook's three-phase point, and each break of
// the trace is one of the branch, from the end of one stretch to the start of the next.
TEST_P(EnvelopeCriticalPoint, ASecondLiquidBreaksTheBranchAtTheTextbookThreePhasePoint)
{
    const Traced traced = GetParam().trace();
    ASSERT_TRUE(traced.diagram);
    if (!traced.diagram->liquidIsopleth()) {
        EXPECT_TRUE(traced.breaks.empty());
        return;
    }
    const std::vector<std::vector<const CIsoplethPoint*>> stretches = stretchesOf(*traced.diagram->liquidIsopleth());
    ASSERT_GE(stretches.size(), traced.breaks.size() + 1);
    for (const ThreePhaseStretch& told : traced.breaks) {
        const auto from = std::find_if(stretches.begin(), stretches.end(), [&](const auto& stretch) {
            return stretch.back()->T() == told.fromT.celsius() && stretch.back()->P() == told.fromP.bar();
        });
        ASSERT_TRUE(from != stretches.end() && std::next(from) != stretches.end());
        EXPECT_EQ(std::next(from)->front()->T(), told.toT.celsius());
        EXPECT_EQ(std::next(from)->front()->P(), told.toP.bar());
    }
    const std::optional<ThreePhasePoint> textbookPoint =
        textbookThreePhasePoint(traced.mixture(), traced.feed, 5, 40);
    const std::optional<EnvelopePlace> first = traced.firstInterruption();
    if (!textbookPoint) {
        EXPECT_TRUE(!first || first->T.celsius() > kHighestThreePhaseT);
        return;
    }
    ASSERT_TRUE(first) << "the textbook's three-phase point: " << textbookPoint->T - kKelvin << " degrees Celsius, "
                       << textbookPoint->P / 1e5 << " bar";
    // Within what a test at a thousandth of the pressure above the liquid tells.
    EXPECT_NEAR(first->T.kelvin(), textbookPoint->T, 0.2);
    EXPECT_NEAR(first->P.pascal(), textbookPoint->P, 0.2e5);
}

// Every point drawn on a branch, in each of its stretches, lies on the textbook's boundary of
// stability: the feed two-phase just below a bubble point and one phase just above it; a dew
// point as checkDewPointsOnTheTextbookBoundary has it. Points within 1 K of the critical point,
// where the textbook cannot tell the sides apart, are left out. A branch that starts low at a
// liquid which splits when compressed starts on the bubble curve all the same.
TEST_P(EnvelopeCriticalPoint, EveryDrawnPointLiesOnTheTextbookBoundary)
{
    const Traced traced = GetParam().trace();
    ASSERT_TRUE(traced.diagram);
    const textbook::PengRobinsonMixture mixture = traced.mixture();
    const std::vector<textbook::CriticalPoint> critical = reachableCriticalPoints(traced);
    const double Tc = critical.empty() ? std::numeric_limits<double>::infinity() : critical.front().T - kKelvin;
    constexpr double kAwayFromCritical = 1;        // K
    constexpr double kAwayFromCricondentherm = 2;  // K
    constexpr double kNextToAStop = 0.2;           // K
    if (const IsoplethPtr& liquid = traced.diagram->liquidIsopleth())
        for (const std::vector<const CIsoplethPoint*>& stretch : stretchesOf(*liquid))
            for (const CIsoplethPoint* point : stretch) {
                // Next to where a second liquid stops a stretch, the band above the bubble curve is
                // thinner than the textbook's sides tell: there the feed need only split below.
                const bool besideStop =
                    std::any_of(traced.breaks.begin(), traced.breaks.end(),
                                [&](const auto& b) { return std::fabs(point->T() - b.fromT.celsius()) <= kNextToAStop; })
                    || (traced.stop && std::fabs(point->T() - traced.stop->T.celsius()) <= kNextToAStop);
                if (besideStop) {
                    const double below = point->P() - std::max(point->P() * kSide, kPrintedRounding);
                    EXPECT_TRUE(twoPhaseBeside(mixture, traced.feed, *liquid, *point, below))
                        << "bubble point beside a second liquid at " << point->T() << " degrees Celsius";
                } else if (std::fabs(point->T() - Tc) >= kAwayFromCritical) {
                    EXPECT_TRUE(pointOnTheTextbookBoundary(mixture, traced.feed, *liquid, *point, true))
                        << "bubble point at " << point->T() << " degrees Celsius";
                }
            }
    if (const IsoplethPtr& vapour = traced.diagram->vapourIsopleth())
        for (const std::vector<const CIsoplethPoint*>& stretch : stretchesOf(*vapour))
            checkDewPointsOnTheTextbookBoundary(stretch, Tc, mixture, traced.feed, kAwayFromCricondentherm,
                                                kAwayFromCritical);
}

// The straight line a branch is drawn on from its point before the critical point to the
// critical point lies within 0.05 K and 0.05 bar of the textbook branch at its middle: a
// branch whose traced end is far from the critical point is drawn on the points solved between.
class LineToTheCriticalPoint : public ::testing::TestWithParam<Case> {};

TEST_P(LineToTheCriticalPoint, FollowsTheTextbookBranch)
{
    const Traced traced = GetParam().trace();
    ASSERT_TRUE(traced.diagram);
    const textbook::PengRobinsonMixture reference = traced.mixture();
    for (const bool bubble : {true, false}) {
        const CIsopleth& branch = bubble ? *traced.diagram->liquidIsopleth() : *traced.diagram->vapourIsopleth();
        const std::vector<std::size_t> closing = closingPoints(branch);
        ASSERT_EQ(closing.size(), 1u);
        ASSERT_GE(closing.front(), 1u);
        const CIsoplethPoint& before = *branch.points()[closing.front() - 1];
        const CIsoplethPoint& critical = *branch.points()[closing.front()];
        // Half way to the critical point, ln K of each component is about half that of the
        // point before: the start of the textbook solve, in the feed's components present.
        std::vector<double> incipient, incipientBefore;
        for (std::size_t i = 0; i < branch.xref().size(); ++i)
            if (const double z = branch.xref()[i]; z > 0) {
                incipient.push_back(z * std::sqrt(before.otherz()[i] / z));
                incipientBefore.push_back(before.otherz()[i]);
            }
        const double T = (before.T() + critical.T()) / 2 + kKelvin;
        const double lineP = (before.P() + critical.P()) / 2;
        // Where Newton's method at a fixed temperature falls to the trivial solution from one
        // start, it is tried from the point before's incipient phase, then the curve is followed
        // there from the point before.
        auto P = reference.saturationPressureByNewton(T, traced.feed.z, bubble, lineP * 1e5, incipient);
        if (!P)
            P = reference.saturationPressureByNewton(T, traced.feed.z, bubble, lineP * 1e5, incipientBefore);
        if (!P)
            P = reference.saturationPressureAlongCurve(T, traced.feed.z, bubble, before.T() + kKelvin,
                                                       before.P() * 1e5, incipientBefore);
        ASSERT_TRUE(P) << (bubble ? "bubble" : "dew") << " branch at " << T - kKelvin << " degrees Celsius";
        // The distance from the line, in units of the tolerances.
        const double alongT = (critical.T() - before.T()) / kLineToleranceT;
        const double alongP = (critical.P() - before.P()) / kLineToleranceP;
        const double offP = (*P / 1e5 - lineP) / kLineToleranceP;
        EXPECT_LE(std::fabs(offP * alongT) / std::hypot(alongT, alongP), 1)
            << (bubble ? "bubble" : "dew") << " branch, " << before.T() << " to " << critical.T()
            << " degrees Celsius: textbook " << *P / 1e5 << " bar, line " << lineP << " bar";
    }
}

std::vector<Case> casesWithACriticalPoint()
{
    std::vector<Case> with;
    for (const Case& c : cases())
        if (c.hasCriticalPoint)
            with.push_back(c);
    return with;
}

// A fluid of one component: both branches are its vapour-pressure curve, where the textbook
// liquid and vapour have equal fugacities, and end together at its critical point.
class VapourPressureCurve : public ::testing::TestWithParam<ComponentData> {};

TEST_P(VapourPressureCurve, IsBothBranchesUpToTheCriticalPoint)
{
    const std::vector<ComponentData> fluid{withMole(GetParam(), 100)};
    const PhaseDiagramPtr diagram = componentEnvelope(fluid);
    ASSERT_TRUE(diagram);
    const Feed feed = presentComponents(fluid);
    const textbook::PengRobinsonMixture reference(feed.species);
    const std::vector<textbook::CriticalPoint> critical = test::reachableCriticalPoints(reference, feed);
    ASSERT_EQ(critical.size(), 1u);
    for (const IsoplethPtr& branch : {diagram->liquidIsopleth(), diagram->vapourIsopleth()}) {
        ASSERT_TRUE(branch);
        const std::size_t size = firstStretchSize(*branch);
        ASSERT_GE(size, 20u);
        const CIsoplethPoint& end = *branch->points()[size - 1];
        EXPECT_NEAR(end.T() + kKelvin, critical.front().T, kToleranceT);
        EXPECT_NEAR(end.P(), critical.front().P / 1e5, kToleranceP);
        // Every fourth point, and each of the last few next to the critical point.
        for (std::size_t i = 0; i + 1 < size; ++i) {
            if (i % 4 != 0 && i + 6 < size)
                continue;
            const CIsoplethPoint& point = *branch->points()[i];
            // Bracketed from the point's pressure; the root is the textbook's own.
            const std::optional<double> P = reference.vapourPressure(point.T() + kKelvin, point.P() * 1e5);
            ASSERT_TRUE(P) << point.T() << " degrees Celsius";
            EXPECT_NEAR(point.P(), *P / 1e5, 1e-6 * *P / 1e5 + 1e-6) << point.T() << " degrees Celsius";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(OneComponent, VapourPressureCurve, ::testing::Values(kCO2, kC1, kC2, kC3),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Fluids, EnvelopeCriticalPoint, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(Fluids, LineToTheCriticalPoint, ::testing::ValuesIn(casesWithACriticalPoint()),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace quorvel
