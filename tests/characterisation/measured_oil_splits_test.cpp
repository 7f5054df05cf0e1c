// Splits of ordinary measured oils, not compositions the alpha-beta model made itself: every
// method and last carbon number keeps the heavy part's moles, mass and volume, and gives cuts
// a petroleum fluid can have (molar weights rising to the plus fraction, gravities of oils)
// that the engine loads.

#include "support/recording_log.h"
#include "support/screen_numbers.h"
#include "support/test_fluids.h"

#include "calc/CalculationInterface.h"
#include "characterisation/AlphaBetaFits.h"
#include "characterisation/CarbonNumberTables.h"
#include "characterisation/Correlations.h"
#include "characterisation/SplittingMethods.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace quorvel {
namespace {

Dictionary measured(const QString& name, double molePercent, double mw = 0, double SG = 0)
{
    return testfluids::measuredComponent(name, molePercent, mw, SG);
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
    std::function<Outcome<Dictionary>(const Dictionary&, int, bool, bool, const NoteSink&)> split;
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
                    const Outcome<Dictionary> result = method.split(source, last, false, matching, log);
                    const std::string where = std::string(oil.name) + " " + method.word + " C" + std::to_string(last)
                                              + (matching ? " matched" : "");
                    if (!result) {  // said on the log
                        EXPECT_TRUE(log.text().contains(result.refusal().sentence.section(';', 0, 0))) << where;
                        continue;
                    }
                    const Dictionary& split = result.value();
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

// The heavy end of a measured oil characterised by its molar weight and gravity with Pedersen's
// correlations for cubic equations of state, as a user picks them for a heavy pseudo-component.
Dictionary measuredByWeight(const QString& name, double molePercent, double mw, double SG)
{
    Dictionary component = measured(name, molePercent, mw, SG);
    (void)applyCorrelation(component, CorrelationCode::pedersen);
    return component;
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
    components.append(measuredByWeight("C7+", oil.c7plus, oil.mwC7plus, oil.SGC7plus));
    Dictionary record = testfluids::fluid(name, components);
    record.setValue("C7+", oil.c7plus);
    record.setValue("mwC7+", oil.mwC7plus);
    record.setValue("SGC7+", oil.SGC7plus);
    return record;
}

// A black oil of 17 components measured to C11, its heavy end one C12+ pseudo-component of
// 25.3 %: with 320 g/mol and gravity 0.79, C7+ 40 %, about 245 g/mol, gravity 0.78; the heavier
// ends make the stock-tank oil of a black oil of 30 to 40 degrees API.
struct SeventeenComponentOil
{
    const char* name;
    double mwC12plus, SGC12plus;
    bool byWeight;  // the C12+ characterised by its weight (measuredByWeight)
};

const SeventeenComponentOil kSeventeenComponentOils[] = {
    {"Seventeen components", 320, 0.79, false},
    {"Seventeen components, C12+ of gravity 0.88", 320, 0.88, false},
    {"Seventeen components, C12+ of 320 g/mol and gravity 0.92", 320, 0.92, true},
    {"Seventeen components, C12+ of 450 g/mol", 450, 0.92, true},
};

Dictionary recordOf(const SeventeenComponentOil& oil)
{
    Array components{measured("N2", 0.5),  measured("CO2", 1.0), measured("H2S", 0.5), measured("C1", 34.5),
                     measured("C2", 7),    measured("C3", 5),    measured("iC4", 1.5), measured("nC4", 2.5),
                     measured("iC5", 1.5), measured("nC5", 2),   measured("C6", 4)};
    const double cuts[][3] = {{4, 96, 0.727}, {3.5, 107, 0.749}, {3, 121, 0.768}, {2.3, 134, 0.782}, {1.9, 147, 0.793}};
    for (int i = 0; i < 5; ++i)
        components.append(measured(QStringLiteral("C%1").arg(i + 7), cuts[i][0], cuts[i][1], cuts[i][2]));
    components.append(oil.byWeight ? measuredByWeight("C12+", 25.3, oil.mwC12plus, oil.SGC12plus)
                                   : measured("C12+", 25.3, oil.mwC12plus, oil.SGC12plus));
    return testfluids::withStoredHeavyPart(testfluids::fluid(QString::fromLatin1(oil.name), components));
}

Dictionary seventeenComponentOil() { return recordOf(kSeventeenComponentOils[0]); }

// Stock-tank API gravity by the equation of state, volume-translated (3, the engine's closest
// liquid density, the default) or not (0); not a number when the fluid does not load or separate.
double stockTankApi(const Dictionary& fluid, int method = 3)
{
    CalculationInterface calculation(FluidType::componentList, EquationOfState::pengRobinson);
    if (!calculation.setModelFluid(FluidType::componentList, fluid) || !calculation.calculateGOR())
        return std::nan("");
    return calculation.getAPI()[method];
}

// The amounts of a split against the shapes of crude oils' distributions. Beyond C10 the
// mole fractions of crude oils' cuts fall with carbon number (below, toluene in the C8 cut and
// the xylenes in C9 may lift them). The plus fraction C(n+1)+ holds at most what a tail going
// on from C(n) holds when it falls e-fold over 35 carbon numbers, the slowest fall of heavy
// oils' exponential tails (ln z = A + B n, Pedersen; Whitson's gamma tails fall so at high
// carbon numbers), and the 2 % of the C7+ within which analyses close.
void expectCrudeOilTail(const Array& components, double zC7plus, const std::string& where)
{
    double previous = 0;
    int previousCarbonNumber = 0;
    for (const Value& element : components) {
        const Dictionary c = element.toDictionary();
        const QString name = c.stringValue("name");
        if (!isHeavy(c))
            continue;
        const double z = c.doubleValue("mole") / 100;
        if (name.endsWith('+')) {
            if (previousCarbonNumber == 0)
                continue;
            double slowestTail = 0;
            for (int k = 1; k <= 2000; ++k)
                slowestTail += previous * std::exp(-k / 35.0);
            EXPECT_LE(z, slowestTail + 0.02 * zC7plus) << where << " " << name.toStdString();
            continue;
        }
        const int carbonNumber = name.mid(1).toInt();
        if (carbonNumber > 10) {
            EXPECT_LE(z, previous) << where << " " << name.toStdString();
        }
        previous = z;
        previousCarbonNumber = carbonNumber;
    }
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
    for (const SeventeenComponentOil& oil : kSeventeenComponentOils)
        sources.push_back(recordOf(oil));
    for (const Dictionary& source : sources) {
        const double unsplitApi = stockTankApi(source);
        ASSERT_TRUE(std::isfinite(unsplitApi)) << source.stringValue("name").toStdString();
        const double zC7 = source.doubleValue("C7+") / 100;
        const double mwC7 = source.doubleValue("mwC7+");
        for (const Method& method : kMethods) {
            for (const int last : {20, 30, 44, 60}) {
                for (const bool matching : {false, true}) {
                    RecordingLog log;
                    const Outcome<Dictionary> result = method.split(source, last, false, matching, log);
                    const std::string where = source.stringValue("name").toStdString() + " " + method.word + " C"
                                              + std::to_string(last) + (matching ? " matched" : "");
                    // A refusal names the bound, on the log too.
                    if (!result) {
                        const QString refusal = result.refusal().sentence;
                        if (refusal.startsWith("no plausible split")) {
                            EXPECT_EQ(result.refusal().code, RefusalCode::noSuchState) << where;
                            EXPECT_TRUE(refusal.contains(QRegularExpression("(g/mol|gravity of [0-9.]+|% of the moles), ")))
                                << refusal.toStdString();
                        }
                        EXPECT_TRUE(log.text().contains(refusal.section(';', 0, 0))) << where;
                        continue;
                    }
                    const Dictionary& split = result.value();
                    const Array components = split.arrayValue("components");
                    // The alpha-beta split closes on its fitted C7+ fraction (stored as a fraction).
                    const bool alphaBeta = QString(method.word) == "Montel";
                    const testfluids::HeavySums heavy = testfluids::sumsOf(components, isHeavy);
                    EXPECT_NEAR(heavy.z, alphaBeta ? split.doubleValue("C7+") : zC7, 1e-9) << where;
                    EXPECT_NEAR(heavy.molarWeight(), mwC7, 1e-9 * mwC7) << where;
                    EXPECT_NEAR(stockTankApi(split), unsplitApi, kApiBand) << where;
                    expectCrudeOilTail(components, heavy.z, where);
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
                        if (!name.endsWith('+') && c.intValue("nc") <= 45) {
                            EXPECT_NEAR(mw, getKatzFiroozabadiMolarWeight(name.mid(1).toInt()),
                                        0.15 * getKatzFiroozabadiMolarWeight(name.mid(1).toInt()))
                                << at;
                        }
                        previousMw = mw;
                    }
                }
            }
        }
    }
}

// A method that cannot run (one heavy component for Pedersen and Lohrenz, a C7+ of 86.2 g/mol
// or less for Al-Meshari) leaves the fluid as it was: the same fluid, the same stock tank, its
// C7+ keeping the critical data of its weight (not those of a carbon number, which moved the
// untranslated API of such oils from 46 to -4 and from 61 to 189 degrees).
TEST(MeasuredOilSplits, ASplitThatCannotRunLeavesTheFluidAsItWas)
{
    struct CannotRun
    {
        const char* word;
        OrdinaryOil oil;
        const char* why;
    };
    const CannotRun cases[] = {
        {"Pedersen", {30, 252, 0.86}, "it goes on from the measured C7 to C10 and needs more than 3 heavy components"},
        {"Lohrenz", {30, 120, 0.76}, "it goes on from the measured C7 to C10 and needs more than 3 heavy components"},
        {"AlMeshari", {10, 85, 0.72}, "the C7+ molar weight 85 g/mol is not above 86.2 g/mol"},
    };
    for (const CannotRun& c : cases) {
        const Dictionary source = recordOf(c.oil);
        const Method& method = *std::find_if(std::begin(kMethods), std::end(kMethods),
                                             [&](const Method& m) { return QString(m.word) == c.word; });
        for (const bool matching : {false, true}) {
            RecordingLog log;
            const Outcome<Dictionary> result = method.split(source, 20, false, matching, log);
            const std::string where = source.stringValue("name").toStdString() + " " + c.word;
            ASSERT_FALSE(result) << where;
            EXPECT_EQ(result.refusal().code, RefusalCode::badInput) << where;
            EXPECT_TRUE(result.refusal().sentence.startsWith(onScreen(c.why))) << result.refusal().sentence.toStdString();
            EXPECT_EQ(log.lines(), QStringList{QStringLiteral("%1 split of %2: %3; the fluid is left as it is.\n")
                                                   .arg(c.word, source.stringValue("name"), result.refusal().sentence)})
                << where;
            const Dictionary left = unsplitFluid(source, c.word);
            EXPECT_TRUE(testfluids::heavyComponentsOf(left).isEqualTo(testfluids::heavyComponentsOf(source))) << where;
            for (const int api : {0, 3}) {
                const double expected = stockTankApi(source, api);
                ASSERT_TRUE(std::isfinite(expected)) << where;
                EXPECT_DOUBLE_EQ(stockTankApi(left, api), expected) << where << " API" << api;
            }
        }
    }
}

// Tails no oil has: Lohrenz's quadratic falls so fast that C20 of the black oil would hold
// 0.0021 % and C21+ the 23 % left, Pedersen's line through C6 .. C10 leaves 11.6 % to C31+
// after a C30 of 0.15 %, and on a North Sea oil (C7+ 211.5 g/mol, gravity 0.846) Lohrenz leaves
// C21+ 12.5 % after a C20 of 0.0057 %; measured cuts rising from C7 to C10 make Lohrenz's
// C11 hold more than C10. Each split is refused, naming the amount no oil has.
TEST(MeasuredOilSplits, TailsThatNoOilHasAreRefused)
{
    const Array northSea{measured("N2", 0.6),  measured("CO2", 1.4),  measured("C1", 48),
                         measured("C2", 7),    measured("C3", 5),     measured("iC4", 1),
                         measured("nC4", 2.5), measured("iC5", 1),    measured("nC5", 1.5),
                         measured("C6", 4),    measured("C7", 3.2, 96, 0.738), measured("C8", 3.6, 107, 0.765),
                         measured("C9", 2.6, 121, 0.781), measured("C10", 2.0, 134, 0.792),
                         measuredByWeight("C11+", 16.6, 279.9, 0.870)};
    const Dictionary northSeaOil = testfluids::withStoredHeavyPart(testfluids::fluid("North Sea oil", northSea));
    // Measured C7 to C10 that rise: Lohrenz's quadratic through them goes on rising.
    const Array rising{measured("C1", 60),           measured("C2", 8),
                       measured("C3", 5),            measured("C6", 1),
                       measured("C7", 1, 96, 0.73),  measured("C8", 1.5, 107, 0.75),
                       measured("C9", 2.2, 121, 0.77), measured("C10", 3.1, 134, 0.78),
                       measuredByWeight("C11+", 18.2, 300, 0.86)};
    const Dictionary risingOil = testfluids::withStoredHeavyPart(testfluids::fluid("Rising cuts", rising));
    ASSERT_NEAR(northSeaOil.doubleValue("mwC7+"), 211.5, 0.05);
    ASSERT_NEAR(northSeaOil.doubleValue("SGC7+"), 0.846, 0.0005);
    struct Tail
    {
        Dictionary source;
        Outcome<Dictionary> (*split)(const Dictionary&, int, bool, bool, const NoteSink&);
        int last;
        const char* plusFraction;
    };
    const Tail tails[] = {{seventeenComponentOil(), getLohrenzSplittedFluid, 20, "C21+ would hold 23.2 % of the moles"},
                          {seventeenComponentOil(), getPedersenSplittedFluid, 30, "C31+ would hold 11.6 % of the moles"},
                          {northSeaOil, getLohrenzSplittedFluid, 20, "C21+ would hold 12.5 % of the moles"},
                          {risingOil, getLohrenzSplittedFluid, 20, "cut C11 would hold"}};
    for (const Tail& tail : tails) {
        for (const bool matching : {false, true}) {
            RecordingLog log;
            const Outcome<Dictionary> result = tail.split(tail.source, tail.last, false, matching, log);
            ASSERT_FALSE(result) << tail.plusFraction;
            EXPECT_EQ(result.refusal().code, RefusalCode::noSuchState) << tail.plusFraction;
            EXPECT_TRUE(result.refusal().sentence.contains(onScreen(tail.plusFraction))) << result.refusal().sentence.toStdString();
            EXPECT_TRUE(log.text().contains(result.refusal().sentence)) << tail.plusFraction;
        }
    }
}

// Pedersen, Thomassen and Fredenslund's correlations of a heavy fraction's critical point
// with its molar weight and density (Soave-Redlich-Kwong coefficients; kelvin, bar).
double pedersenCriticalTemperature(double M, double density)
{
    return 163.12 * density + 86.052 * std::log(M) + 0.43475 * M - 1877.4 / M;
}
double pedersenCriticalPressure(double M, double density)
{
    return 1.01325 * std::exp(-0.13408 + 2.5019 * density + 208.46 / M - 3987.2 / (M * M));
}

// A plus fraction that carries the rest of the heavy part, and a cut scaled to match it, weigh
// what no carbon number weighs: their critical point is that of their own weight and gravity,
// by a published correlation made for cubic equations of state, not the carbon number's.
TEST(MeasuredOilSplits, CutsOfAnotherWeightHaveTheCriticalPointOfTheirWeight)
{
    int checked = 0;
    for (const SeventeenComponentOil& oil : kSeventeenComponentOils) {
        const Dictionary source = recordOf(oil);
        for (const Method& method : kMethods) {
            for (const bool matching : {false, true}) {
                const Outcome<Dictionary> result = method.split(source, 20, false, matching, NoteSink());
                if (!result)
                    continue;
                for (const Value& element : result->arrayValue("components")) {
                    const Dictionary c = element.toDictionary();
                    const int carbonNumber = c.stringValue("name").mid(1).remove('+').toInt();
                    if (!isHeavy(c) || c.doubleValue("mw") == getKatzFiroozabadiMolarWeight(carbonNumber))
                        continue;
                    const std::string at = std::string(oil.name) + " " + method.word + (matching ? " matched " : " ")
                                           + c.stringValue("name").toStdString();
                    const double M = c.doubleValue("mw");
                    const double SG = c.doubleValue("SG");
                    EXPECT_NEAR(c.doubleValue("Tc") + 273.15, pedersenCriticalTemperature(M, SG), 1e-6) << at;
                    EXPECT_NEAR(c.doubleValue("Pc"), pedersenCriticalPressure(M, SG), 1e-6) << at;
                    ++checked;
                }
            }
        }
    }
    EXPECT_GT(checked, 0);
}

// Katz's fixed distribution carries C7+ weights of about 120 to 170 g/mol and refuses the
// 200 g/mol of an ordinary oil: the refusal names the weights it carries and the methods that
// split the oil. Each weight it names splits by Katz and one beyond does not; each method it
// names splits the oil and each other method does not.
TEST(MeasuredOilSplits, KatzNamesTheWeightsItCarriesAndTheMethodsThatSplit)
{
    const OrdinaryOil oil{30, 200, 0.85};
    for (const bool matching : {false, true}) {
        RecordingLog log;
        const Outcome<Dictionary> result = getKatzSplittedFluid(recordOf(oil), 20, false, matching, log);
        ASSERT_FALSE(result);
        const QRegularExpressionMatch said =
            QRegularExpression("Katz's fixed distribution carries a C7\\+ of (\\d+) to (\\d+) g/mol at gravity 0.85 "
                               "split to C20, not the 200.0 g/mol of this one; (.*) splits? it$")
                .match(result.refusal().sentence);
        ASSERT_TRUE(said.hasMatch()) << result.refusal().sentence.toStdString();
        EXPECT_TRUE(log.lines().join("").contains(said.captured(0))) << log.lines().join("").toStdString();
        // The trial splits behind the advice write nothing to the caller's log: it holds the
        // Katz split's own lines (matched instead when not matching, refused, the advice).
        EXPECT_EQ(log.lines().size(), matching ? 2 : 3) << log.text().toStdString();
        EXPECT_TRUE(log.lines().last().startsWith("Katz split of ")) << log.text().toStdString();
        const double lightest = said.captured(1).toDouble();
        const double heaviest = said.captured(2).toDouble();
        EXPECT_LT(lightest, heaviest);
        for (const double mw : {lightest, (lightest + heaviest) / 2, heaviest})
            EXPECT_TRUE(getKatzSplittedFluid(recordOf(OrdinaryOil{30, mw, 0.85}), 20, false, matching, NoteSink())) << mw;
        for (const double mw : {lightest - 2, heaviest + 2})
            EXPECT_FALSE(getKatzSplittedFluid(recordOf(OrdinaryOil{30, mw, 0.85}), 20, false, matching, NoteSink())) << mw;

        const QString named = said.captured(3);
        const std::pair<const char*, const char*> others[] = {{"Ahmed", "Ahmed"},
                                                              {"Al-Meshari", "AlMeshari"},
                                                              {"Pedersen", "Pedersen"},
                                                              {"Lohrenz", "Lohrenz"},
                                                              {"alpha-beta (Montel)", "Montel"}};
        for (const auto& [title, word] : others) {
            const Method& method = *std::find_if(std::begin(kMethods), std::end(kMethods),
                                                 [&](const Method& m) { return QString(m.word) == word; });
            EXPECT_EQ(named.contains(QString::fromLatin1(title)),
                      method.split(recordOf(oil), 20, false, matching, NoteSink()).ok())
                << title << " in " << named.toStdString();
        }
    }
}

// The black oil split to C30: closing its mass on the plus fraction would give C30+ a
// negative molar weight, and matched its C7 would weigh 55 g/mol, below the light ends. The
// split is refused with a log line naming the bound.
TEST(MeasuredOilSplits, AlphaBetaSplitWithoutAPlausibleResultIsRefused)
{
    RecordingLog log;
    const Outcome<Dictionary> split = getMontelSplittedFluid(recordOf(kOils[0]), 30, false, false, log);
    EXPECT_EQ(log.lines(),
              onScreen(QStringList{"Splitting Black oil 55 - Montel: the plus fraction C30+ would have no plausible molar "
                           "weight or gravity; the split is matched instead.\n",
                           "Splitting Black oil 55 - Montel: no plausible split ends in C30+: cut C7 would weigh "
                           "55.3442 g/mol, outside the 81.6 to 110.4 g/mol a cut of carbon number 7 weighs; the heavy "
                           "part is left unsplit.\n"}));
    ASSERT_FALSE(split);
    EXPECT_EQ(split.refusal().code, RefusalCode::noSuchState);
    EXPECT_EQ(split.refusal().sentence, onScreen("no plausible split ends in C30+: cut C7 would weigh 55.3442 g/mol, "
                                                 "outside the 81.6 to 110.4 g/mol a cut of carbon number 7 weighs"));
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
    // To C12 (to C20 no split of this oil is plausible, and a refused split compares nothing).
    const Outcome<Dictionary> split = getMontelSplittedFluid(source, 12, true, false, log);
    ASSERT_TRUE(split) << split.refusal().sentence.toStdString();
    const QString text = log.lines().join("");
    EXPECT_FALSE(text.contains("inf")) << text.toStdString();
    EXPECT_FALSE(text.contains("nan")) << text.toStdString();
    for (const char* group : {"C1", "C2", "C3", "C4", "C5", "C7+"})
        EXPECT_TRUE(text.contains(QStringLiteral("  %1 ").arg(QLatin1String(group)))) << group;
    EXPECT_FALSE(text.contains("  C6 ")) << text.toStdString();
    EXPECT_TRUE(std::isfinite(split->doubleValue("ardx")));
    EXPECT_TRUE(std::isfinite(split->doubleValue("aadx")));
}

}  // namespace
}  // namespace quorvel
