/*
 * Tests a two-parameter (alpha, beta) composition model and the routines built on it. The
 * distribution's published values, fixed ratios, sum and cut are checked first. Quick fits must
 * recover alpha and beta from a fluid whose groups the model itself produced, and impossible
 * fluids must be refused and logged. Splits into carbon numbers must close the heavy part on its
 * target fraction, molar weight and gravity. Extended fits must also match a saturation pressure.
 * Each test builds its own fluids and its own log, so the tests share no state and can run in any
 * order.
 */
#include "calc/CalculationInterface.h"
#include "characterisation/AlphaBetaDistribution.h"
#include "characterisation/AlphaBetaFits.h"
#include "characterisation/SplittingFramework.h"

#include "support/recording_log.h"
#include "support/readers_locale.h"
#include "support/screen_numbers.h"
#include "support/test_fluids.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numeric>
#include <vector>

namespace {

using namespace quorvel;
using testfluids::component;

// The three gases add up to 0.038, and the helpers pass that sum to the model as the part of the
// fluid it leaves out.
constexpr double kN2 = 0.011, kCO2 = 0.023, kH2S = 0.004;  // distinct, so a swap shows

// `count` is read and written: the caller asks for a number of entries, and the call may lower it
// where the series is cut. With no gases (g1 to g3 at 0), the entries sum to 1.
std::vector<double> distribution(double a, double b, int& count, double g1 = 0, double g2 = 0, double g3 = 0)
{
    // The vector holds at least 11 entries, even when `count` asks for fewer. Any entry the call
    // does not write keeps -1, so a gap shows in the sums and ratios.
    std::vector<double> z(std::max(count, 11), -1);
    calculateMontelFluidComposition(z, count, a, b, g1, g2, g3);
    return z;
}

// Returns the component names in stored order, so a test can compare the whole list, and its
// order, in one check.
QStringList namesOf(const Dictionary& fluid)
{
    QStringList names;
    for (const Value& element : fluid.arrayValue("components"))
        names.append(element.toDictionary().stringValue("name"));
    return names;
}

// A measured fluid whose groups are the model's own at (a, b) with the distinct gases.
Dictionary modelFluid(const QString& name, double a, double b, double mw = 220, double SG = 0.85)
{
    // The groups come from the model at (a, b), so a fit of this fluid should return a and b.
    // Components are in mole percent, in the order N2, CO2, H2S, C1 to C6, C7+. C1 is at index 3
    // and C2 at index 4, which later tests rely on. The stored C7+ keys repeat the plus fraction's
    // percent, molar weight and gravity.
    const MontelComposition c = simplifiedMontelComposition(a, b, kN2 + kCO2 + kH2S);
    Array components{component("N2", kN2 * 100), component("CO2", kCO2 * 100), component("H2S", kH2S * 100)};
    for (int i = 0; i < 6; ++i)
        components.append(component(QStringLiteral("C%1").arg(i + 1), c.group(i) * 100));
    components.append(component("C7+", c.C7plus * 100, mw, SG));
    Dictionary fluid = testfluids::fluid(name, components);
    fluid.setValue("C7+", c.C7plus * 100);
    fluid.setValue("mwC7+", mw);
    fluid.setValue("SGC7+", SG);
    return fluid;
}

// ---- Distribution ----

TEST(AlphaBetaDistribution, PublishedValuesOfTwoFluids)
{
    // At alpha 0.9 the series does not fall below the cut within 150 entries, so `count` comes
    // back unchanged.
    int count = 150;
    const std::vector<double> z = distribution(0.9, 0.1, count);
    EXPECT_EQ(count, 150);
    const std::array<double, 6> published{0.1342, 0.0280, 0.0424, 0.0424, 0.0421, 0.0635};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(z[i], published[i], 5e-5) << "C" << i + 1;
    EXPECT_NEAR(std::accumulate(z.begin() + 6, z.begin() + count, 0.0), 0.6475, 5e-5);
    // With no gases the whole distribution sums to 1, while the entries from index 6 on hold
    // 0.6475 of it.
    EXPECT_NEAR(std::accumulate(z.begin(), z.begin() + count, 0.0), 1, 1e-14);

    const MontelComposition lean = simplifiedMontelComposition(0.5, 0.3, 0);
    EXPECT_NEAR(lean.C1, 0.6987, 5e-5);
    EXPECT_NEAR(lean.C7plus, 0.0807, 5e-5);
}

// The corrected ratios hold for any (alpha, beta), and the entries add up to 1 - gases.
TEST(AlphaBetaDistribution, RatiosAndSum)
{
    // The four cases span beta from negative to near 1. They all use gases of 0.02 + 0.01 + 0.005
    // = 0.035, which is why the sums are checked against 0.965.
    struct Case { double a, b; };
    for (const Case c : {Case{0.9, 0.1}, Case{0.8, 0.5}, Case{0.95, -0.2}, Case{0.7, 0.9}}) {
        int count = 120;
        const std::vector<double> z = distribution(c.a, c.b, count, 0.02, 0.01, 0.005);
        SCOPED_TRACE(testing::Message() << "alpha " << c.a << " beta " << c.b);
        // For alpha 0.9 and beta 0.1, this ratio is 0.9 / 0.9 = 1. The next line gives 0.9 /
        // (0.007 + 0.9) = 0.9 / 0.907.
        EXPECT_NEAR(z[3] / z[2], c.a / (c.b + 0.8), 1e-12);
        EXPECT_NEAR(z[4] / z[3], c.a / (0.7 * c.b * c.b + 0.9), 1e-12);
        // This ratio depends on neither alpha nor beta.
        EXPECT_NEAR(z[6] / z[5], 0.776 / 0.72, 1e-12);
        EXPECT_NEAR(z[7] / z[6], c.a * (1 - c.b / 7) * 0.832 / 0.776, 1e-12);
        // From index 11 on, the series is plainly geometric with ratio alpha.
        for (int k = 11; k < count; ++k)
            EXPECT_NEAR(z[k] / z[k - 1], c.a, 1e-12) << "C" << k + 1;
        EXPECT_NEAR(std::accumulate(z.begin(), z.begin() + count, 0.0), 1 - 0.035, 1e-14);
        const MontelComposition s = simplifiedMontelComposition(c.a, c.b, 0.035);
        EXPECT_NEAR(s.C1 + s.C2 + s.C3 + s.C4 + s.C5 + s.C6 + s.C7plus, 1 - 0.035, 1e-14);
    }
}

// The series ends at its first raw entry below 1e-10, which still counts.
TEST(AlphaBetaDistribution, CutWhereTheRawSeriesBecomesNegligible)
{
    // Rebuilds the raw, unnormalised series by hand from the same recurrences. Step 5 has no alpha
    // factor, and step 6 repeats step 5.
    const double a = 0.5, b = 0.3;
    std::vector<double> raw{1, a * (1 - b)};
    raw.push_back(raw[1] * a * (1 - b / std::sqrt(2.0)));
    raw.push_back(raw[2] * a * (1 - b / std::sqrt(3.0)));
    raw.push_back(raw[3] * a * (1 - b / 2));
    raw.push_back(raw[4] * (1 - b / std::sqrt(5.0)));
    raw.push_back(raw[5]);
    for (int k = 8; k <= 11; ++k)
        raw.push_back(raw.back() * a * (1 - b / (k - 1)));
    // The loop stops only after it has pushed the first entry below 1e-10, so that entry is
    // counted. That gives 35 entries here.
    while (raw.back() >= 1e-10)
        raw.push_back(raw.back() * a);
    EXPECT_EQ(raw.size(), 35u);
    // Asking for 150 or 100 entries gives the same cut at 35, while a request for 20 ends before
    // the cut and is kept.
    for (int wanted : {150, 100}) {
        int count = wanted;
        distribution(a, b, count);
        EXPECT_EQ(count, 35) << wanted;
    }
    int shortCount = 20;
    distribution(a, b, shortCount);
    EXPECT_EQ(shortCount, 20);
}

TEST(AlphaBetaDistribution, ComparisonWithMeasuredGroups)
{
    // These measured groups sum to 0.97, against 1 - 0.038 for the model, so every deviation is
    // nonzero.
    const std::array<double, 7> m{0.30, 0.08, 0.06, 0.05, 0.04, 0.04, 0.40};
    std::array<double, 7> c{};
    double ard = 0, aad = 0, rms = 0;
    // Fills c with the model's groups and returns three statistics. ard is the mean signed
    // relative deviation and aad is the mean absolute relative deviation. rms, unlike the other
    // two, is built from absolute differences, not relative ones.
    compareWithMontelComposition(0.88, 0.45, kN2, kCO2, kH2S, m[0], m[1], m[2], m[3], m[4], m[5], m[6], c[0], c[1],
                                 c[2], c[3], c[4], c[5], c[6], ard, aad, rms);
    const MontelComposition model = simplifiedMontelComposition(0.88, 0.45, kN2 + kCO2 + kH2S);
    double sumRel = 0, sumAbs = 0, sumSq = 0;
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(c[i], model.group(i));
        sumRel += (c[i] - m[i]) / m[i];
        sumAbs += std::fabs(c[i] - m[i]) / m[i];
        sumSq += (c[i] - m[i]) * (c[i] - m[i]);
    }
    EXPECT_NEAR(ard, sumRel / 7, 1e-15);
    EXPECT_NEAR(aad, sumAbs / 7, 1e-15);
    EXPECT_NEAR(rms, std::sqrt(sumSq / 7), 1e-15);
}

