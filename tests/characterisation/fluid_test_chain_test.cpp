/*
 * Tests the chain that builds a test fluid from a source record: it fits alpha and beta with the
 * chosen start, characterises with set 103, and computes a saturation pressure at the measured
 * point. The result is a new, renamed record, leaving the source untouched, that carries the fit's
 * values, the lumped components, and the computed pressure with its relative and absolute
 * deviation. The remaining tests vary the start, the equation of state and the measured point, and
 * check how a failed fit or a failed saturation calculation is recorded.
 */
#include "characterisation/AlphaBetaFits.h"
#include "characterisation/FluidTestChain.h"

#include "support/recording_log.h"
#include "support/test_fluids.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace quorvel;
using testfluids::component;

// Set 103 is used by every call, so only the start, the equation of state and the source vary.
const CorrelationCode kSet103 = correlationCodeFromNumber(103);  // Winn, then Edmister

// A black oil with its measured bubble point (degrees Celsius, bar).
Dictionary blackOil(double Texp = 100, double Pexp = 200)
{
    // Mole percentages sum to 100: 0.5 + 1.5 + 38 + 8 + 6 + 4 + 3 + 3 + 36.
    const Array components{component("N2", 0.5), component("CO2", 1.5), component("C1", 38),
                           component("C2", 8),   component("C3", 6),    component("nC4", 4),
                           component("nC5", 3),  component("C6", 3),    component("C7+", 36, 220, 0.86)};
    // The source's "alpha" and "beta" are deliberately not the fit's, so the result proves it
    // carries refitted values.
    Dictionary oil{{"name", "Oil A"}, {"fluidType", 4}, {"components", components}, {"Texp", Texp},
                   {"Pexp", Pexp},    {"hexp", 1},      {"alpha", 0.5},           {"beta", 0.1}};
    return oil;
}

TEST(FluidTestChain, RecordKeysAndTheFittedFluidsValues)
{
    const Dictionary source = blackOil();
    const Dictionary before = source.deepCopy();
    const Dictionary result = doTestFluid(source, kSet103, TestStart::quickFit, NoteSink());
    EXPECT_TRUE(source.isEqualTo(before));
    EXPECT_EQ(result.stringValue("name"), "Oil A - test1");
    EXPECT_EQ(result.stringValue("comment"), "Built from Oil A");
    EXPECT_TRUE(result.value("fluidType").isInt());
    // The result's fluid type is the integer 2 whatever the source says (here 4).
    EXPECT_EQ(result.intValue("fluidType"), 2);
    // With no "EOS" in the source, none is written to the result.
    EXPECT_FALSE(result.contains("EOS"));
    EXPECT_EQ(result.doubleValue("Texp"), 100);  // degrees Celsius kept
    EXPECT_EQ(result.doubleValue("Pexp"), 200);
    EXPECT_TRUE(result.value("hexp").isInt());

    // alpha, beta, gases and C1 .. C6 are the fit's, not the source's own keys.
    const Dictionary fitted = getMontelFittedFluid(source, NoteSink()).value();
    // The quick-fit start stores the same values an independent fit of the source gives.
    for (const char* key : {"alpha", "beta", "N2", "CO2", "H2S", "C1", "C2", "C3", "C4", "C5", "C6"})
        EXPECT_EQ(result.doubleValue(key), fitted.doubleValue(key)) << key;
    EXPECT_NE(result.doubleValue("alpha"), 0.5);

    // The lumped result: light components, C7 .. C10, Cn1, Cn2, all of it.
    QStringList heavy;
    for (const Value& e : result.arrayValue("components"))
        if (testfluids::isHeavyName(e.toDictionary()))
            heavy.append(e.toDictionary().stringValue("name"));
    EXPECT_EQ(heavy, (QStringList{"C7", "C8", "C9", "C10", "Cn1", "Cn2"}));
    EXPECT_NEAR(testfluids::totalMolePercent(result.arrayValue("components")), 100, 1e-6);

    const double Pcal = result.doubleValue("Pcal");
    ASSERT_TRUE(result.value("Pcal").isDouble());
    EXPECT_GT(Pcal, 10);
    // Signed relative deviation and its absolute value. Example: Pcal 210 gives 0.05 and 0.05;
    // Pcal 190 gives -0.05 and 0.05.
    EXPECT_DOUBLE_EQ(result.doubleValue("ardp"), (Pcal - 200) / 200);
    EXPECT_DOUBLE_EQ(result.doubleValue("aadp"), std::fabs((Pcal - 200) / 200));
}

