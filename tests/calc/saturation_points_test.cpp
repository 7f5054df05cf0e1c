// Saturation points wherever the fluid has one, each checked by the textbook's tangent-plane
// test on both sides of it: the two dew points of a wet gas with a retrograde region (the upper
// one is its saturation pressure, the lower one is named beside it), and the nine-component
// gas condensate next to its critical temperature, where no bubble point is given for a dew
// point and the refusal names the dew point the fluid has instead. Dew points far below an
// atmosphere, where the tangent-plane test no longer resolves the liquid, are held against the
// dew point of the gas over its liquid at zero pressure.
#include "support/LibraryFluids.h"
#include "support/SaturationChecks.h"
#include "support/TestFluids.h"
#include "support/TextbookCriticalPoint.h"
#include "support/TextbookLowPressureDew.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(SaturationPoints, BothDewPointsOfAWetGas)
{
    CalculationInterface ci(FluidType::componentList, EquationOfState::pengRobinson);
    ASSERT_TRUE(ci.setModelFluid(FluidType::componentList,
                                 test::libraryFluid({{"C1", 97.8}, {"H2S", 0.365}, {"C2", 0.25}, {"C3", 0.159},
                                                     {"nC4", 0.119}, {"iC5", 0.592}, {"nC5", 0.0628}, {"C7", 0.165},
                                                     {"C13", 0.156}, {"C20", 0.372}})));
    const test::Feed feed = test::normalisedFeed(ci);
    const auto mixture = test::textbookMixtureOf(feed, EquationOfState::pengRobinson);
    for (const double celsius : {178.35, 206.28}) {
        const double T = celsius + 273.15;
        const Outcome<SaturationPressure> found = ci.saturationPressure(Temperature::fromCelsius(celsius), SaturationKind::dewPoint);
        ASSERT_TRUE(found) << celsius << " °C: " << test::toldBy(found);
        const SaturationPressure& dew = found.value();
        EXPECT_TRUE(test::onTheTextbookBoundary(mixture, feed, T, dew.pressure.bar(), true)) << celsius << " °C, upper";
        const std::string note = dew.note.toStdString();
        const std::vector<double> named = test::pressuresIn(note);
        ASSERT_EQ(named.size(), 2u) << note;
        EXPECT_NEAR(named[0], dew.pressure.bar(), 0.005) << note;
        EXPECT_LT(named[1], dew.pressure.bar()) << note;
        EXPECT_NE(note.find("upper"), std::string::npos) << note;
        EXPECT_NE(note.find("lower"), std::string::npos) << note;
        EXPECT_TRUE(test::onTheTextbookBoundary(mixture, feed, T, named[1], false)) << celsius << " °C, lower";
    }
}

FluidRecord wetGas()
{
    return test::libraryFluid({{"C1", 97.8}, {"H2S", 0.365}, {"C2", 0.25}, {"C3", 0.159}, {"nC4", 0.119},
                               {"iC5", 0.592}, {"nC5", 0.0628}, {"C7", 0.165}, {"C13", 0.156}, {"C20", 0.372}});
}

// The lowest dew point answered (bar).
constexpr double kLowestDewPoint = 1e-10;