TEST(AlphaBetaDistribution, TovikEstimateFromMethane)
{
    // A fluid with no methane gives alpha exactly 0.92 and beta -0.19712. The gases are read back
    // as fractions of the percentages given (1.1 % becomes 0.011).
    double alpha = 0, beta = 0, co2 = 0, n2 = 0, h2s = 0;
    const Dictionary noMethane = testfluids::fluid(
        "No methane", Array{component("N2", 1.1), component("CO2", 2.3), component("H2S", 0.4), component("C2", 96.2)});
    tovikAlphaBeta(noMethane, alpha, beta, co2, n2, h2s);
    EXPECT_EQ(alpha, 0.92);
    EXPECT_NEAR(beta, -0.19712, 1e-12);
    EXPECT_NEAR(co2, 0.023, 1e-15);
    EXPECT_NEAR(n2, 0.011, 1e-15);
    EXPECT_NEAR(h2s, 0.004, 1e-15);

    const Dictionary half = testfluids::fluid("Half methane", Array{component("C1", 50), component("C2", 50)});
    tovikAlphaBeta(half, alpha, beta, co2, n2, h2s);
    EXPECT_NEAR(beta, 0.6301, 5e-5);
}

// ---- Quick fits ----

TEST(AlphaBetaQuickFit, RecoversTheModelsOwnAlphaAndBeta)
{
    // The cases include a negative beta. A converged fit writes nothing to the log.
    struct Case { double a, b; };
    for (const Case c : {Case{0.92, 0.4}, Case{0.85, 0.2}, Case{0.9, 0.6}, Case{0.95, 0.75}, Case{0.88, -0.1}}) {
        SCOPED_TRACE(testing::Message() << "alpha " << c.a << " beta " << c.b);
        const Dictionary source = modelFluid("Model oil", c.a, c.b);
        RecordingLog log;
        const Outcome<Dictionary> fitted = getMontelFittedFluid(source, log);
        ASSERT_TRUE(fitted.ok());
        const Dictionary& fit = fitted.value();
        EXPECT_TRUE(log.lines().isEmpty());
        EXPECT_NEAR(fit.doubleValue("alpha"), c.a, 1e-8);
        EXPECT_NEAR(fit.doubleValue("beta"), c.b, 1e-8);
        EXPECT_NEAR(fit.doubleValue("N2"), kN2, 1e-15);
        EXPECT_NEAR(fit.doubleValue("CO2"), kCO2, 1e-15);
        EXPECT_NEAR(fit.doubleValue("H2S"), kH2S, 1e-15);
        const MontelComposition model = simplifiedMontelComposition(c.a, c.b, kN2 + kCO2 + kH2S);
        // C7+ is given in percent here, while the gases above are fractions.
        EXPECT_NEAR(fit.doubleValue("C7+"), model.C7plus * 100, 1e-6);  // percent
        EXPECT_EQ(fit.intValue("fluidType"), 2);
        EXPECT_EQ(fit.stringValue("name"), "Model oil - Montel");
        EXPECT_EQ(namesOf(fit), (QStringList{"N2", "CO2", "H2S", "C1", "C2", "C3", "C4", "C5", "C6", "C7+"}));
        const Array components = fit.arrayValue("components");
        EXPECT_NEAR(components.at(0).toDictionary().doubleValue("mole"), kN2 * 100, 1e-13);
        EXPECT_NEAR(components.at(1).toDictionary().doubleValue("mole"), kCO2 * 100, 1e-13);
        EXPECT_NEAR(testfluids::totalMolePercent(components), 100, 1e-9);
        // Index 9 is the plus fraction, whose molar weight passes through the fit unchanged.
        EXPECT_NEAR(components.at(9).toDictionary().doubleValue("mw"), 220, 1e-12);
    }
}

