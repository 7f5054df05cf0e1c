// The bubble point that the interface, the fluid model editor and the bulk report give: one
// solve, checked against the textbook Peng-Robinson solver up to the critical temperature of
// the nine-component gas condensate (450.96 K by the textbook criticality conditions; above it
// the curve followed on is the dew curve), where the solve from the ideal-mixture
// start fails from 440 K on, and on the stock-tank benchmark's oil, whose liquid is stable in
// a window above its bubble point or, with 240 components, at no pressure at all.
#include "support/SaturationChecks.h"
#include "support/engine_access.h"
#include "support/StockTankBenchmarkOil.h"
#include "support/TestFluids.h"
#include "support/TextbookCriticalPoint.h"
#include "support/TextbookFlash.h"

#include "calc/CalculationInterface.h"
#include "calc/PropertyReports.h"
#include "thermo/Oil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace quorvel {
namespace {

using test::nineComponentCondensate;

// The bubble pressure (bar) the bulk report prints at T (K), or nothing.
std::optional<double> reportedBubblePressure(CalculationInterface& ci, double T)
{
    const std::string report = bulkPropertiesReport(ci, Temperature::fromKelvin(T), Pressure::fromBar(100));
    const std::string label = "\tBubble pressure           : ";
    const std::size_t at = report.find(label);
    if (at == std::string::npos)
        return std::nullopt;
    return screenNumber(QString::fromStdString(report.substr(at + label.size())).section(QLatin1Char(' '), 0, 0));
}

// The textbook bubble curve of the condensate followed up from 300 K, where successive
// substitution finds its bubble point, by Newton's method on ln K and ln P in steps of at most
// half a kelvin, each from the last point: its pressure (bar) at each temperature asked (K,
// ascending).
std::vector<double> textbookBubbleCurve(const std::vector<double>& temperatures)
{
    const auto components = nineComponentCondensate();
    const auto mixture = test::textbookMixture(components);
    const auto z = test::moleFractions(components);
    const auto species = test::textbookSpecies(components);
    double T = 300;
    const std::optional<double> start = mixture.bubblePressure(T, z);
    EXPECT_TRUE(start);
    double P = start.value_or(0);
    std::vector<double> gas(z.size());  // Wilson's incipient gas at the start
    double sum = 0;
    for (std::size_t i = 0; i < z.size(); ++i)
        sum += gas[i] = z[i] * species[i].Pc / P * std::exp(5.373 * (1 + species[i].omega) * (1 - species[i].Tc / T));
    for (double& y : gas)
        y /= sum;
    std::vector<double> pressures;
    for (double target : temperatures) {
        while (T < target) {
            T = std::min(target, T + 0.5);
            std::vector<double> incipient;
            const std::optional<double> bubble = mixture.saturationPressureByNewton(T, z, true, P, gas, &incipient);
            EXPECT_TRUE(bubble) << T << " K";
            if (!bubble)
                return pressures;
            P = *bubble;
            gas = incipient;
        }
        pressures.push_back(P * 1e-5);
    }
    return pressures;
}

TEST(SaturationSearch, BubblePointOfTheCondensateUpToItsCriticalTemperature)
{
    const std::vector<double> temperatures = {440, 446, 449, 450, 450.5, 450.9};
    const std::vector<double> textbook = textbookBubbleCurve(temperatures);
    ASSERT_EQ(textbook.size(), temperatures.size());
    CalculationInterface ci(FluidType::componentList, EquationOfState::pengRobinson);
    ASSERT_TRUE(ci.setModelFluid(FluidType::componentList, test::fluidRecord(2, nineComponentCondensate())));
    for (std::size_t k = 0; k < temperatures.size(); ++k) {
        const double T = temperatures[k];
        const Outcome<Pressure> solved = ci.calculateSaturation(Temperature::fromKelvin(T), SaturationKind::bubblePoint);
        ASSERT_TRUE(solved) << T << " K: " << (solved ? "" : solved.refusal().sentence.toStdString());
        const double P = solved.value().bar();
        EXPECT_NEAR(P, textbook[k], 2e-5 * textbook[k]) << T << " K";
        const std::optional<double> reported = reportedBubblePressure(ci, T);
        ASSERT_TRUE(reported) << T << " K";
        EXPECT_NEAR(*reported, P, 0.005) << T << " K: the report prints the interface's bubble point";
    }
}

// Above the critical temperature the saturation point of the condensate is a dew point: no
// bubble point, and the reason for the log names the dew point, which the textbook's test finds
// where the feed turns unstable.
TEST(SaturationSearch, NoBubblePointOfTheCondensateAboveItsCriticalTemperature)
{
    CalculationInterface ci(FluidType::componentList, EquationOfState::pengRobinson);
    const auto components = nineComponentCondensate();
    ASSERT_TRUE(ci.setModelFluid(FluidType::componentList, test::fluidRecord(2, components)));
    const Outcome<SaturationPressure> bubble = ci.saturationPressure(Temperature::fromCelsius(180), SaturationKind::bubblePoint);
    ASSERT_FALSE(bubble) << test::toldBy(bubble);
    EXPECT_EQ(bubble.refusal().code, RefusalCode::noSuchState);
    EXPECT_FALSE(reportedBubblePressure(ci, 180 + 273.15));
    const QString why = bubble.refusal().sentence;
    EXPECT_TRUE(why.contains("dew point")) << test::toldBy(bubble);
    const std::vector<double> named = test::pressuresIn(why);
    ASSERT_EQ(named.size(), 1u) << test::toldBy(bubble);
    const test::Feed feed{test::textbookSpecies(components), test::moleFractions(components)};
    EXPECT_TRUE(test::onTheTextbookBoundary(test::textbookMixture(components), feed, 180 + 273.15, named[0], true));
}

// Just above the condensate's critical temperature, where the textbook criticality conditions
// put it, the saturation point is a dew point however near: the bubble-point call is refused and
// names the dew point, which the textbook test finds where the feed turns unstable, and the
// dew-point call answers it. Just below, the bubble point is answered.
TEST(SaturationSearch, NextToTheCriticalTemperatureEachKindOnItsOwnSide)
{
    const auto components = nineComponentCondensate();
    const test::Feed feed{test::textbookSpecies(components), test::moleFractions(components)};
    const textbook::PengRobinsonMixture mixture = test::textbookMixture(components);
    const std::vector<textbook::CriticalPoint> critical = textbook::criticalPoints(mixture, feed.z);
    ASSERT_FALSE(critical.empty());
    const double Tc = critical.front().T;
    CalculationInterface ci(FluidType::componentList, EquationOfState::pengRobinson);
    ASSERT_TRUE(ci.setModelFluid(FluidType::componentList, test::fluidRecord(2, components)));
    for (const double above : {0.001, 0.01, 0.1}) {
        const Temperature T = Temperature::fromKelvin(Tc + above);
        const Outcome<SaturationPressure> bubble = ci.saturationPressure(T, SaturationKind::bubblePoint);
        ASSERT_FALSE(bubble) << above << " K above: " << bubble.value().pressure.bar() << " bar";
        EXPECT_EQ(bubble.refusal().code, RefusalCode::noSuchState) << test::toldBy(bubble);
        const std::vector<double> named = test::pressuresIn(bubble.refusal().sentence);
        ASSERT_EQ(named.size(), 1u) << test::toldBy(bubble);
        EXPECT_TRUE(bubble.refusal().sentence.contains("dew point")) << test::toldBy(bubble);
        EXPECT_TRUE(test::onTheTextbookBoundary(mixture, feed, T.kelvin(), named[0], true)) << above << " K above";
    }
    // The dew-point call answers the upper dew point there, where the feed turns stable above,
    // however near: not the lower one, where it turns stable below.
    for (const double above : {0.001, 0.01, 0.1}) {
        const Temperature T = Temperature::fromKelvin(Tc + above);
        const Outcome<SaturationPressure> dew = ci.saturationPressure(T, SaturationKind::dewPoint);
        ASSERT_TRUE(dew) << above << " K above: " << test::toldBy(dew);
        EXPECT_TRUE(test::onTheTextbookBoundary(mixture, feed, T.kelvin(), dew->pressure.bar(), true))
            << above << " K above: " << dew->pressure.bar() << " bar";
    }
    const Outcome<SaturationPressure> below =
        ci.saturationPressure(Temperature::fromKelvin(Tc - 0.1), SaturationKind::bubblePoint);
    ASSERT_TRUE(below) << test::toldBy(below);
    EXPECT_TRUE(test::onTheTextbookBoundary(mixture, feed, Tc - 0.1, below.value().pressure.bar(), true));
}

// The textbook bubble point of the feed at T (K): solved from Wilson's incipient gas at the
// textbook's own bubble pressure, its pressure (Pa) and incipient gas; nothing where a solve fails.
struct TextbookBubble {
    double P;
    std::vector<double> gas;
};

std::optional<TextbookBubble> textbookBubbleOf(const test::TextbookFeed& feed, double T)
{
    const textbook::PengRobinsonMixture mixture(feed.species);
    const std::optional<double> start = mixture.bubblePressure(T, feed.z);
    if (!start)
        return std::nullopt;
    std::vector<double> wilson(feed.z.size());  // Wilson's incipient gas at that pressure
    double sum = 0;
    for (std::size_t i = 0; i < feed.z.size(); ++i) {
        const textbook::Species& c = feed.species[i];
        sum += wilson[i] = feed.z[i] * c.Pc / *start * std::exp(5.373 * (1 + c.omega) * (1 - c.Tc / T));
    }
    for (double& y : wilson)
        y /= sum;
    std::vector<double> gas;
    const std::optional<double> bubble = mixture.saturationPressureFrom(T, feed.z, true, *start, wilson, &gas);
    if (!bubble || gas.empty())
        return std::nullopt;
    return TextbookBubble{*bubble, std::move(gas)};
}

// A saturation point solved from a bracket lies within it. The oil's bubble point at 100 degrees
// Celsius and its incipient gas, by the textbook solver, start solves within brackets about it
// and beside it: a solve started so close to a bubble point outside its bracket would reach it
// if nothing held it in.
TEST(SaturationSearch, ASolveFromABracketStaysWithinIt)
{
    constexpr double T = 373.15;
    CalculationInterface ci(FluidType::componentList, EquationOfState::pengRobinson);
    ASSERT_TRUE(ci.setModelFluid(FluidType::componentList, test::fluidRecord(2, test::nineComponentOil())));
    const test::TextbookFeed feed = test::textbookFeedOf(ci);
    ASSERT_EQ(static_cast<int>(feed.z.size()), ci.getNumberOfComponents());
    const std::optional<TextbookBubble> bubble = textbookBubbleOf(feed, T);
    ASSERT_TRUE(bubble);
    const double Pb = bubble->P / 1e5;
    const std::vector<double>& gas = bubble->gas;
    Oil& oil = *engineOf(ci);

    const std::optional<Solution> about = oil.saturationWithin(Temperature::fromKelvin(T), SaturationKind::bubblePoint,
                                                               Pressure::fromBar(Pb - 0.5), Pressure::fromBar(Pb + 0.5), gas);
    ASSERT_TRUE(about);
    EXPECT_NEAR(about->state.pressure / 1e5, Pb, 1e-6 * Pb);

    struct Bracket {
        double from, other;  // bar
    };
    for (const Bracket& b : {Bracket{Pb + 3, Pb + 4}, Bracket{Pb - 3, Pb - 4}, Bracket{Pb + 1, Pb + 30}}) {
        const std::optional<Solution> beside = oil.saturationWithin(Temperature::fromKelvin(T), SaturationKind::bubblePoint,
                                                                    Pressure::fromBar(b.from), Pressure::fromBar(b.other), gas);
        if (!beside)
            continue;
        const double P = beside->state.pressure / 1e5;
        EXPECT_GE(P, std::min(b.from, b.other) * (1 - 1e-3)) << b.from << " to " << b.other << " bar";
        EXPECT_LE(P, std::max(b.from, b.other) * (1 + 1e-3)) << b.from << " to " << b.other << " bar";
    }
}

// Carrying a bubble point on to the smallest residual moves it by a thousandth of its pressure at
// most, and where it cannot, the point handed in is the answer and the engine's state again. The
// oil's textbook bubble point at 100 degrees Celsius is handed in a hundredth too high with its
// incipient gas (the solve, unbounded, would reach the bubble point itself), and on the textbook
// pressure with the feed as its gas (the solve falls on the feed itself).
TEST(SaturationSearch, ARefinedBubblePointStaysNearItsStartOrIsItsStartWithItsState)
{
    constexpr double T = 373.15;
    CalculationInterface ci(FluidType::componentList, EquationOfState::pengRobinson);
    ASSERT_TRUE(ci.setModelFluid(FluidType::componentList, test::fluidRecord(2, test::nineComponentOil())));
    const test::TextbookFeed feed = test::textbookFeedOf(ci);
    const std::optional<TextbookBubble> bubble = textbookBubbleOf(feed, T);
    ASSERT_TRUE(bubble);
    const std::vector<double>& gas = bubble->gas;
    Oil& oil = *engineOf(ci);

    struct Handed {
        const char* what;
        double share;  // of the textbook bubble pressure
        std::vector<double> incipient;
    };
    for (const Handed& h : {Handed{"a hundredth too high", 1.01, gas}, Handed{"the feed as its gas", 1.0, feed.z}}) {
        SCOPED_TRACE(h.what);
        const Solution found{{T, bubble->P * h.share, 1, 0, feed.z, h.incipient}, {}};
        const Solution refined = oil.refinedBubblePoint(found);
        EXPECT_NEAR(refined.state.pressure, found.state.pressure, 1e-3 * found.state.pressure);
        EXPECT_EQ(oil.failureCode(), equilibrium_failure::none);
        EXPECT_EQ(oil.currentTemperature(), refined.state.temperature);
        EXPECT_EQ(oil.currentPressure(), refined.state.pressure);
        EXPECT_EQ(oil.liquidComposition(), refined.state.liquid_composition);
        EXPECT_EQ(oil.vapourComposition(), refined.state.vapour_composition);
    }
}

struct HeavyEnd {
    int components;
    bool bubblePoint;
};

class BenchmarkOilBubblePoint : public ::testing::TestWithParam<HeavyEnd> {};

// The textbook test finds a gas splitting off just below the bubble point and the liquid stable
// just above it; with 240 components it finds the feed unstable at pressures across 100 to
// 400 bar, where the interface and the report give no bubble point.
TEST_P(BenchmarkOilBubblePoint, OneAnswerForTheInterfaceAndTheReportAsTheTextbookTest)
{
    const HeavyEnd c = GetParam();
    constexpr double T = 373.15;
    CalculationInterface ci(FluidType::componentList, EquationOfState::pengRobinson);
    ASSERT_TRUE(ci.setModelFluid(FluidType::componentList, test::stockTankBenchmarkOil(c.components)));
    const test::TextbookFeed feed = test::textbookFeedOf(ci);
    const Outcome<SaturationPressure> bubble = ci.saturationPressure(Temperature::fromKelvin(T), SaturationKind::bubblePoint);
    const std::optional<double> reported = reportedBubblePressure(ci, T);
    if (!c.bubblePoint) {
        ASSERT_FALSE(bubble) << test::toldBy(bubble);
        EXPECT_FALSE(reported) << *reported << " bar";
        EXPECT_FALSE(bubble.refusal().sentence.isEmpty());
        for (double P : {100.0, 114.3, 114.4, 116.0, 120.0, 139.5, 200.0, 400.0})
            EXPECT_FALSE(textbook::isStable(feed.species, T, P * 1e5, feed.z)) << P << " bar";
        return;
    }
    ASSERT_TRUE(bubble) << test::toldBy(bubble);
    ASSERT_TRUE(reported);
    EXPECT_NEAR(*reported, bubble->pressure.bar(), 0.005);
    EXPECT_FALSE(textbook::isStable(feed.species, T, (bubble->pressure.bar() - 0.02) * 1e5, feed.z));
    EXPECT_TRUE(textbook::isStable(feed.species, T, (bubble->pressure.bar() + 0.02) * 1e5, feed.z));
}

INSTANTIATE_TEST_SUITE_P(HeavyEnds, BenchmarkOilBubblePoint,
                         ::testing::Values(HeavyEnd{200, true}, HeavyEnd{230, true}, HeavyEnd{240, false}));

}  // namespace
}  // namespace quorvel