// The wet gas from its bubble curve up to room temperature. Below about -110 degrees Celsius the
// highest boundary is a bubble point (the textbook's upper edge), named in the refusal: the
// gas's dew point lies decades below any pressure answered. Above, the upper (retrograde) dew
// point is the saturation pressure, on the textbook's upper edge, and the lower one is named
// beside it to three significant digits as the zero-pressure liquid has it, wherever it lies
// above the lowest dew point answered.
TEST(SaturationPoints, WetGasDewPointsFromItsBubbleCurveUp)
{
    CalculationInterface ci(FluidType::componentList, EquationOfState::pengRobinson);
    ASSERT_TRUE(ci.setModelFluid(FluidType::componentList, wetGas()));
    const test::Feed feed = test::normalisedFeed(ci);
    const auto mixture = test::textbookMixtureOf(feed, EquationOfState::pengRobinson);
    for (const double celsius : {-135.0, -120.0, -105.0, -90.0, -60.0, -45.0, -30.0, 0.0, 15.0, 30.0, 45.0}) {
        SCOPED_TRACE(testing::Message() << celsius << " °C");
        const double T = celsius + 273.15;
        const Outcome<SaturationPressure> dew =
            ci.saturationPressure(Temperature::fromCelsius(celsius), SaturationKind::dewPoint);
        if (celsius < -110) {
            ASSERT_FALSE(dew) << test::toldBy(dew);
            EXPECT_EQ(dew.refusal().code, RefusalCode::noSuchState);
            const std::vector<double> named = test::pressuresIn(dew.refusal().sentence);
            ASSERT_EQ(named.size(), 1u) << test::toldBy(dew);
            EXPECT_TRUE(dew.refusal().sentence.contains("bubble point")) << test::toldBy(dew);
            EXPECT_TRUE(test::onTheTextbookBoundary(mixture, feed, T, named[0], true));
            continue;
        }
        ASSERT_TRUE(dew) << test::toldBy(dew);
        EXPECT_TRUE(test::onTheTextbookBoundary(mixture, feed, T, dew->pressure.bar(), true)) << "upper";
        const std::optional<double> lower = textbook::lowPressureDewPressure(mixture, T, feed.z);
        ASSERT_TRUE(lower);
        const std::vector<double> named = test::pressuresIn(dew->note);
        if (*lower / 1e5 < kLowestDewPoint) {
            EXPECT_TRUE(dew->note.isEmpty()) << dew->note.toStdString();
            continue;
        }
        ASSERT_EQ(named.size(), 2u) << dew->note.toStdString();
        EXPECT_NEAR(named[0], dew->pressure.bar(), test::kPrintedRounding) << dew->note.toStdString();
        EXPECT_NEAR(named[1], *lower / 1e5, 5e-3 * *lower / 1e5) << dew->note.toStdString();
    }
}

// Cold, the condensate's dew point lies far below an atmosphere, where the textbook's tangent-plane
// test no longer resolves the liquid: it is the zero-pressure liquid's, to a thousandth.
TEST(SaturationPoints, DewPointsFarBelowAnAtmosphere)
{
    CalculationInterface ci(FluidType::componentList, EquationOfState::pengRobinson);
    ASSERT_TRUE(ci.setModelFluid(FluidType::componentList, test::fluidRecord(2, test::nineComponentCondensate())));
    const test::Feed feed = test::normalisedFeed(ci);
    const auto mixture = test::textbookMixtureOf(feed, EquationOfState::pengRobinson);
    for (const double celsius : {-105.0, -90.0, -60.0}) {
        const std::optional<double> expected = textbook::lowPressureDewPressure(mixture, celsius + 273.15, feed.z);
        ASSERT_TRUE(expected) << celsius << " °C";
        const Outcome<Pressure> ideal = ci.calculateSaturation(Temperature::fromCelsius(celsius), SaturationKind::dewPoint);
        const Outcome<SaturationPressure> dew =
            ci.saturationPressure(Temperature::fromCelsius(celsius), SaturationKind::dewPoint);
        ASSERT_TRUE(ideal) << celsius << " °C: " << ideal.refusal().sentence.toStdString();
        ASSERT_TRUE(dew) << celsius << " °C: " << test::toldBy(dew);
        EXPECT_NEAR(ideal->pascal(), *expected, 1e-3 * *expected) << celsius << " °C";
        EXPECT_NEAR(dew->pressure.pascal(), *expected, 1e-3 * *expected) << celsius << " °C";
    }
}

