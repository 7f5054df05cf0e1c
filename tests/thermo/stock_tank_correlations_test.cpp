#include "support/petroleum_fluid.h"
#include "thermo/ICubic.h"
#include "thermo/Montel.h"
#include "thermo/Oil1.h"
#include "thermo/StockTankCorrelations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace quorvel {
namespace {

constexpr double kLbFt3PerGcm3 = 3.048 * 3.048 * 3.048 / 0.4536;

std::array<double, 7> deadOil() { return {0, 0, 0, 0, 0, 0, 200}; }

TEST(StandingKatz, DeadOilAtStockTankIsItsOwnDensity)
{
    // Only C7+: no light-end correction; at 60 F and 1 bar the corrections are tiny.
    const double sg = 0.85;
    const double rho =
        getDensityByStandingKatz(Temperature::fromKelvin(288.7), Pressure::fromBar(1), sg * kLbFt3PerGcm3, deadOil());
    EXPECT_NEAR(rho, sg, 0.002);
}

TEST(StandingKatz, PressureAndTemperatureAreLimited)
{
    const std::array<double, 7> oil{3, 1.5, 2, 2, 2, 3, 120};
    const double rho7 = 0.84 * kLbFt3PerGcm3;
    EXPECT_DOUBLE_EQ(getDensityByStandingKatz(Temperature::fromKelvin(350), Pressure::fromBar(2000), rho7, oil),
                     getDensityByStandingKatz(Temperature::fromKelvin(350), Pressure::fromBar(1034.22), rho7, oil));
    EXPECT_DOUBLE_EQ(getDensityByStandingKatz(Temperature::fromKelvin(150), Pressure::fromBar(100), rho7, oil),
                     getDensityByStandingKatz(Temperature::fromKelvin(231.817), Pressure::fromBar(100), rho7, oil));
    EXPECT_DOUBLE_EQ(getDensityByStandingKatz(Temperature::fromKelvin(700), Pressure::fromBar(100), rho7, oil),
                     getDensityByStandingKatz(Temperature::fromKelvin(620.706), Pressure::fromBar(100), rho7, oil));
    // Compression raises, heating lowers the density.
    EXPECT_GT(getDensityByStandingKatz(Temperature::fromKelvin(350), Pressure::fromBar(300), rho7, oil),
              getDensityByStandingKatz(Temperature::fromKelvin(350), Pressure::fromBar(1), rho7, oil));
    EXPECT_LT(getDensityByStandingKatz(Temperature::fromKelvin(400), Pressure::fromBar(100), rho7, oil),
              getDensityByStandingKatz(Temperature::fromKelvin(300), Pressure::fromBar(100), rho7, oil));
}

TEST(StandingKatz, DissolvedGasLowersTheDensity)
{
    const double rho7 = 0.85 * kLbFt3PerGcm3;
    const double dead = getDensityByStandingKatz(Temperature::fromKelvin(288.7), Pressure::fromBar(1), rho7, deadOil());
    const double live =
        getDensityByStandingKatz(Temperature::fromKelvin(288.7), Pressure::fromBar(1), rho7, {4, 2, 0, 0, 0, 0, 200});
    EXPECT_LT(live, dead);
    EXPECT_GT(live, 0.7);
}

// A live oil per mole of mixture: 0.40 mol C1, 0.12 C2, 0.08 C3 and 0.40 of a C7+ of 180 g/mol
// and specific gravity 0.84 (52.4395 lb/ft3). Its density worked by hand through Standing's
// equations of the Standing-Katz chart (Standing, Volumetric and Phase Behavior of Oil Field
// Hydrocarbon Systems, SPE 1977, the chart's equation form; propane liquid 31.64 lb/ft3):
//   C3+ density 50.87730 lb/ft3 (volumes added);
//   ethane 4.559736 weight % of the C2+ part: C2+ density 49.39068;
//   methane 7.500816 weight % of the whole: pseudo-liquid density 44.63838 lb/ft3;
//   at 200 bar (2900.755 psia) +1.009079, at 350 K (630 R) -3.051433: 42.59602 lb/ft3;
//   at 288.7 K and 1 bar +0.005394, +0.009225: 44.65300 lb/ft3.
TEST(StandingKatz, LiveOilDensityWorkedByHand)
{
    const std::array<double, 7> masses{0.40 * 16.043, 0.12 * 30.070, 0.08 * 44.097, 0, 0, 0, 0.40 * 180};
    const double rho7 = 52.4394864;  // lb/ft3
    const struct {
        double T, P;         // K, bar
        double density;      // lb/ft3
    } cases[] = {{350, 200, 42.59602}, {288.7, 1, 44.65300}};
    for (const auto& c : cases)
        EXPECT_NEAR(getDensityByStandingKatz(Temperature::fromKelvin(c.T), Pressure::fromBar(c.P), rho7, masses)
                        * kLbFt3PerGcm3,
                    c.density, 2e-4)
            << c.T << " K, " << c.P << " bar";
}

TEST(StandingKatz, NoPropanePlusGivesNoDensity)
{
    EXPECT_EQ(
        getDensityByStandingKatz(Temperature::fromKelvin(288.7), Pressure::fromBar(1), 50, {16, 0, 0, 0, 0, 0, 0}),
        0.0);
    EXPECT_EQ(getDensityByStandingKatz(Temperature::fromKelvin(288.7), Pressure::fromBar(1), 50, {0, 0, 0, 0, 0, 0, 0}),
              0.0);
    // A C7+ part without a density (no specific gravity given) has no volume to add up.
    EXPECT_EQ(
        getDensityByStandingKatz(Temperature::fromKelvin(288.7), Pressure::fromBar(1), 0, {2, 1, 3, 3, 3, 3, 150}),
        0.0);
    // No C7+ part: light ends alone still give a density.
    const double rho =
        getDensityByStandingKatz(Temperature::fromKelvin(288.7), Pressure::fromBar(1), 0, {0, 0, 22, 29, 36, 43, 0});
    EXPECT_TRUE(std::isfinite(rho));
    EXPECT_GT(rho, 0.5);
}

TEST(AlaniKennedy, NormalHexaneAtSixtyFahrenheit)
{
    // n-hexane: 0.664 g/cm3 at 60 F (handbook value).
    const double t = 1.8 * 288.7, p = 1 / 0.068948;
    double a = 0, b = 0;
    ASSERT_TRUE(alaniKennedyLightComponent("C6", t, a, b));
    const double V = alaniKennedyVolume(a, b, t, p);
    EXPECT_NEAR(86.18 / (62.4291 * V), 0.664, 0.01);
}

// Each light component's row at 60 F and 150 psia (liquid for all of them) against the
// measured liquid densities at 60 F of the GPSA Engineering Data Book's physical-constants
// table (specific gravities 60/60 F times 62.37 lb/ft3); the correlation holds them within 2 %.
// A C7+ part's constants give back, within 3 %, the specific gravity they were given at 60 F.
TEST(AlaniKennedy, LiquidDensitiesAtSixtyFahrenheitAreTheMeasuredOnes)
{
    const double t = 519.67, p = 150;
    const struct {
        const char* name;
        double mw, sg;
    } lights[] = {{"C3", 44.097, 0.5070}, {"iC4", 58.123, 0.5629}, {"nC4", 58.123, 0.5840},
                  {"nC5", 72.150, 0.6311}, {"iC5", 72.150, 0.6247}, {"C6", 86.177, 0.6640}};
    for (const auto& c : lights) {
        double a = 0, b = 0;
        ASSERT_TRUE(alaniKennedyLightComponent(c.name, t, a, b)) << c.name;
        EXPECT_NEAR(c.mw / alaniKennedyVolume(a, b, t, p), 62.37 * c.sg, 0.02 * 62.37 * c.sg) << c.name;
    }
    for (const auto& [mw, sg] : {std::pair{200.0, 0.84}, std::pair{300.0, 0.88}}) {
        double a = 0, b = 0;
        alaniKennedyHeavyFraction(mw, sg, t, a, b);
        EXPECT_NEAR(mw / alaniKennedyVolume(a, b, t, 14.696), 62.37 * sg, 0.03 * 62.37 * sg) << mw;
    }
}

TEST(AlaniKennedy, NamesAndTemperatureRanges)
{
    double a1, b1, a2, b2;
    ASSERT_TRUE(alaniKennedyLightComponent("C1", 700, a1, b1));
    ASSERT_TRUE(alaniKennedyLightComponent("CH4", 700, a2, b2));
    EXPECT_EQ(a1, a2);
    EXPECT_NEAR(a1, 9160.6413 * std::exp(61.893223 / 700), 1e-9);
    ASSERT_TRUE(alaniKennedyLightComponent("C1", 759.67, a1, b1));
    EXPECT_NEAR(b1, -0.0014072637 * 759.67 + 1.8326659, 1e-12);
    ASSERT_TRUE(alaniKennedyLightComponent("C4", 520, a1, b1));
    ASSERT_TRUE(alaniKennedyLightComponent("nC4", 520, a2, b2));
    EXPECT_EQ(a1, a2);
    ASSERT_TRUE(alaniKennedyLightComponent("C5", 520, a1, b1));
    ASSERT_TRUE(alaniKennedyLightComponent("iC5", 520, a2, b2));
    EXPECT_EQ(b1, b2);
    ASSERT_TRUE(alaniKennedyLightComponent("H2S", 520, a1, b1));
    EXPECT_DOUBLE_EQ(a1, 13200.006);
    EXPECT_FALSE(alaniKennedyLightComponent("C7", 520, a1, b1));
    EXPECT_FALSE(alaniKennedyLightComponent("c1", 520, a1, b1));
}

TEST(AlaniKennedy, VolumeIsTheLiquidRootOfTheCubic)
{
    const double t = 560, p = 2000;
    double a, b;
    alaniKennedyHeavyFraction(200, 0.84, t, a, b);
    const double V = alaniKennedyVolume(a, b, t, p);
    const double R = 10.73;
    // Van der Waals form of the same cubic: (p + a/V^2)(V - b) = R t.
    EXPECT_NEAR((p + a / (V * V)) * (V - b) / (R * t), 1.0, 1e-9);
    EXPECT_GT(V, b);
    EXPECT_NEAR(200 / (62.4291 * V), 0.8, 0.1);
}

TEST(StockTankConversions, ApiGravity)
{
    EXPECT_DOUBLE_EQ(apiGravity(1.0), 10.0);
    EXPECT_NEAR(apiGravity(0.85), 34.97, 0.01);
    EXPECT_TRUE(std::isnan(apiGravity(0.0)));
    EXPECT_TRUE(std::isnan(apiGravity(-0.1)));
    EXPECT_NEAR(apiFromMolarWeight(200), 27750 / std::pow(200.0, 1.4344) + 22.698, 1e-12);
}

TEST(StockTankConversions, MontelShiftFactors)
{
    const struct { int id; double s; } cases[] = {
        {-3, -0.1288}, {-2, -0.0817}, {-1, -0.1927}, {1, -0.1595}, {2, -0.1134}, {3, -0.0863},
        {4, -0.073}, {1004, -0.073}, {5, -0.046}, {1005, -0.046}, {6, 0.1}, {10, 0.1},
        {11, 0.2}, {17, 0.2}, {18, 0.3}, {45, 0.3}, {3020, 0.3}, {2000, 0.1}, {2001, 0.1},
        {2002, 0.2}, {0, 0.0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(montelShiftFactor(c.id), c.s) << c.id;
}

// The Dorvane translation as published, c = h + B - g: h linear from 85 to 142 g/mol and
// cubic from 156 to 640 g/mol; here joined by a straight line across 142 to 156 g/mol and
// held at its end values below 85 and above 640 g/mol.
double publishedG(double M) { return 1.4559 * M - 24.631 + 0.00062771 * M * M; }
double publishedLinearH(double M) { return 0.55182 * M - 38.787; }
double publishedCubicH(double M) { return 0.08807 * M - 14.622 + 0.0019168 * M * M - 1.372e-6 * M * M * M; }
double publishedH(double M)
{
    if (M < 85)
        return publishedLinearH(85);
    if (M <= 142)
        return publishedLinearH(M);
    if (M < 156)
        return publishedLinearH(142) + (M - 142) / 14 * (publishedCubicH(156) - publishedLinearH(142));
    if (M <= 640)
        return publishedCubicH(M);
    return publishedCubicH(640);
}
double publishedTranslatedDensity(double M, double V, double B)
{
    return M / (V - (publishedH(M) + B - publishedG(M)));
}

// A stock-tank oil of molar weight M: a molar volume from an alkane-like density and a
// co-volume of three quarters of it (cm3/mol).
double oilVolume(double M) { return M / (0.96 - 27 / M); }
double oilCoVolume(double M) { return 0.75 * oilVolume(M); }

double engineTranslatedDensity(FluidType type, double M)
{
    const double V = oilVolume(M);
    return M / translateVolume(V, dorvaneTranslation(type, M, oilCoVolume(M), M)).volume;
}

TEST(DorvaneTranslation, TranslatedDensityIsThePublishedOneAndContinuousAtEveryBranchBoundary)
{
    const double boundaries[] = {85, 142, 156, 640};
    const double eps = 1e-3;
    for (const FluidType type : {FluidType::alphaBeta, FluidType::componentList, FluidType::carbonNumbers}) {
        for (const double boundary : boundaries) {
            const double below = engineTranslatedDensity(type, boundary - eps);
            const double above = engineTranslatedDensity(type, boundary + eps);
            for (const double M : {boundary - eps, boundary + eps, boundary - 5, boundary + 5})
                EXPECT_NEAR(engineTranslatedDensity(type, M),
                            publishedTranslatedDensity(M, oilVolume(M), oilCoVolume(M)), 1e-12)
                    << "type " << code_number(type) << ", M " << M;
            EXPECT_LT(std::fabs(above - below), 0.01 * below) << "type " << code_number(type) << " at " << boundary;
        }
        // Inside the bridged range the translation moves the oil's volume by a few cm3/mol per
        // g/mol, never by the 40 cm3/mol the bare branches left out.
        for (double M = 140; M <= 158; M += 0.5)
            EXPECT_LT(std::fabs(engineTranslatedDensity(type, M + 0.5) - engineTranslatedDensity(type, M)),
                      0.01 * engineTranslatedDensity(type, M))
                << M;
    }
}

TEST(DorvaneTranslation, GammaAndUnknownFluidTypes)
{
    EXPECT_NEAR(dorvaneTranslation(FluidType::gamma, 300, 150, 100), 18.887 * 100 - 724, 1e-12);
    EXPECT_TRUE(std::isnan(dorvaneTranslation(FluidType::none, 300, 150, 100)));
    EXPECT_TRUE(std::isnan(dorvaneTranslation(fluidTypeFromNumber(7), 300, 150, 100)));
}

TEST(DorvaneTranslation, AVolumeThatWouldNotStayPositiveIsNotTranslated)
{
    const struct {
        double V, c;
        TranslationOutcome outcome;
    } cases[] = {{191.5, 1714, TranslationOutcome::non_positive_volume},
                 {191.5, 191.5, TranslationOutcome::non_positive_volume},
                 {191.5, -20, TranslationOutcome::applied},
                 {191.5, 20, TranslationOutcome::applied},
                 {191.5, kUnavailable, TranslationOutcome::undefined},
                 {kUnavailable, 20, TranslationOutcome::undefined}};
    for (const auto& c : cases) {
        const TranslatedVolume translated = translateVolume(c.V, c.c);
        EXPECT_EQ(translated.outcome, c.outcome) << c.V << " " << c.c;
        if (c.outcome == TranslationOutcome::applied)
            EXPECT_DOUBLE_EQ(translated.volume, c.V - c.c);
        else
            EXPECT_TRUE(std::isnan(translated.volume));
    }
}

// A gamma-model fluid: the translation from the tank oil's molar weight dwarfs its volume.
TEST(DorvaneTranslation, GammaFluidWhoseTranslationWouldTurnNegativeShowsNoTranslatedValues)
{
    test::PetroleumFluid fluid(test::nine_components);
    Oil& oil = fluid.oil;
    oil.setModelFluidType(FluidType::gamma);
    const Oil::StockTank tank = oil.calculateGOR();
    ASSERT_EQ(tank.state, StockTankState::TwoPhases);
    const double Ml = tank.separation.phases().liquid_molar_weight;
    const double c = 18.887 * Ml - 724;
    ASSERT_GT(c, tank.liquid_molar_volume);
    EXPECT_NEAR(tank.dorvane_translation_volume, c, 1e-9);
    EXPECT_EQ(tank.dorvane_translation_outcome, TranslationOutcome::non_positive_volume);
    EXPECT_TRUE(std::isnan(tank.translated_liquid_density));
    EXPECT_TRUE(std::isnan(tank.api[3]));
    EXPECT_TRUE(std::isnan(tank.gor[3]));
    EXPECT_NEAR(tank.api[0], 141.5 / (Ml / tank.liquid_molar_volume) - 131.5, 1e-9);
    EXPECT_GT(tank.gor[0], 0);
}

// Alpha-beta fluids along beta 0.2326 whose tank oils cross 142 to 156 g/mol: the translated
// API gravity follows the untranslated one, and each is the published translation of the
// engine's own tank oil.
TEST(DorvaneTranslation, AlphaBetaTankOilsAcrossTheBridgedRange)
{
    Montel liquidModel{phase_kind::liquid};
    Montel vapourModel{phase_kind::vapour};
    Oil1 oil{liquidModel, vapourModel};
    double lightest = 1e300, heaviest = 0, previousApi0 = 0, previousApi3 = 0;
    for (double alpha = 0.855; alpha <= 0.8901; alpha += 0.0025) {
        ASSERT_TRUE(oil.setDistributionParameters(alpha, 0.2326, 0, 0, 0));
        const Oil::StockTank tank = oil.calculateGOR();
        ASSERT_EQ(tank.state, StockTankState::TwoPhases) << alpha;
        const double Ml = tank.separation.phases().liquid_molar_weight;
        const double V = tank.liquid_molar_volume;
        const double B = dynamic_cast<const ICubic&>(*oil.liquidModel()).bMix() * 1e6;
        EXPECT_NEAR(tank.translated_liquid_density, publishedTranslatedDensity(Ml, V, B), 1e-12) << alpha;
        EXPECT_NEAR(tank.api[3], 141.5 / publishedTranslatedDensity(Ml, V, B) - 131.5, 1e-9) << alpha;
        if (previousApi3 != 0) {
            EXPECT_LT(std::fabs(tank.api[3] - previousApi3), 2 * std::fabs(tank.api[0] - previousApi0) + 0.5)
                << alpha;
        }
        previousApi0 = tank.api[0];
        previousApi3 = tank.api[3];
        lightest = std::min(lightest, Ml);
        heaviest = std::max(heaviest, Ml);
    }
    EXPECT_LT(lightest, 142);
    EXPECT_GT(heaviest, 156);
}

} // namespace
} // namespace quorvel