TEST(AlphaBetaQuickFit, FailedFitIsRefusedAndLoggedAndItsFluidBuiltWithZeros)
{
    // More C1 and C7+ than the whole fluid: no (alpha, beta) gives it.
    const Dictionary source = testfluids::fluid(
        "Impossible", Array{component("C1", 70), component("C2", 1), component("C7+", 29, 200, 0.84)});
    RecordingLog log;
    const Outcome<Dictionary> fitted = getMontelFittedFluid(source, log);
    ASSERT_FALSE(fitted.ok());
    // The refusal sentence is written in the reader's locale. It appears once on the log, ending
    // in a newline.
    EXPECT_EQ(fitted.refusal().code, RefusalCode::notConverged);
    const QString line = test::inReadersLocale("Alpha-beta fit of Impossible: no alpha and beta match C1 = 0.7 and "
                                               "C7+ = 0.29; the fluid is built with alpha = beta = 0.");
    EXPECT_EQ(fitted.refusal().sentence, line);
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_EQ(log.lines()[0], line + "\n");

    // Builds the fluid without fitting: alpha and beta are 0, and C1 becomes the fraction 0.7. The
    // name's suffix follows the C7+ option chosen.
    const Dictionary fit = unfittedQuickFluid(source, QuickFitC7plus::measured);
    EXPECT_EQ(fit.stringValue("name"), "Impossible - Montel");
    EXPECT_EQ(fit.doubleValue("alpha"), 0);
    EXPECT_EQ(fit.doubleValue("beta"), 0);
    EXPECT_DOUBLE_EQ(fit.doubleValue("C1"), 0.7);
    EXPECT_EQ(unfittedQuickFluid(source, QuickFitC7plus::tovikEstimate).stringValue("name"), "Impossible - Tovik");
}

