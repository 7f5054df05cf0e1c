// Two published gas condensates, Yarborough's synthetic "Y8" (methane to n-decane) and the third
// SPE comparative solution project's reservoir fluid (with a heptanes-plus fraction, entered as a
// user enters it), held to what a retrograde gas condensate shows: a dew branch from the lower dew
// points at hundredths of a bar round the cricondentherm and down the retrograde upper dew points
// to the critical point, each point on the textbook's boundary of stability; and at a reservoir
// temperature between the critical point and the cricondentherm a saturation that is the upper dew
// point, with the lower one named beside it, and no bubble point.
#include "calc/CPhaseDiagram.h"
#include "calc/CalculationInterface.h"

#include "support/EnvelopeChecks.h"
#include "support/LibraryFluids.h"
#include "support/PublishedCondensates.h"
#include "support/SaturationChecks.h"
#include "support/TestFluids.h"
#include "support/TextbookCriticalPoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace quorvel {
namespace {

using namespace test;

constexpr double kKelvin = kCelsiusZero;
// The critical point to 0.01 K and 0.01 bar.
constexpr double kToleranceT = 0.01;  // K
constexpr double kToleranceP = 0.01;  // bar
// Next to the cricondentherm both sides of the dew curve are one phase, and next to the
// critical point the textbook's test cannot tell the sides apart at 1e-3 of the pressure.
constexpr double kAwayFromCricondentherm = 2;  // K
constexpr double kAwayFromCritical = 1;        // K

FluidRecord yarborough() { return fluidRecord(code_number(FluidType::componentList), yarboroughY8()); }

struct Condensate
{
    const char* name;
    FluidRecord (*record)();
    double lowerDewPointsFrom;    // degrees Celsius: the dew branch starts at or below it
    double criticalBelow;         // degrees Celsius
    double cricondenthermAbove;   // degrees Celsius
    int upperDewPointsChecked;    // at least, away from the critical point and the cricondentherm
};

void PrintTo(const Condensate& c, std::ostream* os) { *os << c.name; }

const Condensate kYarborough{"Yarborough Y8", yarborough, 0, 0, 100, 10};
const Condensate kKenyonBehie{"Kenyon-Behie", kenyonBehieCondensate, 10, kKenyonBehieReservoirT,
                              kKenyonBehieReservoirT, 5};

class CondensateEnvelope : public ::testing::TestWithParam<Condensate>
{
protected:
    void SetUp() override
    {
        traced = traceEnvelope(ci, GetParam().record());
        diagram = traced.diagram;
        feed = normalisedFeed(ci);
        critical = reachableCriticalPoints(mixture(), feed);
    }
    textbook::PengRobinsonMixture mixture() const { return textbookMixtureOf(feed, EquationOfState::pengRobinson); }

    CalculationInterface ci{FluidType::componentList, EquationOfState::pengRobinson};
    PhaseDiagramPtr diagram;
    Envelope traced;
    Feed feed;
    std::vector<textbook::CriticalPoint> critical;  // the textbook's the envelope can reach
};

TEST_P(CondensateEnvelope, DewBranchIsWholeFromTheLowerDewPointsToTheCriticalPoint)
{
    const Condensate& c = GetParam();
    ASSERT_TRUE(diagram && diagram->vapourIsopleth() && diagram->liquidIsopleth());
    ASSERT_EQ(critical.size(), 1u);
    const double Tc = critical.front().T - kKelvin;
    const std::vector<const CIsoplethPoint*> dew = firstStretch(*diagram->vapourIsopleth());
    ASSERT_GE(dew.size(), 20u);
    // From the lower dew points at hundredths of a bar to the critical point.
    EXPECT_LE(dew.front()->T(), c.lowerDewPointsFrom);
    EXPECT_LT(dew.front()->P(), 0.1);
    EXPECT_NEAR(dew.back()->T(), Tc, kToleranceT);
    EXPECT_NEAR(dew.back()->P(), critical.front().P / 1e5, kToleranceP);
    const auto cricondentherm =
        std::max_element(dew.begin(), dew.end(), [](auto a, auto b) { return a->T() < b->T(); });
    // Retrograde: the upper dew points run from the cricondentherm down to the critical point.
    EXPECT_LT(Tc, c.criticalBelow);
    EXPECT_GT((*cricondentherm)->T(), c.cricondenthermAbove);
    const DewPointsChecked checked =
        checkDewPointsOnTheTextbookBoundary(dew, Tc, mixture(), feed, kAwayFromCricondentherm, kAwayFromCritical);
    EXPECT_GE(checked.upper, c.upperDewPointsChecked);
    EXPECT_GE(checked.lower, 10);
}

INSTANTIATE_TEST_SUITE_P(Published, CondensateEnvelope, ::testing::Values(kYarborough, kKenyonBehie));

struct Reservoir
{
    Condensate fluid;
    double T;                          // degrees Celsius, between the critical point and the cricondentherm
    std::optional<double> lowerDewBelow;  // bar; none: below half the upper dew pressure
    std::optional<double> publishedDew;   // bar, measured at T
};

void PrintTo(const Reservoir& r, std::ostream* os) { *os << r.fluid.name << " at " << r.T << " degrees Celsius"; }

class CondensateReservoir : public ::testing::TestWithParam<Reservoir>
{
protected:
    void SetUp() override
    {
        traced = traceEnvelope(ci, GetParam().fluid.record());
        feed = normalisedFeed(ci);
    }
    textbook::PengRobinsonMixture mixture() const { return textbookMixtureOf(feed, EquationOfState::pengRobinson); }

