// Splits of ordinary measured oils, not compositions the alpha-beta model made itself: every
// method and last carbon number keeps the heavy part's moles, mass and volume, and gives cuts
// a petroleum fluid can have (molar weights rising to the plus fraction, gravities of oils)
// that the engine loads.

#include "support/recording_log.h"
#include "support/test_fluids.h"

#include "calc/CalculationInterface.h"
#include "characterisation/AlphaBetaFits.h"
#include "characterisation/CarbonNumberTables.h"
#include "characterisation/Correlations.h"
#include "characterisation/SplittingMethods.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace quorvel {
namespace {

// A measured component characterised as the editor does it: light species by name, the
// C7+ from its molar weight and gravity.
Dictionary measured(const QString& name, double molePercent, double mw = 0, double SG = 0)
{
    Dictionary component;
    setComponentName(name, component, CorrelationCode::jianzhong0);
    component.setValue("mole", molePercent);
    if (mw > 0) {
        component.setValue("mw", mw);
        component.setValue("SG", SG);
        applyCorrelation(component, CorrelationCode::jianzhong1);
    }
    return component;
}

struct MeasuredOil
{
    const char* name;
    double c1, c2, c3, c4, c5, c6;  // mole percent; N2 0.5 and CO2 1.5 besides
    double mwC7plus, SGC7plus;      // the C7+ takes the rest
};

// A black oil with 55 % C7+ of 150 g/mol, one with 30 %, a volatile oil and a heavy oil.
const MeasuredOil kOils[] = {
    {"Black oil 55", 25, 6, 5, 3.5, 2.5, 1, 150, 0.82},
    {"Black oil 30", 45, 9, 6, 4, 2.5, 1.5, 150, 0.82},
    {"Volatile oil", 55, 9, 6, 4, 2.5, 1.5, 190, 0.80},
    {"Heavy oil", 20, 4, 3, 2.5, 2, 1.5, 320, 0.92},
};

Dictionary recordOf(const MeasuredOil& oil)
{
    const double c7plus = 100 - 2 - oil.c1 - oil.c2 - oil.c3 - oil.c4 - oil.c5 - oil.c6;
    Array components{measured("N2", 0.5),     measured("CO2", 1.5),  measured("C1", oil.c1),
                     measured("C2", oil.c2),  measured("C3", oil.c3), measured("nC4", oil.c4),
                     measured("nC5", oil.c5), measured("C6", oil.c6),
                     measured("C7+", c7plus, oil.mwC7plus, oil.SGC7plus)};
    Dictionary record = testfluids::fluid(QString::fromLatin1(oil.name), components);
    record.setValue("C7+", c7plus);
    record.setValue("mwC7+", oil.mwC7plus);
    record.setValue("SGC7+", oil.SGC7plus);
    return record;
}

struct Method
{
    const char* word;
    std::function<Dictionary(const Dictionary&, int, bool, bool)> split;
};

const Method kMethods[] = {{"Montel", getMontelSplittedFluid},   {"Ahmed", getAhmedSplittedFluid},
                           {"AlMeshari", getAlMeshariSplittedFluid}, {"Katz", getKatzSplittedFluid},
                           {"Pedersen", getPedersenSplittedFluid}, {"Lohrenz", getLohrenzSplittedFluid}};

bool isHeavy(const Dictionary& c) { return testfluids::isHeavyName(c); }

TEST(MeasuredOilSplits, EveryMethodAndLastCarbonNumberConservesAndStaysPhysical)
{
    for (const MeasuredOil& oil : kOils) {
        const Dictionary source = recordOf(oil);
        for (const Method& method : kMethods) {
            for (const int last : {10, 20, 30, 44}) {
                for (const bool matching : {false, true}) {
                    RecordingLog log;
                    const Dictionary split = method.split(source, last, false, matching);
                    const std::string where = std::string(oil.name) + " " + method.word + " C" + std::to_string(last)
                                              + (matching ? " matched" : "");
                    const Array components = split.arrayValue("components");
                    ASSERT_GE(components.size(), 2) << where;
                    // The alpha-beta split closes on its fitted C7+ fraction (stored as a fraction).
                    const bool alphaBeta = QString(method.word) == "Montel";
                    const double zC7 = alphaBeta ? split.doubleValue("C7+") : source.doubleValue("C7+") / 100;
                    const testfluids::HeavySums heavy = testfluids::sumsOf(components, isHeavy);
                    EXPECT_NEAR(heavy.z, zC7, 1e-9) << where;
                    EXPECT_NEAR(heavy.molarWeight(), oil.mwC7plus, 1e-9 * oil.mwC7plus) << where;
                    EXPECT_NEAR(heavy.gravity(), oil.SGC7plus, 1e-9) << where;
                    // The alpha-beta split's C1 .. C6 come from the long distribution, its C7+
                    // from the short form: the two differ by up to a few tenths of a percent.
                    EXPECT_NEAR(testfluids::totalMolePercent(components), 100, alphaBeta ? 0.5 : 1e-9) << where;

                    double previousMw = 0;
                    for (const Value& element : components) {
                        const Dictionary c = element.toDictionary();
                        if (!isHeavy(c))
                            continue;
                        const std::string name = where + " " + c.stringValue("name").toStdString();
                        EXPECT_GT(c.doubleValue("mole"), 0) << name;
                        EXPECT_GT(c.doubleValue("mw"), previousMw) << name;
                        EXPECT_GE(c.doubleValue("SG"), 0.65) << name;
                        EXPECT_LE(c.doubleValue("SG"), 1.2) << name;
                        previousMw = c.doubleValue("mw");
                    }
                    CalculationInterface calculation(FluidType::componentList, EquationOfState::pengRobinson);
                    EXPECT_TRUE(calculation.setModelFluid(FluidType::componentList, split)) << where;
                }
            }
        }
    }
}

// Ordinary oils: C7+ 20 to 55 %, 150 to 250 g/mol, gravity 0.80 to 0.90; the light part is
// N2 0.5 %, CO2 1.5 % and C1 .. C6 in the proportions of a black oil's.
struct OrdinaryOil
{
    double c7plus, mwC7plus, SGC7plus;
};

const OrdinaryOil kOrdinaryOils[] = {{20, 150, 0.80}, {20, 250, 0.90}, {30, 200, 0.85}, {30, 150, 0.82},
                                     {45, 250, 0.88}, {55, 150, 0.82}, {55, 220, 0.86}};

Dictionary recordOf(const OrdinaryOil& oil)
{
    const double lightShares[] = {60, 9, 6, 4, 2.5, 1.5};  // C1, C2, C3, nC4, nC5, C6
    const double scale = (100 - 2 - oil.c7plus) / 83;
    const QString name = QString::asprintf("C7+ %g %% M %g SG %g", oil.c7plus, oil.mwC7plus, oil.SGC7plus);
    Array components{measured("N2", 0.5), measured("CO2", 1.5)};
    const char* lightNames[] = {"C1", "C2", "C3", "nC4", "nC5", "C6"};
    for (int i = 0; i < 6; ++i)
        components.append(measured(lightNames[i], lightShares[i] * scale));
    components.append(measured("C7+", oil.c7plus, oil.mwC7plus, oil.SGC7plus));
    Dictionary record = testfluids::fluid(name, components);
    record.setValue("C7+", oil.c7plus);
    record.setValue("mwC7+", oil.mwC7plus);
    record.setValue("SGC7+", oil.SGC7plus);
    return record;
}

// A black oil of 17 components measured to C11, its heavy end one C12+ pseudo-component of
// 25.3 % at 320 g/mol: C7+ 40 %, about 245 g/mol, gravity 0.78.
Dictionary seventeenComponentOil()
{
    Array components{measured("N2", 0.5),  measured("CO2", 1.0), measured("H2S", 0.5), measured("C1", 34.5),
                     measured("C2", 7),    measured("C3", 5),    measured("iC4", 1.5), measured("nC4", 2.5),
                     measured("iC5", 1.5), measured("nC5", 2),   measured("C6", 4)};
    const double cuts[][3] = {{4, 96, 0.727}, {3.5, 107, 0.749}, {3, 121, 0.768}, {2.3, 134, 0.782}, {1.9, 147, 0.793}};
    for (int i = 0; i < 5; ++i)
        components.append(measured(QStringLiteral("C%1").arg(i + 7), cuts[i][0], cuts[i][1], cuts[i][2]));
    components.append(measured("C12+", 25.3, 320, 0.79));
    return testfluids::withStoredHeavyPart(testfluids::fluid("Seventeen components", components));
}

// Stock-tank API gravity by the volume-translated equation of state, the engine's closest
// liquid density; not a number when the fluid does not load or separate.
double stockTankApi(const Dictionary& fluid)
{
    CalculationInterface calculation(FluidType::componentList, EquationOfState::pengRobinson);
    if (!calculation.setModelFluid(FluidType::componentList, fluid) || !calculation.calculateGOR())
        return std::nan("");
    return calculation.getAPI()[3];
}

QStringList heavyNames(const Array& components)
{
    QStringList names;
    for (const Value& element : components)
        if (isHeavy(element.toDictionary()))
            names.append(element.toDictionary().stringValue("name"));
    return names;
}

// The heaviest fractions of crude oils, vacuum residues and asphaltenes, weigh 500 to
// 1,000 g/mol (Riazi, Characterization and Properties of Petroleum Fractions, 2005, ch. 4):
// no plus fraction of an ordinary oil is heavier.
constexpr double kHeaviestPetroleumFraction = 1050;
// Splitting moves light cuts into the tank gas or heavy ones into the oil: the tank oil's
// API gravity moves by a few degrees, never by tens.
constexpr double kApiBand = 6;

TEST(MeasuredOilSplits, OrdinaryOilsSplitPlausiblyOrNotAtAll)
{
    std::vector<Dictionary> sources;
    for (const OrdinaryOil& oil : kOrdinaryOils)
        sources.push_back(recordOf(oil));
    sources.push_back(seventeenComponentOil());
    for (const Dictionary& source : sources) {
        const double unsplitApi = stockTankApi(source);
        ASSERT_TRUE(std::isfinite(unsplitApi)) << source.stringValue("name").toStdString();
        const double zC7 = source.doubleValue("C7+") / 100;
        const double mwC7 = source.doubleValue("mwC7+");
        for (const Method& method : kMethods) {
            for (const int last : {20, 30, 44, 60}) {
                RecordingLog log;
                const Dictionary split = method.split(source, last, false, false);
                const std::string where = source.stringValue("name").toStdString() + " " + method.word + " C"
                                          + std::to_string(last);
                const Array components = split.arrayValue("components");
                // The alpha-beta split closes on its fitted C7+ fraction (stored as a fraction).
                const bool alphaBeta = QString(method.word) == "Montel";
                const testfluids::HeavySums heavy = testfluids::sumsOf(components, isHeavy);
                EXPECT_NEAR(heavy.z, alphaBeta ? split.doubleValue("C7+") : zC7, 1e-9) << where;
                EXPECT_NEAR(heavy.molarWeight(), mwC7, 1e-9 * mwC7) << where;

                double previousMw = 0;
                for (const Value& element : components) {
                    const Dictionary c = element.toDictionary();
                    const double mw = c.doubleValue("mw");
                    const QString name = c.stringValue("name");
                    if (!isHeavy(c)) {
                        previousMw = std::max(previousMw, mw);
                        continue;
                    }
                    const std::string at = where + " " + name.toStdString();
                    EXPECT_GT(mw, previousMw) << at;
                    EXPECT_LE(mw, kHeaviestPetroleumFraction) << at;
                    // Cuts of one carbon number in crude oils weigh within a tenth or so of the
                    // generalised table (n-heptane 100.2, toluene 92.1 about 96 g/mol for C7).
                    if (!name.endsWith('+') && c.intValue("nc") <= 45)
                        EXPECT_NEAR(mw, getKatzFiroozabadiMolarWeight(name.mid(1).toInt()),
                                    0.15 * getKatzFiroozabadiMolarWeight(name.mid(1).toInt()))
                            << at;
                    previousMw = mw;
                }
                // A refusal names the bound and leaves the measured heavy components as they are.
                const QString said = log.lines().join("");
                if (said.contains("no plausible split")) {
                    EXPECT_TRUE(said.contains(QRegularExpression("(g/mol|gravity of [0-9.]+), "))) << said.toStdString();
                    EXPECT_EQ(heavyNames(components), heavyNames(source.arrayValue("components"))) << where;
                }
                EXPECT_NEAR(stockTankApi(split), unsplitApi, kApiBand) << where;
            }
        }
    }
}

// The black oil split to C30: closing its mass on the plus fraction would give C30+ a
// negative molar weight, and matched its C7 would weigh 55 g/mol, below the light ends. The
// split is refused with a log line naming the bound; the measured C7+ stays as it is, at the
// fitted fraction.
TEST(MeasuredOilSplits, AlphaBetaSplitWithoutAPlausibleResultLeavesTheHeavyPartUnsplit)
{
    RecordingLog log;
    const Dictionary split = getMontelSplittedFluid(recordOf(kOils[0]), 30, false, false);
    EXPECT_EQ(log.lines(),
              (QStringList{"Splitting Black oil 55 - Montel: the plus fraction C30+ would have no plausible molar "
                           "weight or gravity; the split is matched instead.\n",
                           "Splitting Black oil 55 - Montel: no plausible split ends in C30+: cut C7 would weigh "
                           "55.342 g/mol, outside the 81.6 to 110.4 g/mol a cut of carbon number 7 weighs; the heavy "
                           "part is left unsplit.\n"}));
    const Array components = split.arrayValue("components");
    const Dictionary plus = components.at(components.size() - 1).toDictionary();
    EXPECT_EQ(plus.stringValue("name"), "C7+");
    EXPECT_DOUBLE_EQ(plus.doubleValue("mole"), split.doubleValue("C7+") * 100);
    EXPECT_DOUBLE_EQ(plus.doubleValue("mw"), kOils[0].mwC7plus);
    EXPECT_NEAR(testfluids::sumsOf(components, isHeavy).z, split.doubleValue("C7+"), 1e-15);
}

// The comparison log of an alpha-beta split leaves out a group that was not measured
// instead of dividing by zero, and averages the rows it has.
TEST(MeasuredOilSplits, AlphaBetaComparisonSkipsGroupsNotMeasured)
{
    Dictionary source = recordOf(kOils[0]);
    Array components = source.arrayValue("components");
    Dictionary c6 = components.at(7).toDictionary();
    ASSERT_EQ(c6.stringValue("name"), "C6");
    Dictionary c5 = components.at(6).toDictionary();
    c5.setValue("mole", c5.doubleValue("mole") + c6.doubleValue("mole"));
    c6.setValue("mole", 0.0);
    RecordingLog log;
    const Dictionary split = getMontelSplittedFluid(source, 20, true, false);
    const QString text = log.lines().join("");
    EXPECT_FALSE(text.contains("inf")) << text.toStdString();
    EXPECT_FALSE(text.contains("nan")) << text.toStdString();
    for (const char* group : {"C1", "C2", "C3", "C4", "C5", "C7+"})
        EXPECT_TRUE(text.contains(QStringLiteral("  %1 ").arg(QLatin1String(group)))) << group;
    EXPECT_FALSE(text.contains("  C6 ")) << text.toStdString();
    EXPECT_TRUE(std::isfinite(split.doubleValue("ardx")));
    EXPECT_TRUE(std::isfinite(split.doubleValue("aadx")));
}

}  // namespace
}  // namespace quorvel