// Re-run against its own computed pressure, the chain reproduces it exactly.
TEST(FluidTestChain, OwnPressureGivesZeroDeviation)
{
    // Both starts must be deterministic, so feeding back Pcal reproduces it bit for bit.
    for (TestStart start : {TestStart::quickFit, TestStart::tovikEstimate}) {
        SCOPED_TRACE(start == TestStart::tovikEstimate ? "Tovik's estimate" : "quick fit");
        const Dictionary first = doTestFluid(blackOil(), kSet103, start, NoteSink());
        const double Pcal = first.doubleValue("Pcal");
        ASSERT_TRUE(first.value("Pcal").isDouble());
        const Dictionary again = doTestFluid(blackOil(100, Pcal), kSet103, start, NoteSink());
        EXPECT_EQ(again.doubleValue("Pcal"), Pcal);
        EXPECT_EQ(again.doubleValue("ardp"), 0);
        EXPECT_EQ(again.doubleValue("aadp"), 0);
    }
    // Tovik's start carries the alpha of Tovik's estimate.
    EXPECT_EQ(doTestFluid(blackOil(), kSet103, TestStart::tovikEstimate, NoteSink()).doubleValue("alpha"),
              getTovikFluid(blackOil(), NoteSink())->doubleValue("alpha"));
    // The two starts lead to different fitted C7+ amounts.
    EXPECT_NE(doTestFluid(blackOil(), kSet103, TestStart::tovikEstimate, NoteSink()).doubleValue("C7+"),
              doTestFluid(blackOil(), kSet103, TestStart::quickFit, NoteSink()).doubleValue("C7+"));
}

TEST(FluidTestChain, EquationOfStateFromTheSource)
{
    Dictionary srk = blackOil();
    srk.setValue("EOS", "SRK");
    Dictionary pr = blackOil();
    pr.setValue("EOS", "PR");
    Dictionary other = blackOil();
    other.setValue("EOS", "Lee");
    const double withoutKey =
        doTestFluid(blackOil(), kSet103, TestStart::quickFit, NoteSink()).doubleValue("Pcal");
    // "PR" and an unrecognised name give the same pressure as having no key, so both act like the
    // default.
    EXPECT_EQ(doTestFluid(pr, kSet103, TestStart::quickFit, NoteSink()).doubleValue("Pcal"), withoutKey);
    EXPECT_EQ(doTestFluid(other, kSet103, TestStart::quickFit, NoteSink()).doubleValue("Pcal"), withoutKey);
    const Dictionary srkResult = doTestFluid(srk, kSet103, TestStart::quickFit, NoteSink());
    // Only a recognised non-default choice is copied to the result and changes the pressure.
    EXPECT_EQ(srkResult.stringValue("EOS"), "SRK");
    EXPECT_NE(srkResult.doubleValue("Pcal"), withoutKey);
}

TEST(FluidTestChain, WithoutMeasuredPointNoSaturationKeys)
{
    Dictionary source = blackOil();
    source.remove("Texp");
    // Without "Texp" there is no measured point: no fit, no pressure, and no fitted "C1"; the
    // renaming still happens.
    const Dictionary result = doTestFluid(source, kSet103, TestStart::quickFit, NoteSink());
    for (const char* key : {"Texp", "Pexp", "hexp", "Pcal", "ardp", "aadp", "alpha", "beta", "C1"})
        EXPECT_FALSE(result.contains(key)) << key;
    EXPECT_EQ(result.stringValue("name"), "Oil A - test1");
}

// A fit that fails is said so, in the log and in the record, never as a pressure.
TEST(FluidTestChain, FailedFitIsReported)
{
    Dictionary source{{"name", "Impossible"},
                      {"components", Array{component("C1", 70), component("C2", 1), component("C7+", 29, 200, 0.84)}},
                      {"Texp", 80.0},
                      {"Pexp", 150.0},
                      {"hexp", 1}};
    RecordingLog log;
    const Dictionary result = doTestFluid(source, kSet103, TestStart::quickFit, log);
    for (const char* key : {"Pcal", "ardp", "aadp"})
        EXPECT_TRUE(result.value(key).isNotANumber()) << key;
    EXPECT_EQ(result.doubleValue("Texp"), 80);
    EXPECT_EQ(result.doubleValue("Pexp"), 150);
    // A failed fit leaves "alpha" at 0 while the measured point is kept.
    EXPECT_EQ(result.doubleValue("alpha"), 0);
    EXPECT_TRUE(log.lines().contains("Test of Impossible: the alpha-beta fit failed; no saturation pressure is "
                                     "computed.\n"))
        << log.lines().join("").toStdString();
}

TEST(FluidTestChain, NonPositiveMeasuredPressureHasNoDeviation)
{
    // A measured pressure of 0 still yields a pressure, but the deviations, which divide by it,
    // are not-a-number.
    const Dictionary result = doTestFluid(blackOil(100, 0), kSet103, TestStart::quickFit, NoteSink());
    EXPECT_TRUE(result.value("Pcal").isDouble());
    EXPECT_TRUE(result.value("ardp").isNotANumber());
    EXPECT_TRUE(result.value("aadp").isNotANumber());
}

TEST(FluidTestChain, SaturationFailureStoresNotANumber)
{
    // Far above any critical temperature there is no bubble point.
    const Dictionary result = doTestFluid(blackOil(2000, 200), kSet103, TestStart::quickFit, NoteSink());
    for (const char* key : {"Pcal", "ardp", "aadp"})
        EXPECT_TRUE(result.value(key).isNotANumber()) << key;
    EXPECT_EQ(result.doubleValue("Texp"), 2000);
    // The fit's keys survive even though the saturation calculation failed.
    EXPECT_TRUE(result.contains("alpha"));
    EXPECT_TRUE(result.contains("C6"));
}

}  // namespace