// Around the textbook critical temperature of the condensate and of the oil: above it no bubble
// point, and the dew point named instead; below it the bubble point, to within a thousandth of
// a kelvin of it.
TEST(SaturationPoints, NoBubblePointAboveTheCriticalTemperature)
{
    // The oil's dew point above its critical temperature is named but not solved.
    const struct {
        std::vector<test::ComponentData> components;
        bool dewPressureNamed;
    } fluids[] = {{test::nineComponentCondensate(), true}, {test::nineComponentOil(), false}};
    for (const auto& [components, dewPressureNamed] : fluids) {
        const auto mixture = test::textbookMixture(components);
        const auto z = test::moleFractions(components);
        const std::vector<textbook::CriticalPoint> critical = textbook::criticalPoints(mixture, z);
        ASSERT_EQ(critical.size(), 1u);
        SCOPED_TRACE(testing::Message() << "critical temperature " << critical.front().T << " K");
        CalculationInterface ci(FluidType::componentList, EquationOfState::pengRobinson);
        ASSERT_TRUE(ci.setModelFluid(FluidType::componentList, test::fluidRecord(2, components)));
        const test::Feed feed{test::textbookSpecies(components), z};
        // Within a thousandth of a kelvin the phases next to the dew point differ too little to name it.
        for (const double above : {0.001, 0.1, 1.0}) {
            const double T = critical.front().T + above;
            const Outcome<SaturationPressure> bubble = ci.saturationPressure(Temperature::fromKelvin(T), SaturationKind::bubblePoint);
            ASSERT_FALSE(bubble) << above << " K above: " << test::toldBy(bubble);
            const std::string whyNone = bubble.refusal().sentence.toStdString();
            EXPECT_FALSE(whyNone.empty());
            if (above < 0.01)
                continue;
            EXPECT_NE(whyNone.find("dew point"), std::string::npos) << whyNone;
            const std::vector<double> named = test::pressuresIn(whyNone);
            if (!dewPressureNamed)
                continue;
            ASSERT_EQ(named.size(), 1u) << whyNone;
            EXPECT_TRUE(test::onTheTextbookBoundary(mixture, feed, T, named[0], true)) << above << " K above";
        }
        // Below it, the bubble point in the last kelvin too, where the phases differ ever less.
        for (const double below : {1.0, 0.5, 0.2, 0.1, 0.05, 0.01, 0.001}) {
            const double T = critical.front().T - below;
            const Outcome<SaturationPressure> bubble = ci.saturationPressure(Temperature::fromKelvin(T), SaturationKind::bubblePoint);
            ASSERT_TRUE(bubble) << below << " K below: " << test::toldBy(bubble);
            EXPECT_TRUE(test::onTheTextbookBoundary(mixture, feed, T, bubble->pressure.bar(), true)) << below << " K below";
        }
    }
}

// A nearly pure heavy fluid has a band of two phases a few tenths of a bar wide at every
// temperature up to its critical point: the bubble point on its upper edge (the liquid stable
// above) and the dew point on its lower edge (the gas stable below), next to the critical
// temperature too, where the incipient liquid lies as near the feed as the critical phase does.
TEST(SaturationPoints, BothEdgesOfTheNarrowBandOfANearlyPureFluid)
{
    CalculationInterface ci(FluidType::componentList, EquationOfState::pengRobinson);
    ASSERT_TRUE(ci.setModelFluid(FluidType::componentList, test::libraryFluid({{"C20", 98.7}, {"C30", 1.3}})));
    const test::Feed feed = test::normalisedFeed(ci);
    const auto mixture = test::textbookMixtureOf(feed, EquationOfState::pengRobinson);
    const std::vector<textbook::CriticalPoint> critical = textbook::criticalPoints(mixture, feed.z);
    ASSERT_EQ(critical.size(), 1u);
    // Where the bubble point is 0.86 bar (below an atmosphere, the band a tenth of a bar wide) and
    // 4.18 bar, and within 7 and 1.4 K of the critical temperature.
    for (const double T : {600.0, 692.8, critical.front().T - 7, critical.front().T - 1.4}) {
        const Outcome<SaturationPressure> bubble = ci.saturationPressure(Temperature::fromKelvin(T), SaturationKind::bubblePoint);
        const Outcome<SaturationPressure> dew = ci.saturationPressure(Temperature::fromKelvin(T), SaturationKind::dewPoint);
        ASSERT_TRUE(bubble) << T << " K: " << test::toldBy(bubble);
        ASSERT_TRUE(dew) << T << " K: " << test::toldBy(dew);
        EXPECT_TRUE(test::onTheTextbookBoundary(mixture, feed, T, bubble->pressure.bar(), true)) << T << " K, bubble";
        EXPECT_TRUE(test::onTheTextbookBoundary(mixture, feed, T, dew->pressure.bar(), false)) << T << " K, dew";
        EXPECT_LT(dew->pressure.bar(), bubble->pressure.bar()) << T << " K";
    }
}

