// Methane solubility in water and NaCl brines against measured values, the methane fugacity
// coefficient against the integral of its own compressibility, the water vapour pressure
// against the steam tables, and the aqueous isopleth: each point saturates the brine, to
// 0.01 bar, and every brine or temperature without one is refused with its reason.
#include "calc/AqueousMethane.h"

#include "support/screen_numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <concepts>
#include <type_traits>

namespace quorvel::aqueous {
namespace {

constexpr double kWaterMolesPerKg = 1000 / 18.01528;

double molalityOfMoleFraction(double x)
{
    return x / (1 - x) * kWaterMolesPerKg;
}

struct Measured
{
    const char* source;
    double kelvin;
    double bar;
    double nacl;      // mol/kg of water
    double methane;   // mol/kg of water
    double deviation; // the model's deviation its authors state for such data
};

// Duan & Mao (2006) state their model reproduces methane solubility within about 5 % in pure
// water and about 6 % on average in NaCl brines. The measured values below were read from the
// compilation of the GasBrineBench data set (github.com/jmoortgat/GasBrineBench,
// data/solubility.csv), which lists each one with its source; all these sources were among
// the data Duan & Mao fitted. Mole fractions of pure water are turned into molalities here.
const Measured kMeasured[] = {
    // Duffy, Smith & Nichols (1961), J. Basic Eng. 83, 1-10: 77 and 86 degF.
    {"Duffy 1961", 298.15, 51.7, 0, molalityOfMoleFraction(0.00113), 0.05},
    {"Duffy 1961", 303.15, 36.1, 0, molalityOfMoleFraction(0.000764), 0.05},
    // Culberson & McKetta (1951), Trans. AIME 192, 223-226: 100 degF.
    {"Culberson 1951", 310.93, 45.8, 0, molalityOfMoleFraction(0.000839), 0.05},
    {"Culberson 1951", 310.93, 131.0, 0, molalityOfMoleFraction(0.00189), 0.05},
    {"Culberson 1951", 310.93, 338.5, 0, molalityOfMoleFraction(0.00333), 0.05},
    {"Culberson 1951", 310.93, 682.2, 0, molalityOfMoleFraction(0.00465), 0.05},
    // Amirijafari & Campbell (1972), SPE J. 12, 21-27: 100 degF.
    {"Amirijafari 1972", 310.93, 344.7, 0, molalityOfMoleFraction(0.00335), 0.05},
    // O'Sullivan & Smith (1970), J. Phys. Chem. 74, 1460-1466: 51.5 degC.
    {"O'Sullivan 1970", 324.65, 101.3, 0, molalityOfMoleFraction(0.001427), 0.05},
    {"O'Sullivan 1970", 324.65, 607.8, 0, molalityOfMoleFraction(0.00409), 0.05},
    {"O'Sullivan 1970", 324.65, 101.3, 1, 0.06092, 0.06},
    // The same study in brines at high pressure, where the salt term's pressure dependence counts.
    {"O'Sullivan 1970", 324.65, 607.8, 1, 0.17416, 0.06},
    {"O'Sullivan 1970", 324.65, 303.9, 4, 0.05944, 0.06},
    {"O'Sullivan 1970", 324.65, 405.2, 4, 0.06881, 0.06},
    {"O'Sullivan 1970", 324.65, 506.5, 4, 0.07770, 0.06},
    // Stoessell & Byrne (1982), Geochim. Cosmochim. Acta 46, 1327-1332: 25 degC.
    {"Stoessell 1982", 298.15, 24.1, 0.5, 0.0284, 0.06},
    {"Stoessell 1982", 298.15, 51.7, 1, 0.0464, 0.06},
    {"Stoessell 1982", 298.15, 51.7, 2, 0.0347, 0.06},
    {"Stoessell 1982", 298.15, 51.7, 4, 0.0206, 0.06},
    // McGee, Susak, Sutton & Haas (1981), USGS Open-File Report 81-1294: 25 degC.
    {"McGee 1981", 298.15, 68.9, 0.9, 0.05878, 0.06},
    // The same tables at 250 degC and 10,000 to 20,000 psi.
    {"McGee 1981", 523.15, 689.5, 0.9, 0.89405, 0.06},
    {"McGee 1981", 523.15, 1034.2, 0.9, 1.14803, 0.06},
    {"McGee 1981", 523.15, 1379.0, 0.9, 1.34714, 0.06},
};

class MeasuredSolubility : public testing::TestWithParam<Measured>
{
};

TEST_P(MeasuredSolubility, LiesWithinTheModelsStatedDeviation)
{
    const Measured& m = GetParam();
    const auto model = methaneSolubility(Temperature::fromKelvin(m.kelvin), Pressure::fromBar(m.bar), m.nacl);
    ASSERT_TRUE(model.has_value()) << m.source;
    EXPECT_NEAR(*model / m.methane, 1.0, m.deviation)
        << m.source << " at " << m.kelvin << " K, " << m.bar << " bar, " << m.nacl << " mol/kg NaCl: model "
        << *model << ", measured " << m.methane;
}

INSTANTIATE_TEST_SUITE_P(Literature, MeasuredSolubility, testing::ValuesIn(kMeasured));

TEST(MethaneSolubility, FallsWithSaltAndRisesWithPressure)
{
    // Salting out and Henry's law, the two trends every data set shows.
    const double T = 350;
    EXPECT_GT(*methaneSolubility(Temperature::fromKelvin(T), Pressure::fromBar(300), 0),
              *methaneSolubility(Temperature::fromKelvin(T), Pressure::fromBar(300), 1));
    EXPECT_GT(*methaneSolubility(Temperature::fromKelvin(T), Pressure::fromBar(300), 1),
              *methaneSolubility(Temperature::fromKelvin(T), Pressure::fromBar(300), 3));
    EXPECT_LT(*methaneSolubility(Temperature::fromKelvin(T), Pressure::fromBar(100), 1),
              *methaneSolubility(Temperature::fromKelvin(T), Pressure::fromBar(300), 1));
}

// Salt lowers the solubility everywhere in the model's range, up to its saltiest, hottest and
// most compressed corner, where the brine still holds less methane than pure water.
TEST(MethaneSolubility, FallsWithSaltOverTheWholeRange)
{
    for (double kelvin = 275; kelvin <= 523.15; kelvin += 20)
        for (double bar = 50; bar <= 2000; bar += 150)
            for (double nacl = 0; nacl < 6; nacl += 1)
                EXPECT_GT(*methaneSolubility(Temperature::fromKelvin(kelvin), Pressure::fromBar(bar), nacl),
                          *methaneSolubility(Temperature::fromKelvin(kelvin), Pressure::fromBar(bar), nacl + 1))
                    << kelvin << " K, " << bar << " bar, " << nacl << " mol/kg NaCl";
    const double corner = *methaneSolubility(Temperature::fromKelvin(523.15), Pressure::fromBar(2000), 6);
    EXPECT_GT(corner, 0);
    EXPECT_LT(corner, *methaneSolubility(Temperature::fromKelvin(523.15), Pressure::fromBar(2000), 0));
    EXPECT_LT(corner, kMostMethane);
}

TEST(MethaneSolubility, NeedsAPressureAboveTheWatersVapourPressure)
{
    // At 200 degC water boils at 15.5 bar: no methane gas phase below.
    EXPECT_FALSE(methaneSolubility(Temperature::fromKelvin(473.15), Pressure::fromBar(10), 0).has_value());
    EXPECT_TRUE(methaneSolubility(Temperature::fromKelvin(473.15), Pressure::fromBar(20), 0).has_value());
}

// ln phi = integral from 0 to P of (Z - 1)/P dP: the closed form of the equation of state
// against a Simpson integral of its compressibility.
TEST(MethaneFugacityCoefficient, IsTheIntegralOfItsCompressibility)
{
    struct Case
    {
        double kelvin, bar;
    };
    for (const Case c : {Case{273.15, 50}, Case{298.15, 100}, Case{373.15, 1000}, Case{473.15, 2000}, Case{523.15, 300}}) {
        // In ln P from a pressure where Z - 1 is nil: integrand (Z - 1) d(ln P).
        const double lowest = 1e-4;
        const int intervals = 2000;
        const double h = std::log(c.bar / lowest) / intervals;
        double sum = 0;
        for (int i = 0; i <= intervals; ++i) {
            const double P = lowest * std::exp(i * h);
            const double weight = (i == 0 || i == intervals) ? 1 : (i % 2 ? 4 : 2);
            sum += weight * (*methaneCompressibility(Temperature::fromKelvin(c.kelvin), Pressure::fromBar(P)) - 1);
        }
        const double lnPhi = sum * h / 3;
        const auto phi = methaneFugacityCoefficient(Temperature::fromKelvin(c.kelvin), Pressure::fromBar(c.bar));
        ASSERT_TRUE(phi.has_value());
        EXPECT_NEAR(std::log(*phi), lnPhi, 1e-6) << c.kelvin << " K, " << c.bar << " bar";
    }
}

TEST(MethaneFugacityCoefficient, TendsToOneAtLowPressureAndPassesItAtHighPressure)
{
    EXPECT_NEAR(*methaneFugacityCoefficient(Temperature::fromKelvin(298.15), Pressure::fromBar(0.01)), 1.0, 1e-4);
    EXPECT_LT(*methaneFugacityCoefficient(Temperature::fromKelvin(298.15), Pressure::fromBar(100)),
              1.0); // attraction wins
    EXPECT_GT(*methaneFugacityCoefficient(Temperature::fromKelvin(373.15), Pressure::fromBar(1000)),
              1.0); // repulsion wins
}

// The IAPWS steam tables (Wagner & Pruss 2002, Table 13.1): saturation pressures.
TEST(WaterVapourPressure, MatchesTheSteamTables)
{
    struct Case
    {
        double kelvin, bar;
    };
    for (const Case c : {Case{298.15, 0.0316975}, Case{373.124, 1.01325}, Case{473.15, 15.5467}, Case{523.15, 39.7616}})
        EXPECT_NEAR(waterVapourPressure(Temperature::fromKelvin(c.kelvin)).bar() / c.bar, 1.0, 2e-4) << c.kelvin;
}

TEST(AqueousIsopleth, EachPointSaturatesTheBrineTo001Bar)
{
    const double methane = 0.1, nacl = 1;
    const Outcome<Isopleth> found = isopleth(methane, nacl);
    ASSERT_TRUE(found) << found.refusal().sentence.toStdString();
    const Isopleth& curve = found.value();
    ASSERT_GE(curve.points.size(), 40u);
    EXPECT_DOUBLE_EQ(curve.points.front().celsius, 0);
    EXPECT_DOUBLE_EQ(curve.points.back().celsius, 250);
    for (const IsoplethPoint& p : curve.points) {
        const Temperature T = Temperature::fromCelsius(p.celsius);
        EXPECT_NEAR(*methaneSolubility(T, Pressure::fromBar(p.bar), nacl) / methane, 1.0, 1e-6) << p.celsius;
        // The saturation pressure lies within 0.01 bar: less methane dissolves below, more above.
        EXPECT_LT(*methaneSolubility(T, Pressure::fromBar(p.bar - 0.01), nacl), methane) << p.celsius;
        EXPECT_GT(*methaneSolubility(T, Pressure::fromBar(p.bar + 0.01), nacl), methane) << p.celsius;
    }
}

TEST(AqueousIsopleth, RefusesBrinesOutsideTheModelNamingItsRange)
{
    struct Case
    {
        double methane, nacl;
        const char* named;
    };
    for (const Case c : {Case{0, 1, "above 0 and at most 1.79 mol/kg"}, Case{-0.1, 1, "above 0"},
                         Case{2.5, 1, "at most 1.79 mol/kg"}, Case{0.1, 6.5, "from 0 to 6 mol/kg"},
                         Case{0.1, -1, "from 0 to 6 mol/kg"}, Case{std::nan(""), 1, "CH4 molality"}}) {
        const Outcome<Isopleth> curve = isopleth(c.methane, c.nacl);
        ASSERT_FALSE(curve) << c.named;
        EXPECT_EQ(curve.refusal().code, RefusalCode::badInput);
        EXPECT_TRUE(curve.refusal().sentence.contains(onScreen(c.named))) << curve.refusal().sentence.toStdString();
    }
}

TEST(AqueousIsopleth, NamesEachTemperatureWithoutAPressureAndWhy)
{
    // 1.5 mol/kg is more than cold water holds below 2000 bar.
    const Outcome<Isopleth> rich = isopleth(1.5, 0);
    ASSERT_TRUE(rich);
    ASSERT_FALSE(rich->gaps.empty());
    ASSERT_FALSE(rich->points.empty());
    EXPECT_DOUBLE_EQ(rich->gaps.front().celsius, 0);
    const QString richWhy = rich->gaps.front().why.sentence;
    EXPECT_TRUE(richWhy.contains("no pressure up to 2000 bar")) << richWhy.toStdString();
    // So little methane that cold water holds more already at 1 bar.
    const Outcome<Isopleth> poor = isopleth(0.0005, 0);
    ASSERT_TRUE(poor);
    ASSERT_FALSE(poor->gaps.empty());
    EXPECT_DOUBLE_EQ(poor->gaps.front().celsius, 0);
    const QString poorWhy = poor->gaps.front().why.sentence;
    EXPECT_TRUE(poorWhy.contains(onScreen("already at 1.00 bar"))) << poorWhy.toStdString();
}

// A straight isochore, 20 bar a degree from 0 bar at 100 degC, crosses the isopleth of 0.1
// mol/kg in 1 m NaCl once: the crossing lies on both to 0.01 bar.
TEST(AqueousCrossing, LiesOnTheIsochoreAndTheIsopleth)
{
    const auto line = [](Temperature T) -> std::optional<Pressure> {
        return Pressure::fromBar(20 * (T.celsius() - 100));
    };
    const Outcome<IsoplethPoint> found = crossing(line, Temperature::fromCelsius(100), 0.1, 1);
    ASSERT_TRUE(found) << found.refusal().sentence.toStdString();
    const auto [celsius, bar] = found.value();
    EXPECT_NEAR(20 * (celsius - 100), bar, 0.01);
    EXPECT_NEAR(*methaneSolubility(Temperature::fromCelsius(celsius), Pressure::fromBar(bar), 1) / 0.1, 1.0, 1e-6);
    EXPECT_GT(celsius, 100);
    EXPECT_LT(celsius, 250);
}

TEST(AqueousCrossing, SaysWhenTheCurvesDoNotMeet)
{
    // Always 3000 bar: above every saturation pressure of the model.
    const auto high = [](Temperature) -> std::optional<Pressure> { return Pressure::fromBar(3000); };
    const Outcome<IsoplethPoint> apart = crossing(high, Temperature::fromCelsius(120), 0.1, 1);
    ASSERT_FALSE(apart);
    EXPECT_EQ(apart.refusal().code, RefusalCode::noSuchState);
    const QString why = apart.refusal().sentence;
    EXPECT_TRUE(why.contains(onScreen("do not meet between 120.00 °C and 250 °C"))) << why.toStdString();
}

TEST(AqueousIsopleth, IsNamedAfterItsMolalities)
{
    EXPECT_EQ(isoplethName(0.1, 1), QStringLiteral("Aqueous m(CH4) 0.10, m(NaCl) 1.00"));
}

TEST(SaturationPressure, RefusesATemperatureOutsideTheModel)
{
    for (const double celsius : {260.0, -0.01}) {
        const Outcome<Pressure> outside = saturationPressure(Temperature::fromCelsius(celsius), 0.1, 1);
        ASSERT_FALSE(outside) << celsius;
        EXPECT_EQ(outside.refusal().code, RefusalCode::badInput);
        EXPECT_TRUE(outside.refusal().sentence.contains("0 to 250 °C")) << outside.refusal().sentence.toStdString();
    }
    // The ends of the range are within it.
    for (const double celsius : {0.0, 250.0})
        EXPECT_TRUE(saturationPressure(Temperature::fromCelsius(celsius), 0.1, 1)) << celsius;
}

// The brine's calculations take a temperature and a pressure each with its unit, and answer
// pressures with theirs: bare numbers do not compile.
template <typename... Values>
concept SolubilityAt = requires(Values... values) { methaneSolubility(values...); };
template <typename Value>
concept BrineSaturationAt = requires(Value T) {
    { saturationPressure(T, 0.1, 1) } -> std::same_as<Outcome<Pressure>>;
};
static_assert(SolubilityAt<Temperature, Pressure, double>);
static_assert(!SolubilityAt<double, double, double>);
static_assert(!SolubilityAt<Pressure, Temperature, double>);
static_assert(BrineSaturationAt<Temperature>);
static_assert(!BrineSaturationAt<double>);
static_assert(std::is_same_v<decltype(waterVapourPressure(Temperature::fromKelvin(300))), Pressure>);

TEST(SaturationPressure, AtTheBoilingPointOfWaterAtOneAtmosphereIsAboveIt)
{
    // Boiling water at 1 atm: the brine needs its methane partial pressure on top.
    const Temperature boiling = Temperature::fromKelvin(373.124);
    EXPECT_NEAR(waterVapourPressure(boiling).pascal(), 101325, 0.0002 * 101325);
    const Outcome<Pressure> P = saturationPressure(boiling, 0.001, 0);
    ASSERT_TRUE(P) << P.refusal().sentence.toStdString();
    EXPECT_GT(P->bar(), waterVapourPressure(boiling).bar());
}

}  // namespace
}  // namespace quorvel::aqueous