TEST(AlphaBetaQuickFit, TovikEstimatesFromFortyPercentMethane)
{
    // This fluid is built at alpha 0.9 and beta 0.5. The fit must then estimate C7+ from methane,
    // not take it from the measured groups.
    const Dictionary source = modelFluid("Tovik oil", 0.9, 0.5);
    Dictionary forty = source.deepCopy();
    // Move methane to 40 % by trading it against C2.
    Array components = forty.arrayValue("components");
    Dictionary c1 = components.at(3).toDictionary();
    Dictionary c2 = components.at(4).toDictionary();
    c2.setValue("mole", c2.doubleValue("mole") + c1.doubleValue("mole") - 40);
    c1.setValue("mole", 40.0);
    const Outcome<Dictionary> fitted = getTovikFluid(forty, NoteSink());
    ASSERT_TRUE(fitted.ok());
    const Dictionary& fit = fitted.value();
    EXPECT_EQ(fit.stringValue("name"), "Tovik oil - Tovik");
    // exp(-0.66044) is about 0.5166. 92.164 × 0.5166 = 47.61, and 47.61 - 14.053 gives about 33.56
    // percent C7+.
    const double estimated = 92.164 * std::exp(-0.66044) - 14.053;
    EXPECT_NEAR(estimated, 33.5, 0.1);
    EXPECT_NEAR(fit.doubleValue("C7+"), estimated, 1e-6);
    const Dictionary plus = fit.arrayValue("components").at(9).toDictionary();
    EXPECT_NEAR(plus.doubleValue("mw"), 224.698, 1e-9);
    EXPECT_NEAR(plus.doubleValue("SG"), 0.851902, 1e-9);
    EXPECT_NEAR(fit.doubleValue("C1"), 0.40, 1e-15);
    // The plus component's mole percent equals the fluid's stored C7+ percent.
    EXPECT_NEAR(plus.doubleValue("mole") * 0.01, fit.doubleValue("C7+") * 0.01, 1e-15);
}