    CalculationInterface ci{FluidType::componentList, EquationOfState::pengRobinson};
    Envelope traced;
    Feed feed;
};

TEST_P(CondensateReservoir, SaturationIsTheUpperDewPointAndNamesTheLowerOne)
{
    const Reservoir& r = GetParam();
    const double T = r.T + kKelvin;
    const Outcome<SaturationPressure> found = ci.saturationPressure(Temperature::fromCelsius(r.T), SaturationKind::dewPoint);
    ASSERT_TRUE(found.ok()) << found.refusal().sentence.toStdString();
    const SaturationPressure& dew = found.value();
    EXPECT_TRUE(onTheTextbookBoundary(mixture(), feed, T, dew.pressure.bar(), true)) << "upper";
    // The equation of state with one pseudo-component for the heptanes-plus comes within 1 % of
    // a measured dew point.
    if (r.publishedDew) {
        EXPECT_NEAR(dew.pressure.bar(), *r.publishedDew, 0.01 * *r.publishedDew);
    }
    const std::string note = dew.note.toStdString();
    const std::vector<double> named = pressuresIn(note);
    ASSERT_EQ(named.size(), 2u) << note;
    EXPECT_NEAR(named[0], dew.pressure.bar(), kPrintedRounding) << note;
    EXPECT_NE(note.find("upper"), std::string::npos) << note;
    EXPECT_NE(note.find("lower"), std::string::npos) << note;
    EXPECT_LT(named[1], r.lowerDewBelow.value_or(dew.pressure.bar() / 2)) << note;
    EXPECT_TRUE(onTheTextbookBoundary(mixture(), feed, T, named[1], false)) << "lower, " << note;

    // Above the critical temperature no dew point is given as a bubble point: the refusal
    // names the upper dew point instead.
    const Outcome<SaturationPressure> bubble = ci.saturationPressure(Temperature::fromCelsius(r.T), SaturationKind::bubblePoint);
    ASSERT_FALSE(bubble.ok()) << bubble->pressure.bar() << " bar";
    const std::string whyNone = bubble.refusal().sentence.toStdString();
    const std::vector<double> instead = pressuresIn(whyNone);
    ASSERT_EQ(instead.size(), 1u) << whyNone;
    EXPECT_NEAR(instead[0], dew.pressure.bar(), kPrintedRounding) << whyNone;
}

// The Yarborough fluid between its critical point (-10.6 degrees Celsius) and its cricondentherm
// (165.6 degrees Celsius); the SPE fluid at its reservoir temperature, with its measured dew point.
INSTANTIATE_TEST_SUITE_P(Published, CondensateReservoir,
                         ::testing::Values(Reservoir{kYarborough, 20, std::nullopt, std::nullopt},
                                           Reservoir{kYarborough, 50, std::nullopt, std::nullopt},
                                           Reservoir{kYarborough, 93.33, std::nullopt, std::nullopt},
                                           Reservoir{kYarborough, 150, std::nullopt, std::nullopt},
                                           Reservoir{kKenyonBehie, kKenyonBehieReservoirT, 10, kKenyonBehiePublishedDew}));

}  // namespace
}  // namespace quorvel
