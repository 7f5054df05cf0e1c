// Methane solubility in water and NaCl brines against the model's own printed tables and
// against measured values (with the statement of how far to trust it that the README and the
// log make), the methane fugacity coefficient against the integral of its own compressibility
// and a printed value, the water in the gas against Eq. 5 written out here with the steam
// tables, the water vapour pressure against the steam tables, and the aqueous isopleth: each
// point saturates the brine, for every molality the page takes, and every brine, temperature
// or pressure outside the model is refused by every calculation with the page's sentence.
#include "calc/AqueousMethane.h"

#include "support/screen_numbers.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLocale>

#include <cmath>
#include <functional>
#include <map>
#include <vector>
#include <concepts>
#include <type_traits>

namespace quorvel::aqueous {
namespace {

constexpr double kWaterMolesPerKg = 1000 / 18.01528;

// The model's answers where it has one; a refusal throws and fails the test.
double dissolved(Temperature T, Pressure P, double nacl)
{
    return methaneSolubility(T, P, nacl).value();
}

double phiOf(Temperature T, Pressure P)
{
    return methaneFugacityCoefficient(T, P).value();
}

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
    // The same tables at 250 degC and 10,000 to 20,000 psi, where the model dissolves less than
    // was measured, as the statement of how far to trust it says (TrustStatement below).
    {"McGee 1981", 523.15, 689.5, 0.9, 0.89405, 0.06},
    {"McGee 1981", 523.15, 1034.2, 0.9, 1.14803, 0.06},
    {"McGee 1981", 523.15, 1379.0, 0.9, 1.34714, 0.08},
};

class MeasuredSolubility : public testing::TestWithParam<Measured>
{
};

TEST_P(MeasuredSolubility, LiesWithinTheModelsStatedDeviation)
{
    const Measured& m = GetParam();
    const Outcome<double> model = methaneSolubility(Temperature::fromKelvin(m.kelvin), Pressure::fromBar(m.bar), m.nacl);
    ASSERT_TRUE(model) << m.source << ": " << model.refusal().sentence.toStdString();
    EXPECT_NEAR(model.value() / m.methane, 1.0, m.deviation)
        << m.source << " at " << m.kelvin << " K, " << m.bar << " bar, " << m.nacl << " mol/kg NaCl: model "
        << model.value() << ", measured " << m.methane;
}

INSTANTIATE_TEST_SUITE_P(Literature, MeasuredSolubility, testing::ValuesIn(kMeasured));

TEST(MethaneSolubility, FallsWithSaltAndRisesWithPressure)
{
    // Salting out and Henry's law, the two trends every data set shows.
    const double T = 350;
    EXPECT_GT(dissolved(Temperature::fromKelvin(T), Pressure::fromBar(300), 0),
              dissolved(Temperature::fromKelvin(T), Pressure::fromBar(300), 1));
    EXPECT_GT(dissolved(Temperature::fromKelvin(T), Pressure::fromBar(300), 1),
              dissolved(Temperature::fromKelvin(T), Pressure::fromBar(300), 3));
    EXPECT_LT(dissolved(Temperature::fromKelvin(T), Pressure::fromBar(100), 1),
              dissolved(Temperature::fromKelvin(T), Pressure::fromBar(300), 1));
}

// Salt lowers the solubility everywhere in the model's range, up to its saltiest, hottest and
// most compressed corner, where the brine still holds less methane than pure water.
TEST(MethaneSolubility, FallsWithSaltOverTheWholeRange)
{
    for (double kelvin = 275; kelvin <= 523.15; kelvin += 20)
        for (double bar = 50; bar <= 2000; bar += 150)
            for (double nacl = 0; nacl < 6; nacl += 1)
                EXPECT_GT(dissolved(Temperature::fromKelvin(kelvin), Pressure::fromBar(bar), nacl),
                          dissolved(Temperature::fromKelvin(kelvin), Pressure::fromBar(bar), nacl + 1))
                    << kelvin << " K, " << bar << " bar, " << nacl << " mol/kg NaCl";
    const double corner = dissolved(Temperature::fromKelvin(523.15), Pressure::fromBar(2000), 6);
    EXPECT_GT(corner, 0);
    EXPECT_LT(corner, dissolved(Temperature::fromKelvin(523.15), Pressure::fromBar(2000), 0));
    EXPECT_LT(corner, kMostMethane);
}

TEST(MethaneSolubility, NeedsAPressureAboveTheWatersVapourPressure)
{
    // At 200 degC water boils at 15.5 bar: no methane gas phase below.
    const Outcome<double> below = methaneSolubility(Temperature::fromKelvin(473.15), Pressure::fromBar(10), 0);
    ASSERT_FALSE(below);
    EXPECT_EQ(below.refusal().code, RefusalCode::noSuchState);
    EXPECT_TRUE(below.refusal().sentence.contains("no methane dissolves")) << below.refusal().sentence.toStdString();
    EXPECT_TRUE(methaneSolubility(Temperature::fromKelvin(473.15), Pressure::fromBar(20), 0));
}

// ln phi = integral from 0 to P of (Z - 1)/P dP: the closed form of the equation of state
// against a Simpson integral of its compressibility.
TEST(MethaneFugacityCoefficient, IsTheIntegralOfItsCompressibility)
{
    struct Case
    {
        double kelvin, bar;
    };
    // Up to the model's 2000 bar at its coldest and hottest: the gas root, not a spurious one.
    for (const Case c : {Case{273.15, 50}, Case{298.15, 100}, Case{373.15, 1000}, Case{473.15, 2000}, Case{523.15, 300},
                         Case{273.15, 2000}, Case{523.15, 2000}, Case{323.15, 1999.99}}) {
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
        const Outcome<double> phi = methaneFugacityCoefficient(Temperature::fromKelvin(c.kelvin), Pressure::fromBar(c.bar));
        ASSERT_TRUE(phi) << phi.refusal().sentence.toStdString();
        EXPECT_NEAR(std::log(phi.value()), lnPhi, 1e-6) << c.kelvin << " K, " << c.bar << " bar";
    }
}

TEST(MethaneFugacityCoefficient, TendsToOneAtLowPressureAndPassesItAtHighPressure)
{
    EXPECT_NEAR(phiOf(Temperature::fromKelvin(298.15), Pressure::fromBar(1)), 1.0, 3e-3);
    EXPECT_LT(phiOf(Temperature::fromKelvin(298.15), Pressure::fromBar(100)),
              1.0); // attraction wins
    EXPECT_GT(phiOf(Temperature::fromKelvin(373.15), Pressure::fromBar(1000)),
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
    EXPECT_DOUBLE_EQ(curve.points.front().T.celsius(), 0);
    EXPECT_DOUBLE_EQ(curve.points.back().T.celsius(), 250);
    for (const IsoplethPoint& p : curve.points) {
        const double bar = p.P.bar();
        EXPECT_NEAR(dissolved(p.T, p.P, nacl) / methane, 1.0, 1e-6) << p.T.celsius();
        // The saturation pressure lies within 0.01 bar: less methane dissolves below, more above.
        EXPECT_LT(dissolved(p.T, Pressure::fromBar(bar - 0.01), nacl), methane) << p.T.celsius();
        EXPECT_GT(dissolved(p.T, Pressure::fromBar(bar + 0.01), nacl), methane) << p.T.celsius();
    }
}

TEST(AqueousIsopleth, RefusesBrinesOutsideTheModelNamingItsRange)
{
    struct Case
    {
        double methane, nacl;
        const char* named;
    };
    for (const Case c : {Case{0, 1, "above 0 and at most 1.70 mol/kg"}, Case{-0.1, 1, "above 0"},
                         Case{1.71, 1, "at most 1.70 mol/kg"}, Case{0.1, 6.5, "from 0 to 6 mol/kg"},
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

// Many brines computed side by side answer, each in its place, what each answers alone: the
// refused among them too, and more brines than the machine has processors.
TEST(AqueousIsopleth, ManyBrinesSideBySideAreEachAsComputedAlone)
{
    std::vector<Brine> brines;
    for (int i = 0; i < 24; ++i)
        brines.push_back({0.02 + 0.01 * i, 0.25 * (i % 7)});
    brines[5].nacl = 6.5;  // outside the model's range
    brines.push_back({1.5, 0});  // with gaps
    const std::vector<Outcome<Isopleth>> curves = isopleths(brines);
    ASSERT_EQ(curves.size(), brines.size());
    for (std::size_t i = 0; i < brines.size(); ++i) {
        const Outcome<Isopleth> alone = isopleth(brines[i].methane, brines[i].nacl);
        ASSERT_EQ(bool(curves[i]), bool(alone)) << i;
        if (!alone) {
            EXPECT_EQ(curves[i].refusal().sentence, alone.refusal().sentence) << i;
            continue;
        }
        ASSERT_EQ(curves[i]->points.size(), alone->points.size()) << i;
        ASSERT_EQ(curves[i]->gaps.size(), alone->gaps.size()) << i;
        for (std::size_t k = 0; k < alone->points.size(); ++k) {
            EXPECT_EQ(curves[i]->points[k].T, alone->points[k].T) << i;
            EXPECT_EQ(curves[i]->points[k].P, alone->points[k].P) << i;
        }
    }
    EXPECT_TRUE(isopleths({}).empty());
}

// The isopleth as a file keeps it: its points' temperatures as the records give them back.
KeptIsopleth keptOf(const Brine& brine, const Isopleth& curve)
{
    KeptIsopleth kept{brine, {}, {}, {}};
    for (const IsoplethPoint& point : curve.points) {
        kept.celsius.push_back(point.T.celsius());
        kept.bar.push_back(point.P.bar());
    }
    for (const IsoplethGap& gap : curve.gaps)
        kept.gapCelsius.push_back(gap.celsius);
    return kept;
}

// A kept isopleth is taken as it is only where the model confirms it: its own temperatures,
// pressures of the model's range, gaps that are gaps and a middle point of the model's; a
// curve of another brine, or one altered, is not.
TEST(KeptAqueousIsopleth, IsConfirmedOnlyWhereTheModelAgreesWithIt)
{
    const Brine brine{1.0, 0};  // with gaps where cold water holds less
    const Outcome<Isopleth> computed = isopleth(brine.methane, brine.nacl);
    ASSERT_TRUE(computed && !computed->gaps.empty() && computed->points.size() > 4);
    const KeptIsopleth own = keptOf(brine, computed.value());
    struct Case
    {
        const char* what;
        std::function<void(KeptIsopleth&)> alter;
        bool confirmed;
    };
    const std::size_t middle = own.celsius.size() / 2;
    const Case cases[] = {
        {"as computed", [](KeptIsopleth&) {}, true},
        {"temperatures as typed", [](KeptIsopleth& k) { for (double& c : k.celsius) c = std::round(c); }, true},
        {"another brine's curve", [](KeptIsopleth& k) { k.brine.methane = 0.9; }, false},
        {"middle pressure 1e-6 off", [&](KeptIsopleth& k) { k.bar[middle] *= 1 + 1e-6; }, false},
        {"brine out of range", [](KeptIsopleth& k) { k.brine.nacl = 6.5; }, false},
        {"a point dropped", [](KeptIsopleth& k) { k.celsius.pop_back(), k.bar.pop_back(); }, false},
        {"a pressure missing", [](KeptIsopleth& k) { k.bar.pop_back(); }, false},
        {"a temperature off the steps", [](KeptIsopleth& k) { k.celsius.back() -= 2.5; }, false},
        {"two points swapped", [](KeptIsopleth& k) { std::swap(k.celsius[1], k.celsius[2]); }, false},
        {"a gap that has a pressure",
         [](KeptIsopleth& k) {
             k.gapCelsius.push_back(k.celsius.back());
             k.celsius.pop_back(), k.bar.pop_back();
         },
         false},
        {"a gap dropped", [](KeptIsopleth& k) { k.gapCelsius.erase(k.gapCelsius.begin()); }, false},
        {"a pressure of no number", [](KeptIsopleth& k) { k.bar.front() = std::nan(""); }, false},
        {"a pressure beyond 2000 bar", [](KeptIsopleth& k) { k.bar.back() = 2500; }, false},
        {"no points", [](KeptIsopleth& k) { k.celsius.clear(), k.bar.clear(); }, false},
    };
    std::vector<KeptIsopleth> kept;
    for (const Case& c : cases) {
        kept.push_back(own);
        c.alter(kept.back());
    }
    const std::vector<std::optional<Isopleth>> confirmed = confirmedIsopleths(kept);
    ASSERT_EQ(confirmed.size(), kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        ASSERT_EQ(confirmed[i].has_value(), cases[i].confirmed);
        if (!confirmed[i])
            continue;
        ASSERT_EQ(confirmed[i]->points.size(), computed->points.size());
        for (std::size_t k = 0; k < computed->points.size(); ++k) {
            EXPECT_EQ(confirmed[i]->points[k].T, computed->points[k].T);
            EXPECT_EQ(confirmed[i]->points[k].P, computed->points[k].P);
        }
        ASSERT_EQ(confirmed[i]->gaps.size(), computed->gaps.size());
        for (std::size_t k = 0; k < computed->gaps.size(); ++k) {
            EXPECT_EQ(confirmed[i]->gaps[k].celsius, computed->gaps[k].celsius);
            EXPECT_EQ(confirmed[i]->gaps[k].why.sentence, computed->gaps[k].why.sentence);
        }
    }
    EXPECT_TRUE(confirmedIsopleths({}).empty());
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
    const auto [T, P] = found.value();
    const double celsius = T.celsius();
    EXPECT_NEAR(20 * (celsius - 100), P.bar(), 0.01);
    EXPECT_NEAR(dissolved(T, P, 1) / 0.1, 1.0, 1e-6);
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

// Three significant figures at least, more where the molality has them: names tell brines apart.
TEST(AqueousIsopleth, IsNamedAfterItsMolalitiesWithTheDigitsThatTellThemApart)
{
    struct Case
    {
        double methane, nacl;
        const char* name;
    };
    for (const Case c : {Case{0.1, 1, "Aqueous m(CH4) 0.100, m(NaCl) 1.00"},
                         Case{0.035, 2, "Aqueous m(CH4) 0.0350, m(NaCl) 2.00"},
                         Case{0.0351, 2, "Aqueous m(CH4) 0.0351, m(NaCl) 2.00"},
                         Case{0.123456, 0.5, "Aqueous m(CH4) 0.123456, m(NaCl) 0.500"},
                         Case{1e-9, 0, "Aqueous m(CH4) 1.00e-09, m(NaCl) 0.00"},
                         Case{1.7, 6, "Aqueous m(CH4) 1.70, m(NaCl) 6.00"}})
        EXPECT_EQ(isoplethName(c.methane, c.nacl), QString::fromUtf8(c.name));
    EXPECT_NE(isoplethName(0.035, 1), isoplethName(0.0351, 1));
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


// ---- The model's own printed tables ----

struct Printed
{
    const char* table;
    double kelvin, bar, nacl;
    double methane;  // mol/kg, as printed (five decimals)
};

// Duan & Mao (2006), the calculated solubilities they print for pure water (Table 4) and for
// 1, 2, 4 and 6 mol/kg NaCl (Tables 5 to 8), at the corners and the middle of the model's range.
// Each is reproduced to its printed digits: within half a unit of the fifth decimal.
const Printed kPrintedToTheirDigits[] = {
    {"Table 4", 273.15, 1, 0, 0.00247},     {"Table 4", 333.15, 2000, 0, 0.35486},
    {"Table 4", 423.15, 1000, 0, 0.43466},  {"Table 5", 273.15, 1, 1, 0.00177},
    {"Table 5", 333.15, 2000, 1, 0.27167},  {"Table 5", 423.15, 1000, 1, 0.35113},
    {"Table 6", 273.15, 1, 2, 0.00127},     {"Table 7", 273.15, 1, 4, 0.00067},
    {"Table 7", 303.15, 2000, 4, 0.09776},  {"Table 8", 273.15, 1, 6, 0.00036},
    {"Table 8", 303.15, 2000, 6, 0.05366},
};

TEST(PrintedTables, AreReproducedToTheirDigits)
{
    for (const Printed& p : kPrintedToTheirDigits)
        EXPECT_NEAR(dissolved(Temperature::fromKelvin(p.kelvin), Pressure::fromBar(p.bar), p.nacl), p.methane, 0.5e-5)
            << p.table << ": " << p.kelvin << " K, " << p.bar << " bar, " << p.nacl << " mol/kg NaCl";
}

// Hot concentrated brines at 1000 bar, where the water in the gas counts most: the paper's
// x(H2O) of the brine is not spelled out, and the form used here lands within two units of
// the fifth printed decimal (the water-free shortcut missed them by 30 to 70 units).
TEST(PrintedTables, HotBrinesAreReproducedToTwoUnitsOfTheirLastDigit)
{
    for (const Printed& p : {Printed{"Table 6", 423.15, 1000, 2, 0.28535}, Printed{"Table 7", 423.15, 1000, 4, 0.19183},
                             Printed{"Table 8", 423.15, 1000, 6, 0.13205}})
        EXPECT_NEAR(dissolved(Temperature::fromKelvin(p.kelvin), Pressure::fromBar(p.bar), p.nacl), p.methane, 2e-5)
            << p.table << ": " << p.kelvin << " K, " << p.bar << " bar, " << p.nacl << " mol/kg NaCl";
}

// Duan, Moller & Weare (1992), Table 4: the fugacity coefficient of methane at 0 degC and 1 bar.
TEST(MethaneFugacityCoefficient, MatchesTheEquationsPrintedValue)
{
    EXPECT_NEAR(phiOf(Temperature::fromCelsius(0), Pressure::fromBar(1)), 0.9977, 0.5e-4);
}

// ---- The water in the gas ----

// Duan & Mao (2006), Eq. 5 and Eq. 6 written out here, with the steam tables' vapour pressure
// and saturated liquid density (IAPWS-95, Wagner & Pruss 2002, Table 13.1) at 150, 200 and
// 250 degC.
struct SteamTable
{
    double celsius, saturationBar, liquidDensity;  // bar, kg/m3
};
const SteamTable kSteam[] = {{150, 4.7617, 917.01}, {200, 15.549, 864.66}, {250, 39.762, 798.89}};

double waterInGasByEq5(const SteamTable& s, double bar, double nacl)
{
    const double kelvin = s.celsius + 273.15;
    const double lnPhi = -1.42006707e-2 + 1.08369910e-2 * bar - 1.59213160e-6 * bar * bar
                         - 1.10804676e-5 * bar * kelvin - 3.14287155 * bar / kelvin + 1.06338095e-3 * bar * bar / kelvin;
    const double volume = 18.01528 / s.liquidDensity * 1000;  // cm3/mol
    const double ions = 2 * nacl * 0.01801528;
    const double water = 1 - 2 * ions / (1 + ions);
    return water * s.saturationBar / (std::exp(lnPhi) * bar) * std::exp(volume * (bar - s.saturationBar) / (83.14472 * kelvin));
}

TEST(WaterInGas, IsDuanAndMaosEq5WithTheSteamTables)
{
    for (const SteamTable& s : kSteam)
        for (const double bar : {50.0, 300.0, 1000.0, 2000.0})
            for (const double nacl : {0.0, 3.0}) {
                const Outcome<double> model = waterInGas(Temperature::fromCelsius(s.celsius), Pressure::fromBar(bar), nacl);
                ASSERT_TRUE(model);
                EXPECT_NEAR(model.value() / waterInGasByEq5(s, bar, nacl), 1.0, 2e-4) << s.celsius << " degC, " << bar << " bar";
            }
}

// The isopleth of 0.1 mol/kg in pure water lies where the gas holds Eq. 5's water: at 150, 200
// and 250 degC higher than where y(CH4) = (P - Psat) / P would put it, by what Eq. 5 adds.
TEST(AqueousIsopleth, OfPureWaterMovesAsEq5MovesIt)
{
    struct Moved
    {
        const SteamTable& steam;
        double fromBar, toBar;  // how much higher than the shortcut's, bounds (bar)
    };
    for (const Moved m : {Moved{kSteam[0], 1.2, 1.45}, Moved{kSteam[1], 2.3, 2.5}, Moved{kSteam[2], 4.5, 4.9}}) {
        const Temperature T = Temperature::fromCelsius(m.steam.celsius);
        const Outcome<Pressure> found = saturationPressure(T, 0.1, 0);
        ASSERT_TRUE(found) << found.refusal().sentence.toStdString();
        const double P = found->bar();
        // Where the gas is dry the brine would dissolve this much; the gas's water takes its share,
        // Eq. 5's at the isopleth.
        const auto dry = [&](double bar) {
            return dissolved(T, Pressure::fromBar(bar), 0) / (1 - waterInGas(T, Pressure::fromBar(bar), 0).value());
        };
        EXPECT_NEAR(waterInGas(T, found.value(), 0).value() / waterInGasByEq5(m.steam, P, 0), 1.0, 2e-4) << m.steam.celsius;
        EXPECT_NEAR(dry(P) * (1 - waterInGasByEq5(m.steam, P, 0)), 0.1, 1e-4) << m.steam.celsius;
        // The shortcut's pressure for the same brine, by bisection on its own water term.
        double low = m.steam.saturationBar * 1.001, high = P;
        for (int i = 0; i < 100; ++i) {
            const double middle = (low + high) / 2;
            (dry(middle) * (middle - m.steam.saturationBar) / middle < 0.1 ? low : high) = middle;
        }
        const double rise = P - (low + high) / 2;
        EXPECT_GT(rise, m.fromBar) << m.steam.celsius << " degC: " << rise << " bar";
        EXPECT_LT(rise, m.toBar) << m.steam.celsius << " degC: " << rise << " bar";
    }
}

// The most methane of the model's range: pure water at 250 degC and 2000 bar, above the
// field's limit by less than a hundredth.
TEST(MethaneSolubility, MostInTheRangeIsTheFieldsLimit)
{
    const double most = dissolved(Temperature::fromCelsius(250), Pressure::fromBar(2000), 0);
    EXPECT_GE(most, kMostMethane);
    EXPECT_LT(most, kMostMethane + 0.01);
    for (double celsius = 0; celsius <= 250; celsius += 10)
        for (double bar = 100; bar <= 2000; bar += 100)
            EXPECT_LE(dissolved(Temperature::fromCelsius(celsius), Pressure::fromBar(bar), 0), most) << celsius << ", " << bar;
}

// ---- Refusals ----

// What the page refuses, every calculation refuses with the page's own sentence.
TEST(AqueousModel, EveryCalculationRefusesWhatThePageRefusesWithItsSentence)
{
    const QString salt = checkBrine(0.1, -5).refusal().sentence;
    EXPECT_EQ(checkBrine(0.1, std::nan("")).refusal().sentence, salt);
    const QString cold = saturationPressure(Temperature::fromCelsius(-50), 0.1, 1).refusal().sentence;
    const QString hot = saturationPressure(Temperature::fromCelsius(300), 0.1, 1).refusal().sentence;
    EXPECT_TRUE(cold.contains(onScreen("-50.00 °C is outside the model's range, 0 to 250 °C."))) << cold.toStdString();
    EXPECT_TRUE(hot.contains(onScreen("300.00 °C"))) << hot.toStdString();
    struct Case
    {
        double celsius, bar, nacl;
        QString sentence;
    };
    const Case cases[] = {{100, 500, -5, salt},   {100, 500, std::nan(""), salt}, {-50, 500, 1, cold},
                          {300, 500, 1, hot},     {100, 3000, 1, QString()},     {100, 0.5, 1, QString()}};
    for (const Case& c : cases) {
        const Temperature T = Temperature::fromCelsius(c.celsius);
        const Pressure P = Pressure::fromBar(c.bar);
        const Outcome<double> solubility = methaneSolubility(T, P, c.nacl);
        ASSERT_FALSE(solubility) << c.celsius << ", " << c.bar << ", " << c.nacl;
        EXPECT_EQ(solubility.refusal().code, RefusalCode::badInput);
        if (!c.sentence.isEmpty())
            EXPECT_EQ(solubility.refusal().sentence, c.sentence);
        else
            EXPECT_TRUE(solubility.refusal().sentence.contains(onScreen("is outside the model's range, 1 to 2000 bar.")))
                << solubility.refusal().sentence.toStdString();
        if (c.bar == 500) {
            const Outcome<Pressure> saturation = saturationPressure(T, 0.1, c.nacl);
            ASSERT_FALSE(saturation);
            EXPECT_EQ(saturation.refusal().sentence, c.sentence);
        }
        if (std::isfinite(c.nacl) && c.nacl >= 0) {
            const Outcome<double> phi = methaneFugacityCoefficient(T, P);
            ASSERT_FALSE(phi);
            EXPECT_EQ(phi.refusal().sentence, solubility.refusal().sentence);
        }
    }
}

// The gas root of the equation of state holds to 2000 bar; beyond, where it would land on a
// spurious root, the model's range ends.
TEST(MethaneFugacityCoefficient, HoldsToTheModelsPressureAndRefusesBeyond)
{
    for (double celsius = 0; celsius <= 250; celsius += 25) {
        double previous = 0;
        for (double bar = 1; bar <= 2000; bar += 19.99) {
            const double phi = phiOf(Temperature::fromCelsius(celsius), Pressure::fromBar(bar));
            if (previous > 0) {  // smooth: no jump to another root
                EXPECT_NEAR(std::log(phi / previous), 0, 0.05) << celsius << " degC, " << bar << " bar";
            }
            previous = phi;
        }
        for (const double bar : {2000.01, 6250.0, 10000.0})
            EXPECT_FALSE(methaneFugacityCoefficient(Temperature::fromCelsius(celsius), Pressure::fromBar(bar))) << bar;
    }
}

// ---- The smallest molalities ----

// However little methane the field takes, each isopleth point dissolves it: the saturation
// pressure is found to the molality, not to a fixed fraction of a bar.
TEST(AqueousIsopleth, EachPointDissolvesEvenTheSmallestMolality)
{
    for (const double methane : {1e-9, 1e-7, 1e-6, 1e-5})
        for (const double nacl : {0.0, 3.0}) {
            const Outcome<Isopleth> found = isopleth(methane, nacl);
            ASSERT_TRUE(found) << methane << ": " << found.refusal().sentence.toStdString();
            ASSERT_FALSE(found->points.empty());
            for (const IsoplethPoint& p : found->points)
                EXPECT_NEAR(dissolved(p.T, p.P, nacl) / methane, 1.0, 1e-6)
                    << methane << " mol/kg, " << nacl << " NaCl, " << p.T.celsius() << " degC, " << p.P.bar() << " bar";
        }
}


// ---- How far to trust the model ----

// Measured methane solubilities in NaCl brines among those Duan & Mao (2006) fitted, as the
// GasBrineBench compilation (github.com/jmoortgat/GasBrineBench, data/solubility.csv) lists
// them: McGee, Susak, Sutton & Haas (1981; Susak 1980 in the compilation), 45 to 250 degC and
// 0.9 to 4.27 mol/kg NaCl at 1,000 to 20,000 psi; O'Sullivan & Smith (1970), 50, 102 and
// 125 degC in 1 and 4 mol/kg NaCl.
constexpr double kSusakBar[] = {68.9, 172.4, 344.7, 689.5, 1034.2, 1379};
struct SusakRow
{
    double kelvin, nacl;
    double methane[6];  // mol/kg at kSusakBar
};
const SusakRow kSusak[] = {
    {318, 0.9, {0.04544, 0.08797, 0.13363, 0.19012, 0.22756, 0.25585}},
    {318, 1.9, {0.03375, 0.06535, 0.09927, 0.14124, 0.16905, 0.19006}},
    {318, 3.02, {0.02421, 0.04688, 0.07121, 0.10132, 0.12127, 0.13634}},
    {318, 4.27, {0.01666, 0.03226, 0.04901, 0.06972, 0.08345, 0.09383}},
    {333, 0.9, {0.04002, 0.0798, 0.12397, 0.17995, 0.21757, 0.24621}},
    {333, 1.9, {0.02973, 0.05928, 0.0921, 0.13368, 0.16153, 0.1857}},
    {333, 3.02, {0.02133, 0.04253, 0.06607, 0.09589, 0.11595, 0.1312}},
    {333, 4.27, {0.01468, 0.02927, 0.04546, 0.06599, 0.07979, 0.09029}},
    {348, 0.9, {0.03782, 0.07718, 0.1221, 0.18018, 0.21971, 0.24997}},
    {348, 1.9, {0.0281, 0.05734, 0.09071, 0.13385, 0.16322, 0.1857}},
    {348, 3.02, {0.02015, 0.04113, 0.06507, 0.09602, 0.11708, 0.13321}},
    {348, 4.27, {0.01387, 0.0283, 0.04478, 0.06608, 0.08057, 0.09167}},
    {373, 0.9, {0.03829, 0.08046, 0.13013, 0.19598, 0.24148, 0.27661}},
    {373, 1.9, {0.02844, 0.05977, 0.09667, 0.14559, 0.17939, 0.20549}},
    {373, 3.02, {0.0204, 0.04288, 0.06935, 0.10444, 0.12869, 0.14741}},
    {373, 4.27, {0.01404, 0.02951, 0.04772, 0.07187, 0.08856, 0.10144}},
    {398, 0.9, {0.04222, 0.09103, 0.14969, 0.22867, 0.28382, 0.32661}},
    {398, 1.9, {0.03137, 0.06763, 0.1112, 0.16987, 0.21085, 0.24263}},
    {398, 3.02, {0.0225, 0.04851, 0.07977, 0.12186, 0.15125, 0.17405}},
    {398, 4.27, {0.01548, 0.03338, 0.0549, 0.08386, 0.10409, 0.11978}},
    {423, 0.9, {0.04893, 0.10885, 0.1817, 0.28073, 0.35035, 0.40454}},
    {423, 1.9, {0.03635, 0.08086, 0.13498, 0.20855, 0.26027, 0.30052}},
    {423, 3.02, {0.02608, 0.05801, 0.09683, 0.1496, 0.1867, 0.21558}},
    {423, 4.27, {0.01795, 0.03992, 0.06663, 0.10295, 0.12849, 0.14836}},
    {448, 0.9, {0.05796, 0.13513, 0.22955, 0.35868, 0.4498, 0.52087}},
    {448, 1.9, {0.04306, 0.10038, 0.17053, 0.26646, 0.33414, 0.38695}},
    {448, 3.02, {0.03089, 0.07201, 0.12233, 0.19115, 0.2397, 0.27758}},
    {448, 4.27, {0.02126, 0.04956, 0.08418, 0.13154, 0.16495, 0.19102}},
    {473, 0.9, {0.06805, 0.17165, 0.29891, 0.47353, 0.59705, 0.69355}},
    {473, 1.9, {0.05055, 0.12751, 0.22205, 0.35178, 0.44354, 0.51523}},
    {473, 3.02, {0.03626, 0.09147, 0.15929, 0.25235, 0.31817, 0.3696}},
    {473, 4.27, {0.02496, 0.06295, 0.10962, 0.17366, 0.21896, 0.25434}},
    {498, 0.9, {0.0755, 0.21991, 0.39787, 0.64281, 0.81644, 0.95228}},
    {498, 1.9, {0.05608, 0.16337, 0.29557, 0.47753, 0.60652, 0.70743}},
    {498, 3.02, {0.04023, 0.11719, 0.21203, 0.34256, 0.43509, 0.50747}},
    {498, 4.27, {0.02769, 0.08065, 0.14591, 0.23574, 0.29942, 0.34923}},
    {523, 0.9, {0.07093, 0.27916, 0.53714, 0.89405, 1.14803, 1.34714}},
    {523, 1.9, {0.05269, 0.20738, 0.39903, 0.66417, 0.85285, 1.00077}},
    {523, 3.02, {0.0378, 0.14876, 0.28625, 0.47645, 0.61179, 0.7179}},
    {523, 4.27, {0.02601, 0.10238, 0.19699, 0.32788, 0.42102, 0.49404}},
};
struct Point
{
    double kelvin, bar, nacl, methane;
};
const Point kOSullivan[] = {
    {323, 101.3, 1, 0.06092},
    {323, 202.6, 1, 0.09602},
    {323, 303.9, 1, 0.12117},
    {323, 405.2, 1, 0.14174},
    {323, 506.5, 1, 0.15823},
    {323, 607.8, 1, 0.17416},
    {323, 202.6, 4, 0.04798},
    {323, 303.9, 4, 0.05944},
    {323, 405.2, 4, 0.06881},
    {323, 506.5, 4, 0.0777},
    {323, 607.8, 4, 0.08612},
    {375, 203.6, 1, 0.09591},
    {375, 305.9, 1, 0.12578},
    {375, 408.2, 1, 0.14572},
    {375, 509.5, 1, 0.16392},
    {375, 611.9, 1, 0.18156},
    {375, 203.6, 4, 0.04923},
    {375, 305.9, 4, 0.06433},
    {375, 408.2, 4, 0.07221},
    {375, 509.5, 4, 0.07866},
    {375, 611.9, 4, 0.08547},
    {398, 104.3, 1, 0.0599},
    {398, 206.7, 1, 0.09926},
    {398, 309, 1, 0.126},
    {398, 410.3, 1, 0.14743},
    {398, 513.6, 1, 0.16676},
    {398, 615.9, 1, 0.1844},
    {398, 206.7, 4, 0.04917},
    {398, 309, 4, 0.05991},
    {398, 410.3, 4, 0.0694},
    {398, 513.6, 4, 0.07884},
    {398, 615.9, 4, 0.08576},
};

// Every measured point: the brines above and the pure water of kMeasured.
std::vector<Point> measuredPoints()
{
    std::vector<Point> points;
    for (const SusakRow& row : kSusak)
        for (int i = 0; i < 6; ++i)
            points.push_back({row.kelvin, kSusakBar[i], row.nacl, row.methane[i]});
    points.insert(points.end(), std::begin(kOSullivan), std::end(kOSullivan));
    for (const Measured& m : kMeasured)
        if (m.nacl == 0)
            points.push_back({m.kelvin, m.bar, 0, m.methane});
    return points;
}

// The statement's ranges of temperature and salt; each point falls in one.
struct TrustRange
{
    const char* label;  // as the statement names it
    double fewestNaCl, mostNaCl, coldest, hottest;  // mol/kg, degC
};
const TrustRange kTrustRanges[] = {
    {"pure water, 25 to 52 °C", 0, 0, 0, 60},
    {"0.9 to 1 mol/kg NaCl, 45 to 60 °C", 0.5, 1.5, 0, 60},
    {"0.9 to 1 mol/kg NaCl, 75 to 225 °C", 0.5, 1.5, 60, 240},
    {"0.9 mol/kg NaCl, 250 °C", 0.5, 1.5, 240, 250},
    {"1.9 to 4.27 mol/kg NaCl, 45 to 60 °C", 1.5, 4.5, 0, 60},
    {"1.9 to 4.27 mol/kg NaCl, 75 to 225 °C", 1.5, 4.5, 60, 240},
    {"1.9 to 4.27 mol/kg NaCl, 250 °C", 1.5, 4.5, 240, 250},
};

// The statement in the log and in the README gives, for each range, the mean and the worst
// deviation of the dissolved methane from the measured (in per cent, + where the model
// dissolves more), and the pressures the model puts two measured brines at: so that neither
// drifts from the model.
TEST(TrustStatement, GivesTheModelsDeviationFromTheMeasuredDataPerRange)
{
    std::map<const TrustRange*, std::vector<double>> deviations;
    for (const Point& p : measuredPoints()) {
        const double celsius = p.kelvin - 273.15;
        const TrustRange* range = nullptr;
        for (const TrustRange& r : kTrustRanges)
            if (p.nacl >= r.fewestNaCl && p.nacl <= r.mostNaCl && celsius >= r.coldest && celsius < r.hottest + 1)
                range = &r;
        ASSERT_TRUE(range) << p.kelvin << " K, " << p.nacl << " mol/kg";
        const double model = dissolved(Temperature::fromKelvin(p.kelvin), Pressure::fromBar(p.bar), p.nacl);
        deviations[range].push_back(100 * (model / p.methane - 1));
    }
    QFile readme(QStringLiteral(QUORVEL_README));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString readmeText = QString::fromUtf8(readme.readAll()).simplified();
    const QString logText = trustStatement().simplified();
    for (const TrustRange& r : kTrustRanges) {
        const std::vector<double>& d = deviations[&r];
        ASSERT_FALSE(d.empty()) << r.label;
        double sum = 0, worst = 0;
        for (const double x : d) {
            sum += std::abs(x);
            if (std::abs(x) > std::abs(worst))
                worst = x;
        }
        const QString line = QString::fromUtf8(r.label) + QStringLiteral(": %1 % on average, at worst %2 %")
                                                              .arg(QString::number(sum / double(d.size()), 'f', 1))
                                                              .arg((worst > 0 ? QStringLiteral("+") : QString())
                                                                   + QString::number(worst, 'f', 1));
        EXPECT_TRUE(readmeText.contains(line)) << "README lacks: " << line.toStdString();
        EXPECT_TRUE(logText.contains(onScreen(line))) << "log lacks: " << line.toStdString();
    }
    // In pressure: O'Sullivan & Smith's 4 mol/kg brine at 125 degC, saturated at 513.6 bar, and
    // McGee et al.'s 4.27 mol/kg brine at 200 degC, saturated at 344.7 bar.
    for (const Point& p : {Point{398.15, 513.6, 4, 0.07884}, Point{473.15, 344.7, 4.27, 0.10962}}) {
        const Outcome<Pressure> put = saturationPressure(Temperature::fromKelvin(p.kelvin), p.methane, p.nacl);
        ASSERT_TRUE(put);
        const QString line = QStringLiteral("saturated at %1 bar is put at %2 bar")
                                 .arg(QString::number(p.bar, 'f', 1), QString::number(put->bar(), 'f', 0));
        EXPECT_TRUE(readmeText.contains(line)) << "README lacks: " << line.toStdString();
        EXPECT_TRUE(logText.contains(onScreen(line))) << "log lacks: " << line.toStdString();
    }
}

}  // namespace
}  // namespace quorvel::aqueous