// ---- Alpha-beta splits ----

TEST(AlphaBetaSplit, RegressionRecoversTheModelsParameters)
{
    // Measured groups taken from the model at (0.87, 0.35) should lead the regression back to
    // those two values.
    const MontelComposition m = simplifiedMontelComposition(0.87, 0.35, kN2 + kCO2 + kH2S);
    std::vector<double> z(kMontelSplitEntries);
    int count = kMontelSplitEntries;
    double alpha = 0, beta = 0, C7plusFit = 0;
    // `count` starts at the full size and may be lowered by the call. Only the first `count`
    // entries are summed below.
    const Fitting::Status status = applyMontelSplittingAlgorithm(z, count, m.C1, m.C2, m.C3, m.C4, m.C5, m.C6, m.C7plus,
                                                                 kN2, kCO2, kH2S, alpha, beta, C7plusFit, NoteSink());
    EXPECT_EQ(status, Fitting::Status::converged);
    EXPECT_NEAR(alpha, 0.87, 1e-6);
    EXPECT_NEAR(beta, 0.35, 1e-6);
    EXPECT_NEAR(C7plusFit, m.C7plus, 1e-7);
    // The fitted C7+ is that of the 150-entry short form, the distribution has 200 entries.
    EXPECT_NEAR(std::accumulate(z.begin() + 6, z.begin() + count, 0.0), C7plusFit, 1e-8);
}

// The split closes the heavy part: its C7+ fraction, mass and volume are the target's.
TEST(AlphaBetaSplit, CarbonNumbersUpToThePlusFraction)
{
    // The plus fraction is given a molar weight of 210 and a gravity of 0.84. Those are the
    // targets the heavy part must close on.
    const Dictionary source = modelFluid("Split oil", 0.9, 0.3, 210, 0.84);
    RecordingLog log;
    const Outcome<Dictionary> result = getMontelSplittedFluid(source, 20, false, true, log);
    ASSERT_TRUE(result);
    const Dictionary& split = result.value();
    EXPECT_TRUE(log.lines().isEmpty());
    // Three gases, C1 to C19 and a C20+ make 23 components, in this order.
    QStringList expected{"N2", "CO2", "H2S"};
    for (int n = 1; n <= 19; ++n)
        expected.append(QStringLiteral("C%1").arg(n));
    expected.append("C20+");
    EXPECT_EQ(namesOf(split), expected);
    EXPECT_EQ(split.intValue("fluidType"), 4);
    EXPECT_NEAR(split.doubleValue("alpha"), 0.9, 1e-6);
    EXPECT_NEAR(split.doubleValue("beta"), 0.3, 1e-6);
    // In the split, C7+ is stored as a fraction, unlike the quick fit's percent.
    const double zC7 = split.doubleValue("C7+");  // a fraction here
    EXPECT_NEAR(zC7, simplifiedMontelComposition(0.9, 0.3, kN2 + kCO2 + kH2S).C7plus, 1e-7);

    // Sums over the heavy components, named by `isHeavyName`. Their total fraction, mean molar
    // weight and gravity must equal the targets.
    const testfluids::HeavySums heavy = testfluids::sumsOf(split.arrayValue("components"), testfluids::isHeavyName);
    EXPECT_NEAR(heavy.z, zC7, 1e-14);
    EXPECT_NEAR(heavy.molarWeight(), 210, 1e-9);
    EXPECT_NEAR(heavy.gravity(), 0.84, 1e-12);
    // The light cuts come from the 200-entry distribution, the C7+ from the 150-entry short form.
    EXPECT_NEAR(testfluids::totalMolePercent(split.arrayValue("components")), 100, 1e-5);

    // The matching flag changes nothing.
    EXPECT_TRUE(getMontelSplittedFluid(source, 20, false, false, log).value().isEqualTo(split));
}

