// Carbon-number distributions: the gamma distribution cut into carbon-number groups, and
// the Ahmed split of a loaded fluid's C7+ fraction.
#include "calc/CalculationInterface.h"
#include "calc/GammaModelInterface.h"
#include "calc/QuantityRules.h"
#include "support/TestFluids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

namespace quorvel {
namespace {

using namespace test;

// Molar weight of the alkane CnH2n+2: 12n for carbon plus 2n+2 for hydrogen, so C5 gives 72 g/mol.
double molarWeight(int n) { return 14.0 * n + 2; }

// Boiling temperature (K) of carbon number n.
double boilingTemperature(int n)
{
    // The boiling point follows from the molar weight. For n = 4, M = 58 gives about 267 K; for n
    // = 5, M = 72 gives about 304 K.
    const double M = molarWeight(n);
    return 1214.4 + 477.63 * std::log((M + 88.51) / (M + 1007));
}

// Slots below kFirstGroup are zero-percent placeholders, so only the real groups are summed.
double groupSum(const GammaModelInterface& gamma)
{
    double sum = 0;
    for (int k = GammaModelInterface::kFirstGroup; k < gamma.count(); ++k)
        sum += gamma.molePercent(k);
    return sum;
}

// Comparison is exact, placeholder slots included. A count mismatch stops the helper before any
// index goes out of range.
void expectSameResult(const GammaModelInterface& a, const GammaModelInterface& b)
{
    ASSERT_EQ(a.count(), b.count());
    for (int k = 0; k < a.count(); ++k) {
        EXPECT_EQ(a.carbonNumber(k), b.carbonNumber(k)) << k;
        EXPECT_EQ(a.molePercent(k), b.molePercent(k)) << k;
    }
}

TEST(GammaDistribution, GroupsSumToTheHydrocarbonShare)
{
    // Cases span group widths from 1 to 50, a very peaked shape (400 with scale 0.5) and a very
    // flat one (shape 1, scale 1000).
    const struct Case {
        double shape, scale;
        int delta;
        double CO2, N2, H2S;
    } cases[] = {
        {2, 80, 1, 0, 0, 0},           {3, 60, 5, 0.02, 0.01, 0},   {1.5, 150, 10, 0, 0, 0.05},
        {8, 25, 3, 0.1, 0.2, 0.3},     {400, 0.5, 2, 0, 0, 0},      {1, 1000, 50, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("shape " + std::to_string(c.shape) + ", scale " + std::to_string(c.scale));
        GammaModelInterface gamma;
        ASSERT_TRUE(gamma.calculateFrom(c.shape, c.scale, c.delta, c.CO2, c.N2, c.H2S));
        ASSERT_GT(gamma.count(), GammaModelInterface::kFirstGroup);
        ASSERT_LE(gamma.count(), GammaModelInterface::kMaxEntries);
        // Each placeholder slot carries its own index as its carbon number and holds no moles.
        for (int k = 0; k < GammaModelInterface::kFirstGroup; ++k) {
            EXPECT_EQ(gamma.carbonNumber(k), k);
            EXPECT_EQ(gamma.molePercent(k), 0);
        }
        for (int k = GammaModelInterface::kFirstGroup; k < gamma.count(); ++k) {
            EXPECT_TRUE(std::isfinite(gamma.molePercent(k)) && gamma.molePercent(k) > 0) << k;
            if (k > GammaModelInterface::kFirstGroup) {
                EXPECT_GT(gamma.carbonNumber(k), gamma.carbonNumber(k - 1));
            }
        }
        EXPECT_NEAR(groupSum(gamma), 100 * (1 - c.CO2 - c.N2 - c.H2S), 1e-9);
    }
}

// Over the whole range the fields take (shape 1 to 100, scale 1 to 500 K) the groups hold
// every hydrocarbon, and a step of the scale's stepper at either end still changes them.
TEST(GammaDistribution, EveryShapeAndScaleTheFieldsTakeGivesAFluidThatFollowsTheScale)
{
    // The test relies on the scale range being exactly 1 to 500, so a change to the rules fails
    // here first.
    const QuantityRange shapes = rangeOf(InputQuantity::gammaShape);
    const QuantityRange scales = rangeOf(InputQuantity::gammaScale);
    ASSERT_EQ(scales.lower, 1);
    ASSERT_EQ(scales.upper, 500);
    // Shapes are taken at both bounds of their range and at two interior points. Each is paired
    // with scales at the lower end, the middle and the upper end.
    for (const double shape : {shapes.lower, 3.0, 20.0, shapes.upper})
        for (const auto& [scale, next] : {std::pair{scales.lower, scales.lower + 1}, {100.0, 101.0},
                                          {scales.upper - 1, scales.upper}}) {
            SCOPED_TRACE("shape " + std::to_string(shape) + ", scale " + std::to_string(scale));
            GammaModelInterface gamma, stepped;
            ASSERT_TRUE(gamma.calculateFrom(shape, scale, 5, 0, 0, 0));
            ASSERT_TRUE(stepped.calculateFrom(shape, next, 5, 0, 0, 0));
            ASSERT_GT(gamma.count(), GammaModelInterface::kFirstGroup);
            EXPECT_NEAR(groupSum(gamma), 100, 1e-9);
            // Change is the summed absolute difference over both results. A group present in only
            // one result counts against zero, so a change in group count alone also registers.
            double change = 0;
            for (int k = GammaModelInterface::kFirstGroup; k < std::max(gamma.count(), stepped.count()); ++k)
                change += std::abs((k < gamma.count() ? gamma.molePercent(k) : 0)
                                   - (k < stepped.count() ? stepped.molePercent(k) : 0));
            EXPECT_GT(change, 1e-6) << "mole percent moved by the step";
        }
}

// Single carbon numbers up to C10, then groups of delta, the first being the lightest
// carbon number that boils above the first sample's 293.15 K.
TEST(GammaDistribution, GroupsAreSingleCarbonNumbersUpToC10ThenDeltaWide)
{
    // The search gives 4 at about 267 K, which does not boil above 293.15 K, and then 5 at about
    // 304 K, which does.
    int lightest = 1;
    while (boilingTemperature(lightest) <= 293.15)
        ++lightest;
    ASSERT_EQ(lightest, 5);

    GammaModelInterface gamma;
    ASSERT_TRUE(gamma.calculateFrom(2.5, 70, 4, 0, 0, 0));
    int expected = lightest;
    for (int k = GammaModelInterface::kFirstGroup; k < gamma.count(); ++k) {
        EXPECT_EQ(gamma.carbonNumber(k), expected) << k;
        // The step is 1 while expected is at most 10, so the sequence runs 5, 6, …, 10, 11, then
        // 15, 19 with the width of 4 passed above.
        expected += expected <= 10 ? 1 : 4;
    }
}

// Each group's mass share is the share of the distribution's samples that boil inside its
// interval: the moles of a group times its molar weight.
TEST(GammaDistribution, MassSharesAreTheSampledDistributionBetweenBoilingPoints)
{
    const double shape = 3, scale = 60;
    GammaModelInterface gamma;
    ASSERT_TRUE(gamma.calculateFrom(shape, scale, 1, 0, 0, 0));

    // An unnormalized gamma density is sampled at 600 integer offsets above 293.15 K.
    // Normalization cancels because only ratios to sampledTotal are compared.
    std::vector<double> samples(600);
    for (int i = 0; i < 600; ++i)
        samples[i] = std::pow(i, shape - 1) * std::exp(-i / scale);
    double massTotal = 0;
    for (int k = GammaModelInterface::kFirstGroup; k < gamma.count(); ++k)
        massTotal += gamma.molePercent(k) * molarWeight(gamma.carbonNumber(k));

    // The first interval starts at minus infinity, so the lightest group takes every sample below
    // its own boiling point.
    double lower = -std::numeric_limits<double>::infinity(), sampledTotal = 0;
    std::vector<double> sampledShare;
    for (int k = GammaModelInterface::kFirstGroup; k < gamma.count(); ++k) {
        const double upper = boilingTemperature(gamma.carbonNumber(k));
        double s = 0;
        for (int i = 0; i < 600; ++i)
            if (i + 293.15 >= lower && i + 293.15 < upper)
                s += samples[i];
        sampledShare.push_back(s);
        sampledTotal += s;
        lower = upper;
    }
    for (int k = GammaModelInterface::kFirstGroup; k < gamma.count(); ++k) {
        // Moles times molar weight, normalized over all groups, must match the sampled share to
        // 1e-12. The model therefore has to use this same 600-point grid and these same interval
        // bounds.
        const double mass = gamma.molePercent(k) * molarWeight(gamma.carbonNumber(k)) / massTotal;
        EXPECT_NEAR(mass, sampledShare[k - GammaModelInterface::kFirstGroup] / sampledTotal, 1e-12)
            << "C" << gamma.carbonNumber(k);
    }
}

TEST(GammaDistribution, ShapeAndGroupWidthAreClamped)
{
    // A shape just above 1 is the reference. Shapes of 1, 0.5 and −2 must give exactly its result,
    // so the model raises any shape at or below 1 to that value.
    GammaModelInterface reference, clamped;
    ASSERT_TRUE(reference.calculateFrom(1.000000001, 90, 3, 0, 0, 0));
    for (double shape : {1.0, 0.5, -2.0}) {
        ASSERT_TRUE(clamped.calculateFrom(shape, 90, 3, 0, 0, 0));
        expectSameResult(clamped, reference);
    }
    const struct Case {
        int given, clampedTo;
    } widths[] = {{0, 1}, {-7, 1}, {80, 50}};
    for (const Case& c : widths) {
        SCOPED_TRACE("delta " + std::to_string(c.given));
        ASSERT_TRUE(reference.calculateFrom(2, 120, c.clampedTo, 0, 0, 0));
        ASSERT_TRUE(clamped.calculateFrom(2, 120, c.given, 0, 0, 0));
        expectSameResult(clamped, reference);
    }
}

TEST(GammaDistribution, RefusesAScaleThatIsNotPositiveAndGasesThatFillTheFluid)
{
    const struct Case {
        const char* what;
        double scale, CO2, N2, H2S;
        RefusalCode code;
    } cases[] = {
        {"zero scale", 0, 0, 0, 0, RefusalCode::badInput},
        {"negative scale", -50, 0, 0, 0, RefusalCode::badInput},
        {"scale not a number", std::numeric_limits<double>::quiet_NaN(), 0, 0, 0, RefusalCode::badInput},
        {"gases make up the whole fluid", 80, 0.5, 0.3, 0.2, RefusalCode::aboveRange},
        {"gases above the whole fluid", 80, 1.2, 0, 0, RefusalCode::aboveRange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GammaModelInterface gamma;
        // A successful run first fills the model. A count of 0 after the refusal shows that a
        // refused call also discards the earlier groups.
        ASSERT_TRUE(gamma.calculateFrom(2, 80, 2, 0, 0, 0));
        const Done refused = gamma.calculateFrom(2, c.scale, 2, c.CO2, c.N2, c.H2S);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.refusal().code, c.code);
        EXPECT_EQ(gamma.count(), 0);
    }
}

// ---- Ahmed split ------------------------------------------------------------------------

// A heavy pseudo-component with its own molar weight (species identifier 3008 or more).
ComponentData pseudoComponent(int identifier, double molePercent, double mw)
{
    // Only the identifier, mole percent and molar weight vary between calls; the remaining fields
    // are the same fixed values each time.
    return {"F1", identifier, molePercent, mw, 0.82, 400, 250, 20, 700, 0.6, 0};
}

// The fluid is loaded into a component-list Peng-Robinson calculation before splitting. A failed
// load is reported but does not stop the test, which then checks whatever the split returns.
std::vector<double> ahmedSplitOf(const std::vector<ComponentData>& fluid)
{
    CalculationInterface ci(FluidType::componentList, EquationOfState::pengRobinson);
    EXPECT_TRUE(ci.setModelFluid(FluidType::componentList, fluidRecord(2, fluid)));
    return ci.generateAhmedFluid();
}

// The 0.0 seed keeps the accumulation in double; an integer seed would truncate every partial sum.
double sumOf(const std::vector<double>& x) { return std::accumulate(x.begin(), x.end(), 0.0); }

TEST(AhmedSplit, RichAndLeanPlusFractionsTakeTheirOwnMolarWeightIncrements)
{
    const struct Case {
        const char* what;
        double z7, M7;
        // The increments depend on z7: 0.2 and 0.3 use one set and 0.1 another, whatever the plus
        // fraction's molar weight.
        double first, second, third;  // molar-weight increments of C7, C8, C9 over M7
    } cases[] = {
        {"z7 0.2: oil increments", 0.2, 200, 16.5, 2 * 20.1, 3 * 20.1},
        {"z7 0.1: condensate increments", 0.1, 200, 15.5, 2 * 15.5, 3 * 17.0},
        {"z7 0.3, heavy", 0.3, 350, 16.5, 2 * 20.1, 3 * 20.1},
    };
    // Table molar weights of the single carbon numbers C7, C8 and C9 appear as the M_n terms of
    // Ahmed's formula.
    const double tableC7 = 96, tableC8 = 107, tableC9 = 121;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<double> x =
            ahmedSplitOf({withMole(kC1, 100 * (1 - c.z7)), pseudoComponent(3008, 100 * c.z7, c.M7)});
        ASSERT_GE(x.size(), 3u);
        // The split yields at least three fractions and never more than 38.
        ASSERT_LE(x.size(), 38u);
        // Ahmed: x_n = z_n+ (M_n+ - M_(n-1)+) / (M_n+ - M_n), z_(n+1)+ = z_n+ - x_n.
        const double M1 = c.M7 + c.first, M2 = c.M7 + c.second, M3 = c.M7 + c.third;
        // For z7 = 0.2 and M7 = 200, M1 = 216.5, so x0 = 0.2 × 16.5 / 120.5 ≈ 0.02739.
        const double x0 = c.z7 * (M1 - c.M7) / (M1 - tableC7);
        const double x1 = (c.z7 - x0) * (M2 - M1) / (M2 - tableC8);
        const double x2 = (c.z7 - x0 - x1) * (M3 - M2) / (M3 - tableC9);
        EXPECT_NEAR(x[0], x0, 1e-14);
        EXPECT_NEAR(x[1], x1, 1e-14);
        EXPECT_NEAR(x[2], x2, 1e-14);
        // The fractions are mole fractions, so they sum to z7 rather than to its mole percent.
        EXPECT_NEAR(sumOf(x), c.z7, 1e-14);
        for (double xk : x)
            EXPECT_GE(xk, 0);
    }
}

TEST(AhmedSplit, SingleCarbonNumbersCountWithTheTablesMolarWeight)
{
    // C10's table weight is 134 g/mol, whatever the record says (142.3).
    const std::vector<double> x = ahmedSplitOf({withMole(kC1, 70), withMole(kC10, 30)});
    ASSERT_FALSE(x.empty());
    // C10 becomes the plus fraction with M7 = 134, so x0 = 0.3 × 16.5 / 54.5 ≈ 0.0908.
    EXPECT_NEAR(x[0], 0.3 * 16.5 / (134 + 16.5 - 96), 1e-14);
    EXPECT_NEAR(sumOf(x), 0.3, 1e-14);
}

TEST(AhmedSplit, APlusFractionTooHeavyForTheTableEndsInTheRest)
{
    // At 900 g/mol every one of the 38 slots is used. The last slot takes what remains, keeping
    // the total at 0.4.
    const std::vector<double> x = ahmedSplitOf({withMole(kC1, 60), pseudoComponent(3008, 40, 900)});
    ASSERT_EQ(x.size(), 38u);
    EXPECT_NEAR(sumOf(x), 0.4, 1e-14);
    EXPECT_GT(x.back(), 0);
}

TEST(AhmedSplit, NothingToSplitGivesNoFractions)
{
    const struct Case {
        const char* what;
        std::vector<ComponentData> fluid;
    } cases[] = {
        {"no heavy component", {withMole(kC1, 60), withMole(kC2, 40)}},
        {"identifier 3007 is not a heavy fraction", {withMole(kC1, 60), pseudoComponent(3007, 40, 200)}},
        {"no C7+ in the feed", {withMole(kC1, 100), pseudoComponent(3008, 0, 200)}},
        {"plus fraction lighter than C7", {withMole(kC1, 80), pseudoComponent(3008, 20, 79.5)}},
        {"plus fraction a little lighter than C7", {withMole(kC1, 80), pseudoComponent(3008, 20, 95)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(ahmedSplitOf(c.fluid).empty());
    }
    // A calculation with no fluid loaded also gives an empty split.
    CalculationInterface notLoaded(FluidType::componentList, EquationOfState::pengRobinson);
    EXPECT_TRUE(notLoaded.generateAhmedFluid().empty());
}

TEST(AhmedSplit, APlusFractionJustHeavierThanC7GivesNonNegativeFractions)
{
    // Plus fractions just above the C7 table weight of 96 g/mol make the formula's denominators
    // small. The split must still give no negative fraction and must conserve the 0.2 total.
    for (double M7 : {96.5, 100.0, 110.0}) {
        SCOPED_TRACE("M7 " + std::to_string(M7));
        const std::vector<double> x = ahmedSplitOf({withMole(kC1, 80), pseudoComponent(3008, 20, M7)});
        ASSERT_FALSE(x.empty());
        for (double xk : x)
            EXPECT_GE(xk, 0);
        EXPECT_NEAR(sumOf(x), 0.2, 1e-14);
    }
}

} // namespace
} // namespace quorvel