// Cold, the condensate's dew point lies far below any pressure the cubic's liquid root can be told
// from its co-volume: the solve from the ideal mixture ends where the textbook feed is stable on
// both sides (10^-29 to 10^-11 bar). The dew-point calls refuse, naming the bubble point the
// fluid has, on the textbook's upper edge.
TEST(SaturationPoints, NoDewPointAnsweredWhereTheFeedIsStableOnBothSides)
{
    CalculationInterface ci(FluidType::componentList, EquationOfState::pengRobinson);
    ASSERT_TRUE(ci.setModelFluid(FluidType::componentList, test::fluidRecord(2, test::nineComponentCondensate())));
    const test::Feed feed = test::normalisedFeed(ci);
    const auto mixture = test::textbookMixtureOf(feed, EquationOfState::pengRobinson);
    for (const double celsius : {-150.0, -135.0, -120.0}) {
        const double T = celsius + 273.15;
        const Outcome<Pressure> ideal = ci.calculateSaturation(Temperature::fromCelsius(celsius), SaturationKind::dewPoint);
        const Outcome<SaturationPressure> upper = ci.saturationPressure(Temperature::fromCelsius(celsius), SaturationKind::dewPoint);
        ASSERT_FALSE(ideal) << celsius << " °C: " << ideal.value().bar() << " bar";
        ASSERT_FALSE(upper) << celsius << " °C: " << test::toldBy(upper);
        for (const Refusal& refusal : {ideal.refusal(), upper.refusal()}) {
            EXPECT_EQ(refusal.code, RefusalCode::noSuchState) << refusal.sentence.toStdString();
            EXPECT_TRUE(refusal.sentence.contains("bubble point")) << refusal.sentence.toStdString();
            const std::vector<double> named = test::pressuresIn(refusal.sentence);
            ASSERT_EQ(named.size(), 1u) << refusal.sentence.toStdString();
            EXPECT_TRUE(test::onTheTextbookBoundary(mixture, feed, T, named[0], true)) << celsius << " °C";
        }
    }
}

// Below their critical temperatures the condensate and the oil have one dew point, the gas stable
// below it: the dew-point call answers it and names no second one (the search from the top solves
// the same point again).
TEST(SaturationPoints, OneDewPointNamedOnce)
{
    const struct {
        std::vector<test::ComponentData> components;
        double celsius;
    } cases[] = {{test::nineComponentCondensate(), 120}, {test::nineComponentCondensate(), 165},
                 {test::nineComponentOil(), 150}, {test::nineComponentOil(), 270}};
    for (const auto& [components, celsius] : cases) {
        CalculationInterface ci(FluidType::componentList, EquationOfState::pengRobinson);
        ASSERT_TRUE(ci.setModelFluid(FluidType::componentList, test::fluidRecord(2, components)));
        const test::Feed feed = test::normalisedFeed(ci);
        const auto mixture = test::textbookMixtureOf(feed, EquationOfState::pengRobinson);
        const Outcome<SaturationPressure> dew = ci.saturationPressure(Temperature::fromCelsius(celsius), SaturationKind::dewPoint);
        ASSERT_TRUE(dew) << celsius << " °C: " << test::toldBy(dew);
        EXPECT_TRUE(test::onTheTextbookBoundary(mixture, feed, celsius + 273.15, dew->pressure.bar(), false)) << celsius << " °C";
        EXPECT_TRUE(dew->note.isEmpty()) << dew->note.toStdString();
    }
}

}  // namespace
}  // namespace quorvel