// A heavy oil (alpha 0.95) is fitted within the model's range. Without stored C7+ keys the
// heavy part closes on the components' own molar weight and gravity (never on zeros); a last
// carbon number past the tables ends at C45+.
TEST(AlphaBetaSplit, MissingStoredKeysAndLastCarbonNumberPastTheTables)
{
    // Alpha 0.95 is near the model's upper limit. Removing the stored keys forces the split to
    // take molar weight and gravity from the C7+ component itself.
    Dictionary source = modelFluid("Bare oil", 0.95, 0.3, 290, 0.87);
    source.remove("mwC7+");
    source.remove("SGC7+");
    RecordingLog log;
    const Dictionary split = getMontelSplittedFluid(source, 60, false, false, log).value();
    // The regression's steps beyond alpha 1 are refused, so it reaches the model's own values.
    EXPECT_NEAR(split.doubleValue("alpha"), 0.95, 1e-6);
    EXPECT_NEAR(split.doubleValue("beta"), 0.3, 1e-6);
    EXPECT_EQ(namesOf(split).last(), "C45+");
    // 60 is clamped to 45, with one log line giving both numbers.
    EXPECT_TRUE(log.lines().contains("Splitting Bare oil: last carbon number 60 is outside 7 .. 45; 45 is used.\n"))
        << log.lines().join("").toStdString();
    const testfluids::HeavySums heavy = testfluids::sumsOf(split.arrayValue("components"), testfluids::isHeavyName);
    EXPECT_NEAR(heavy.molarWeight(), 290, 1e-9);
    EXPECT_NEAR(heavy.gravity(), 0.87, 1e-12);
}

// A fluid without a heavy part is refused with its reason, on the log too.
TEST(AlphaBetaSplit, SourceWithoutHeavyPartIsRefused)
{
    // With no C7+ component, there is nothing to split.
    const Dictionary gas = testfluids::fluid("Dry gas", Array{component("N2", 2), component("C1", 90),
                                                              component("C2", 8)});
    RecordingLog log;
    const Outcome<Dictionary> result = getMontelSplittedFluid(gas, 20, true, false, log);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.refusal().code, RefusalCode::nothingToSplit);
    EXPECT_EQ(result.refusal().sentence, "it has no C7+ fraction to split");
    // The log line wraps the refusal's reason with the fluid's name and states that the fluid is
    // left unchanged.
    EXPECT_EQ(log.lines(), QStringList{"Montel split of Dry gas: it has no C7+ fraction to split; the fluid is left "
                                       "as it is.\n"});
    // The other split routine refuses with the same reason.
    const Outcome<Dictionary> onModel = getMontelSplittedFluid0(gas, 20, true, NoteSink());
    ASSERT_FALSE(onModel);
    EXPECT_EQ(onModel.refusal().sentence, result.refusal().sentence);
}

QString row(const char* format, int index, const char* name, double exp, double calc)
{
    // Prints both fractions as percents and the relative deviation in percent. For exp 0.10 and
    // calc 0.11, it prints 10.000000, 11.000000 and 10.00.
    return QString::asprintf(format, index, name, exp * 100, calc * 100, (calc - exp) / exp * 100);
}

// The comparison log of the model-fluid split, line by line: C1, C2, C3 and C6 have
// namesakes there (C4 and C5 are split into iso and normal), then the C7+ row.
TEST(AlphaBetaSplit, ModelFluidSplitAndItsComparisonLog)
{
    Dictionary source = modelFluid("Log oil", 0.9, 0.3);
    // Measured groups a little off the model so the deviations are not all zero.
    Array components = source.arrayValue("components");
    Dictionary c2 = components.at(4).toDictionary();
    // Raises measured C2 by a tenth, so at least one row's deviation is clearly nonzero.
    c2.setValue("mole", c2.doubleValue("mole") * 1.1);
    const CompositionSummary s = analyseFluidComposition(source);

    RecordingLog log;
    // This split gives fluid type 1 and 17 components, unlike the fluid type 4 of the other split.
    const Dictionary split = getMontelSplittedFluid0(source, 20, true, log).value();
    EXPECT_EQ(split.intValue("fluidType"), 1);
    EXPECT_EQ(split.arrayValue("components").size(), 17);
    EXPECT_EQ(split.stringValue("name"), "Log oil - Montel");

    // Returns -1 for a name missing from the split. A missing row then shows up as a large
    // deviation, not a silent zero.
    auto calc = [&](const QString& name) {
        for (const Value& e : split.arrayValue("components"))
            if (e.toDictionary().stringValue("name") == name)
                return e.toDictionary().doubleValue("mole") * 0.01;
        return -1.0;
    };
    const double fitC7 = split.doubleValue("C7+");
    struct Row { const char* name; double exp; double calc; };
    const std::array<Row, 5> rows{Row{"C1", s.C1, calc("C1")}, Row{"C2", s.C2, calc("C2")},
                                  Row{"C3", s.C3, calc("C3")}, Row{"C6", s.C6, calc("C6")},
                                  Row{"C7+", s.zC7plus, fitC7}};
    QStringList expected{"Comparison of (Log oil) with (Log oil - Montel) : \n\n",
                         " Index Component   Exp. (mole %)  Calc. (mole %)      Dev. (%)\n\n"};
    double ard = 0, aad = 0;
    for (int i = 0; i < 5; ++i) {
        // The C7+ row has one field width less, because its name is one character longer. That
        // keeps the numeric columns aligned.
        const char* format = i < 4 ? "%6d  %s%18f%16f%16.2f\n" : "%6d  %s%17f%16f%16.2f\n";
        expected.append(row(format, i + 1, rows[i].name, rows[i].exp, rows[i].calc));
        const double d = (rows[i].calc - rows[i].exp) / rows[i].exp;
        // Both averages are taken over the five rows, the same way the split computes its stored
        // ardx and aadx in percent.
        ard += d / 5;
        aad += std::fabs(d) / 5;
    }
    expected.append("\n");
    expected.append(QString::asprintf("Average deviation (%%)          : %.2f \n", ard * 100));
    expected.append(QString::asprintf("Average absolute deviation (%%) : %.2f \n\n", aad * 100));
    ASSERT_EQ(log.lines().size(), expected.size()) << log.lines().join("").toStdString();
    // Each expected line is passed through onScreen before the comparison.
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(log.lines()[i], onScreen(expected[i])) << "line " << i;
    EXPECT_NEAR(split.doubleValue("ardx"), ard * 100, 1e-9);
    EXPECT_NEAR(split.doubleValue("aadx"), aad * 100, 1e-9);
}

// ---- Extended fits ----

// The model fluid's own composition and saturation pressure at (a, b).
struct ModelPoint
{
    // C1 to C6 and C7+ as fractions, and the model's saturation pressure in bar.
    std::array<double, 7> groups{};
    double Pcal = 0;
};
ModelPoint modelPoint(double a, double b, double TexpKelvin, SaturationKind kind)
{
    CalculationInterface calculation(FluidType::alphaBeta, EquationOfState::pengRobinson);
    calculation.setAlpha(a);
    calculation.setBeta(b);
    calculation.setN2(kN2);
    calculation.setCO2(kCO2);
    calculation.setH2S(kH2S);
    // The composition is read only after finalize.
    calculation.finalize();
    std::array<double, 17> x{};
    for (int i = 0; i < 17; ++i)
        x[i] = calculation.getIsoplethComposition(i);
    ModelPoint p;
    // Among the 17 entries, indices 3 to 10 hold C1, C2, C3, iso and normal C4, iso and normal C5,
    // and C6. The C4 and C5 pairs are summed into one group each, and indices 11 to 16 are summed
    // into C7+.
    p.groups = {x[3], x[4], x[5], x[6] + x[7], x[8] + x[9], x[10], 0};
    p.groups[6] = std::accumulate(x.begin() + 11, x.end(), 0.0);
    // `value()` assumes the saturation exists at this temperature. A refusal here would end the
    // test, not fail it cleanly.
    p.Pcal = calculation.calculateSaturation(Temperature::fromKelvin(TexpKelvin), kind).value().bar();
    return p;
}

TEST(AlphaBetaExtendedFit, RecoversAlphaAndBetaFromCompositionAndSaturation)
{
    const double Texp = 373.15;
    const ModelPoint p = modelPoint(0.9, 0.45, Texp, SaturationKind::bubblePoint);
    ASSERT_GT(p.Pcal, 0);
    const auto& g = p.groups;
    // `untouched` starts at a sentinel value, so the test can prove the routine never writes that
    // argument.
    double alpha = 0, beta = 0, untouched = 12345, Pcal = 0, Fv = 0;
    const MontelFitReport report = applyMontelSplittingAlgorithmEx(g[0], g[1], g[2], g[3], g[4], g[5], g[6], kN2, kCO2,
                                                                   kH2S, Texp, p.Pcal, SaturationKind::bubblePoint,
                                                                   alpha, beta, untouched, Pcal, Fv, NoteSink());
    EXPECT_EQ(report.status, Fitting::Status::converged);
    EXPECT_GT(report.saturationSolves, 0);
    EXPECT_NEAR(alpha, 0.9, 1e-5);
    EXPECT_NEAR(beta, 0.45, 1e-5);
    // The fitted saturation pressure must be within 0.1 % of the model's own.
    EXPECT_NEAR(Pcal, p.Pcal, 1e-3 * p.Pcal);
    EXPECT_EQ(untouched, 12345);
    EXPECT_GT(Fv, 0);
    EXPECT_LT(Fv, 0.5);  // a bubble-point inclusion at 20 °C holds little vapour

    // Ex1 keeps alpha fixed at the value passed in and fits only beta, leaving the sentinel alone
    // as Ex does.
    double fixedAlpha = 0.9, beta1 = 0, untouched1 = -7, Pcal1 = 0, Fv1 = 0;
    applyMontelSplittingAlgorithmEx1(g[0], g[1], g[2], g[3], g[4], g[5], g[6], kN2, kCO2, kH2S, Texp, p.Pcal,
                                     SaturationKind::bubblePoint, fixedAlpha, beta1, untouched1, Pcal1, Fv1, NoteSink());
    EXPECT_EQ(fixedAlpha, 0.9);
    EXPECT_NEAR(beta1, 0.45, 1e-5);
    EXPECT_EQ(untouched1, -7);
}

// A dew-point inclusion is computed as one: at 20 °C it holds mostly vapour.
TEST(AlphaBetaExtendedFit, DewPointInclusionVapourFraction)
{
    const double Texp = 373.15;
    // The lower alpha of 0.62 makes a lighter fluid, which has a dew point at this temperature.
    const ModelPoint p = modelPoint(0.62, 0.5, Texp, SaturationKind::dewPoint);
    ASSERT_GT(p.Pcal, 0);
    const auto& g = p.groups;
    double alpha = 0, beta = 0, unused = 0, Pcal = 0, Fv = 0;
    applyMontelSplittingAlgorithmEx(g[0], g[1], g[2], g[3], g[4], g[5], g[6], kN2, kCO2, kH2S, Texp, p.Pcal,
                                    SaturationKind::dewPoint, alpha, beta, unused, Pcal, Fv, NoteSink());
    EXPECT_NEAR(alpha, 0.62, 1e-5);
    EXPECT_NEAR(beta, 0.5, 1e-5);
    EXPECT_GT(Fv, 0.5);
    EXPECT_LE(Fv, 1);
}

// Out-of-range parameters and failed saturations are evaluation errors, never data.
TEST(AlphaBetaExtendedFit, ModelRefusesWhatItCannotEvaluate)
{
    // The counter `saturationSolves` accumulates across all calls on this model. That is how the
    // test tells which refusals happened before any solve was made.
    MontelModelEx model(NoteSink{});
    model.Texp = 373.15;
    model.saturationKind = SaturationKind::bubblePoint;
    model.alpha = 0.9;
    const std::array<double, 1> point{0};
    double Y = -1, Z = -1;
    bool failed = false;
    const std::array<double, 1> betaAboveOne{1.2};
    // A beta above 1 is refused before any output is written, so Y keeps -1.
    model.evaluate1(point, betaAboveOne, Y, Z, {}, failed);
    EXPECT_TRUE(failed);
    EXPECT_EQ(Y, -1);
    EXPECT_EQ(model.saturationSolves, 0);

    failed = false;
    const std::array<double, 2> alphaAboveOne{1.1, 0.2};
    // An alpha above 1 is also refused, and the counter stays 0 because no solve was made.
    model.evaluate(point, alphaAboveOne, Y, Z, {}, failed);
    EXPECT_TRUE(failed);

    // Far above the critical point there is no saturation pressure.
    model.Texp = 2500;
    failed = false;
    const std::array<double, 2> fine{0.9, 0.3};
    model.evaluate(point, fine, Y, Z, {}, failed);
    // In-range parameters do reach a solve, so the counter goes to 1. The solve's failure then
    // leaves Z at its sentinel.
    EXPECT_EQ(model.saturationSolves, 1);
    EXPECT_TRUE(failed);
    EXPECT_EQ(Z, -1);
}

}  // namespace
