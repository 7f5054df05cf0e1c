// Tangent-plane stability of a feed, and the flash of a petroleum fluid that relies on it:
// the test's verdicts checked against a brute-force minimum of the tangent-plane distance
// with textbook Peng-Robinson fugacities, and the flash against today's ladder walk.
#include "support/petroleum_fluid.h"

#include "thermo/Oil.h"
#include "thermo/PhaseStability.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace quorvel {
namespace {

using test::PetroleumFluid;
using test::nine_components;
using test::C1;
using test::C2;
using test::C3;
using test::CO2;
using test::Component;
using test::FeedEntry;
using test::N2;
using test::nC10;
using test::nC4;
using test::textbook_ln_phi;
using test::TwoPhaseMixture;

// ---- Brute-force tangent plane ------------------------------------------------------------

// Molar Gibbs energy of mixing over RT plus ln P: sum x_i ln f_i on the root of lower energy.
double reduced_gibbs(const std::vector<FeedEntry>& feed, const std::vector<double>& x, double T, double P,
                     std::vector<double>& ln_fugacity)
{
    double best = std::numeric_limits<double>::infinity();
    for (bool vapour_root : {false, true}) {
        const std::vector<double> ln_phi = textbook_ln_phi(feed, x, T, P, vapour_root);
        double g = 0;
        for (std::size_t i = 0; i < x.size(); ++i)
            g += x[i] > 0 ? x[i] * (std::log(x[i]) + ln_phi[i]) : 0;
        if (g < best) {
            best = g;
            ln_fugacity.assign(x.size(), 0.0);
            for (std::size_t i = 0; i < x.size(); ++i)
                ln_fugacity[i] = std::log(x[i]) + ln_phi[i];
        }
    }
    return best;
}

// Smallest tangent-plane distance sum w_i (ln f_i(w) - ln f_i(z)) over a grid of step 1/steps
// on the binary or ternary simplex (the grid's corners left out).
double brute_force_minimum_distance(const std::vector<FeedEntry>& feed, double T, double P, int steps)
{
    std::vector<double> z;
    for (const FeedEntry& e : feed)
        z.push_back(e.z);
    std::vector<double> ln_f_feed;
    reduced_gibbs(feed, z, T, P, ln_f_feed);
    const auto distance = [&](const std::vector<double>& w) {
        std::vector<double> ln_f;
        reduced_gibbs(feed, w, T, P, ln_f);
        double tm = 0;
        for (std::size_t i = 0; i < w.size(); ++i)
            tm += w[i] * (ln_f[i] - ln_f_feed[i]);
        return tm;
    };
    double lowest = std::numeric_limits<double>::infinity();
    for (int a = 1; a < steps; ++a) {
        if (feed.size() == 2) {
            lowest = std::min(lowest, distance({double(a) / steps, 1 - double(a) / steps}));
            continue;
        }
        for (int b = 1; a + b < steps; ++b)
            lowest = std::min(lowest, distance({double(a) / steps, double(b) / steps, 1 - double(a + b) / steps}));
    }
    return lowest;
}

bool stability_verdict(PetroleumFluid& fluid, double T, double P)
{
    PhaseStability stability(fluid.liquid, fluid.vapour);
    return stability.test(fluid.oil.feedComposition(), Temperature::fromKelvin(T), P,
                          PhaseStability::wilsonKValues(fluid.liquid, Temperature::fromKelvin(T), P));
}

// The pressure between low and high (Pa) where the brute-force verdict changes, by bisection.
double brute_force_boundary(const std::vector<FeedEntry>& feed, double T, double low, double high, int steps)
{
    const auto unstable = [&](double P) { return brute_force_minimum_distance(feed, T, P, steps) < -1e-12; };
    const bool unstable_low = unstable(low);
    EXPECT_NE(unstable_low, unstable(high)) << "no boundary between " << low << " and " << high << " Pa";
    for (int iteration = 0; iteration < 40; ++iteration) {
        const double middle = (low + high) / 2;
        (unstable(middle) == unstable_low ? low : high) = middle;
    }
    return (low + high) / 2;
}

TEST(PhaseStability, VerdictOnBothSidesOfTheSaturationCurvesAgreesWithBruteForce)
{
    const std::vector<FeedEntry> methane_propane = {{C1, 0.5}, {C3, 0.5}};
    const struct {
        const char* curve;
        double T;           // K
        double low, high;   // bar, bracketing one boundary
        double offset;      // relative distance of the two states from it
    } cases[] = {
        {"bubble curve", 250, 50, 90, 0.01},
        {"dew curve", 300, 10, 30, 0.01},
        {"near the critical point", 325, 60, 120, 0.002},
    };
    constexpr int steps = 2000;
    for (const auto& c : cases) {
        const double boundary = brute_force_boundary(methane_propane, c.T, c.low * 1e5, c.high * 1e5, steps);
        bool verdicts[2];
        int k = 0;
        for (double P : {boundary * (1 - c.offset), boundary * (1 + c.offset)}) {
            PetroleumFluid fluid(methane_propane);
            const double brute = brute_force_minimum_distance(methane_propane, c.T, P, steps);
            verdicts[k] = stability_verdict(fluid, c.T, P);
            EXPECT_EQ(verdicts[k++], brute >= -1e-12)
                << c.curve << ", " << c.T << " K, " << P * 1e-5 << " bar: brute-force minimum " << brute;
        }
        EXPECT_NE(verdicts[0], verdicts[1]) << c.curve;
    }
}

// Closer to the bubble curve the two-phase state's tangent-plane distance shrinks by orders
// of magnitude; at each distance the test still proves instability, and its lowest trial's
// distance matches the brute-force minimum, so a proof threshold set too loose shows.
TEST(PhaseStability, StatesEverCloserInsideTheBubbleCurveAreStillProvedUnstable)
{
    const std::vector<FeedEntry> methane_propane = {{C1, 0.5}, {C3, 0.5}};
    constexpr double T = 250;
    constexpr int steps = 4000;
    const double bubble = brute_force_boundary(methane_propane, T, 50e5, 90e5, steps);
    double previous = -std::numeric_limits<double>::infinity();
    for (const double offset : {1e-2, 1e-3, 1e-4}) {
        SCOPED_TRACE(offset);
        const double P = bubble * (1 - offset);
        const double brute = brute_force_minimum_distance(methane_propane, T, P, steps);
        ASSERT_LT(brute, 0);
        EXPECT_GT(brute, 20 * previous) << "each state an order of magnitude closer";
        previous = brute;
        PetroleumFluid fluid(methane_propane);
        PhaseStability stability(fluid.liquid, fluid.vapour);
        EXPECT_FALSE(stability.test(fluid.oil.feedComposition(), Temperature::fromKelvin(T), P,
                                    PhaseStability::wilsonKValues(fluid.liquid, Temperature::fromKelvin(T), P)))
            << P * 1e-5 << " bar: brute-force minimum " << brute;
        stability.convergeTrials();
        EXPECT_NEAR(stability.lowestTrial().distance, brute, 0.05 * std::fabs(brute));
    }
    // Just outside the curve the feed is stable.
    PetroleumFluid fluid(methane_propane);
    EXPECT_TRUE(stability_verdict(fluid, T, bubble * (1 + 1e-4)));
}

// Inside the two-phase region the test proves instability, and the trials carried on to their
// stationary points are phases whose fugacities all differ from the feed's by one factor.
TEST(PhaseStability, ConvergedTrialOfAnUnstableFeedIsAStationaryPoint)
{
    const std::vector<FeedEntry> methane_propane = {{C1, 0.5}, {C3, 0.5}};
    PetroleumFluid fluid(methane_propane);
    const double T = 250, P = 30e5;
    PhaseStability stability(fluid.liquid, fluid.vapour);
    EXPECT_FALSE(stability.test(fluid.oil.feedComposition(), Temperature::fromKelvin(T), P,
                                PhaseStability::wilsonKValues(fluid.liquid, Temperature::fromKelvin(T), P)));
    EXPECT_FALSE(stability.isStable());
    stability.convergeTrials();

    const PhaseStability::Trial& lowest = stability.lowestTrial();
    EXPECT_LT(lowest.distance, 0);
    EXPECT_LE(lowest.distance, stability.vapourTrial().distance);
    EXPECT_LE(lowest.distance, stability.liquidTrial().distance);
    ASSERT_FALSE(lowest.trivial);
    std::vector<double> z, ln_f_feed, ln_f_trial;
    for (const FeedEntry& e : methane_propane)
        z.push_back(e.z);
    reduced_gibbs(methane_propane, z, T, P, ln_f_feed);
    reduced_gibbs(methane_propane, lowest.composition, T, P, ln_f_trial);
    EXPECT_NEAR(ln_f_trial[0] - ln_f_feed[0], ln_f_trial[1] - ln_f_feed[1], 1e-6);
}

// A caller that holds ln phi of the feed (a phase just solved) gives them instead of having the
// test evaluate the feed: given the textbook's ln phi, the test of a flashed liquid beside its
// vapour, and of the feed itself beside that vapour, comes to the verdict and the trials of the
// test that evaluates the feed itself; given fugacities e times higher, every liquid is unstable.
TEST(PhaseStability, GivenLnPhiOfTheFeedServeAsItsOwn)
{
    struct Case {
        double T, P;          // K, bar
        bool flashed_liquid;  // the flash's liquid, stable; otherwise the feed, unstable
    };
    for (const Case c : {Case{300, 100, true}, Case{350, 50, true}, Case{400, 150, true}, Case{300, 100, false},
                         Case{400, 150, false}}) {
        PetroleumFluid fluid(nine_components);
        const Oil::FlashResult flashed = fluid.oil.flash(Temperature::fromKelvin(c.T), Pressure::fromBar(c.P));
        ASSERT_EQ(fluid.oil.failureCode(), equilibrium_failure::none) << c.T << " K, " << c.P << " bar";
        const std::vector<double> z = c.flashed_liquid ? flashed->liquid_composition
                                                       : fluid.oil.feedComposition();
        const std::vector<double> y = flashed->vapour_composition;
        const double P = c.P * 1e5;
        std::vector<double> ln_f;
        reduced_gibbs(fluid.feed, z, c.T, P, ln_f);
        std::vector<double> ln_phi(z.size());
        for (std::size_t i = 0; i < z.size(); ++i)
            ln_phi[i] = ln_f[i] - std::log(z[i]);
        const std::vector<double> K = PhaseStability::wilsonKValues(fluid.liquid, Temperature::fromKelvin(c.T), P);

        PhaseStability evaluating(fluid.liquid, fluid.vapour);
        const bool verdict = evaluating.testBeside(z, Temperature::fromKelvin(c.T), P, K, y, 1e-3);
        PhaseStability given(fluid.liquid, fluid.vapour);
        EXPECT_EQ(given.testBeside(z, ln_phi, Temperature::fromKelvin(c.T), P, K, y, 1e-3), verdict)
            << c.T << " K, " << c.P << " bar";
        EXPECT_EQ(verdict, c.flashed_liquid) << c.T << " K, " << c.P << " bar";
        for (auto trial : {&PhaseStability::vapourTrial, &PhaseStability::liquidTrial}) {
            EXPECT_EQ((given.*trial)().trivial, (evaluating.*trial)().trivial) << c.T << " K, " << c.P << " bar";
            EXPECT_NEAR((given.*trial)().distance, (evaluating.*trial)().distance, 1e-8)
                << c.T << " K, " << c.P << " bar";
        }
        std::vector<double> raised = ln_phi;
        for (double& v : raised)
            v += 1;
        PhaseStability fuller(fluid.liquid, fluid.vapour);
        EXPECT_FALSE(fuller.testBeside(z, raised, Temperature::fromKelvin(c.T), P, K, y, 1e-3))
            << c.T << " K, " << c.P << " bar";
    }
}

// The liquid x of a flash of the nine-component fluid at T (K) and P (bar) and a phase y beside
// it, the flash's vapour or the feed, with ln phi of y from the textbook fugacities, raised by
// 0.01 in the component `raised` (none where negative), and Wilson's K-values.
struct PhasesOfAFlash {
    bool flashed = false;
    std::vector<double> x, y, y_ln_phi, K;
};

PhasesOfAFlash phasesOfAFlash(PetroleumFluid& fluid, double T, double P, bool vapourBeside, int raised)
{
    PhasesOfAFlash phases;
    const Oil::FlashResult flashed = fluid.oil.flash(Temperature::fromKelvin(T), Pressure::fromBar(P));
    if (fluid.oil.failureCode() != equilibrium_failure::none)
        return phases;
    phases.flashed = true;
    phases.x = flashed->liquid_composition;
    phases.y = vapourBeside ? flashed->vapour_composition : fluid.oil.feedComposition();
    std::vector<double> ln_f;
    reduced_gibbs(fluid.feed, phases.y, T, P * 1e5, ln_f);
    for (std::size_t i = 0; i < phases.y.size(); ++i)
        phases.y_ln_phi.push_back(ln_f[i] - std::log(phases.y[i]) + (int(i) == raised ? 0.01 : 0));
    phases.K = PhaseStability::wilsonKValues(fluid.liquid, Temperature::fromKelvin(T), P * 1e5);
    return phases;
}

// The two tests found the same proving trial, if any, to the bit, and Wilson trials that ended
// alike, their tangent-plane distances within the tolerance.
void expectTheSameTrials(const PhaseStability& test, const PhaseStability& reference, double distanceTolerance)
{
    ASSERT_EQ(test.provingTrial() == nullptr, reference.provingTrial() == nullptr);
    if (reference.provingTrial()) {
        EXPECT_EQ(test.provingTrial()->composition, reference.provingTrial()->composition);
    }
    for (auto trial : {&PhaseStability::vapourTrial, &PhaseStability::liquidTrial}) {
        EXPECT_EQ((test.*trial)().trivial, (reference.*trial)().trivial);
        EXPECT_NEAR((test.*trial)().distance, (reference.*trial)().distance, distanceTolerance);
    }
}

// A test of one phase of a split beside the other, right after the test of the other beside the
// first (the third-phase check of a flash), comes to the verdict and the Wilson trials of a test
// that runs alone: for the phases of a flash, which share ln f, for a liquid beside the
// two-phase feed, and for a vapour given a fugacity a hundredth higher in one component, which
// only that component's nearly pure trial finds unstable. So does the test with its trials carried.
TEST(PhaseStability, TestOfTheOtherPhaseAfterTheFirstAnswersAsOneAlone)
{
    struct Case {
        double T, P;          // K, bar
        bool vapour_partner;  // the flash's vapour beside its liquid; otherwise the two-phase feed
        int raised = -1;      // the component whose ln phi in the partner is raised by 0.01
    };
    for (const Case c : {Case{300, 100, true}, Case{350, 50, true}, Case{400, 150, true}, Case{300, 100, false},
                         Case{400, 150, false}, Case{350, 150, true, 7}, Case{300, 100, true, 0}}) {
        SCOPED_TRACE(testing::Message() << c.T << " K, " << c.P << " bar, raised " << c.raised);
        PetroleumFluid fluid(nine_components);
        const PhasesOfAFlash phases = phasesOfAFlash(fluid, c.T, c.P, c.vapour_partner, c.raised);
        ASSERT_TRUE(phases.flashed);
        const auto& [flashed, x, y, ln_phi, K] = phases;
        const Temperature T = Temperature::fromKelvin(c.T);
        const double P = c.P * 1e5;
        constexpr auto kEvery = PhaseStability::Trials::everyComponent;

        PhaseStability alone(fluid.liquid, fluid.vapour);
        const bool verdict = alone.testBeside(y, ln_phi, T, P, K, x, 1e-3, kEvery);
        EXPECT_EQ(verdict, c.vapour_partner && c.raised < 0);
        PhaseStability after(fluid.liquid, fluid.vapour);
        EXPECT_TRUE(after.testBeside(x, T, P, K, y, 1e-3, kEvery));
        EXPECT_EQ(after.testBeside(y, ln_phi, T, P, K, x, 1e-3, kEvery), verdict);
        expectTheSameTrials(after, alone, 0);
        // Its trials' logarithms carried (their sums taken in another order, their exponentials
        // together), it still comes to the verdict and the proving trial of the test without.
        PhaseStability carried(fluid.liquid, fluid.vapour);
        carried.setCarriedLogarithms(true);
        EXPECT_EQ(carried.testBeside(y, ln_phi, T, P, K, x, 1e-3, kEvery), verdict);
        expectTheSameTrials(carried, alone, 1e-12);
    }
}

// A feed without one of the model's components is tested as the mixture of the others, right
// after a test of a feed of all of them on the same test, and a feed of all tested after it
// answers as before: no trace of one feed's trials is left in the next one's.
TEST(PhaseStability, FeedWithoutAComponentIsTestedAsTheMixtureOfTheOthers)
{
    struct Case {
        double T, P;     // K, bar
        double methane;  // fraction beside decane
        bool stable;
    };
    constexpr auto kEvery = PhaseStability::Trials::everyComponent;
    for (const Case c : {Case{300, 50, 0.5, false}, Case{300, 400, 0.3, true}, Case{400, 10, 0.99, true}}) {
        SCOPED_TRACE(testing::Message() << c.T << " K, " << c.P << " bar, methane " << c.methane);
        const Temperature T = Temperature::fromKelvin(c.T);
        const double P = c.P * 1e5;
        PetroleumFluid binary({{C1, c.methane}, {nC10, 1 - c.methane}});
        PhaseStability alone(binary.liquid, binary.vapour);
        const bool verdict =
            alone.test({c.methane, 1 - c.methane}, T, P, PhaseStability::wilsonKValues(binary.liquid, T, P), kEvery);
        EXPECT_EQ(verdict, c.stable);

        PetroleumFluid ternary({{C1, 0.4}, {C3, 0.2}, {nC10, 0.4}});
        const std::vector<double> K = PhaseStability::wilsonKValues(ternary.liquid, T, P);
        const std::vector<double> all = {0.4, 0.2, 0.4};
        PhaseStability sequence(ternary.liquid, ternary.vapour);
        const bool all_verdict = sequence.test(all, T, P, K, kEvery);
        const PhaseStability::Trial all_lowest = sequence.lowestTrial();
        EXPECT_EQ(sequence.test({c.methane, 0, 1 - c.methane}, T, P, K, kEvery), verdict);
        for (auto trial : {&PhaseStability::vapourTrial, &PhaseStability::liquidTrial, &PhaseStability::componentTrial}) {
            const PhaseStability::Trial& without = (sequence.*trial)();
            const PhaseStability::Trial& two = (alone.*trial)();
            EXPECT_EQ(without.trivial, two.trivial);
            EXPECT_NEAR(without.distance, two.distance, 1e-12 * std::max(1.0, std::fabs(two.distance)));
            ASSERT_EQ(without.composition.size(), 3u);
            EXPECT_EQ(without.composition[1], 0.0);
            EXPECT_NEAR(without.composition[0], two.composition[0], 1e-12);
            EXPECT_NEAR(without.composition[2], two.composition[1], 1e-12);
        }
        EXPECT_EQ(sequence.test(all, T, P, K, kEvery), all_verdict);
        EXPECT_EQ(sequence.lowestTrial().composition, all_lowest.composition);
        EXPECT_EQ(sequence.lowestTrial().distance, all_lowest.distance);
    }
}

// Today's flash: the ideal-mixture start, then the ladder of start pressures. Returns the
// molar vapour fraction, or not-a-number when no flash converged.
double ladder_flash(Oil& oil, double T, double P)
{
    static const std::vector<double> ladder = [] {
        std::vector<double> p = {1, 2, 4, 6, 10, 15, 20, 25, 30, 35, 40, 45, 50};
        for (int v = 60; v <= 400; v += 10)
            p.push_back(v);
        for (double v : {420, 440, 460, 480, 500})
            p.push_back(v);
        for (int v = 525; v <= 700; v += 25)
            p.push_back(v);
        return p;
    }();
    (void)oil.solveFromIdealMixture(FixedPair::temperatureAndPressure(Temperature::fromKelvin(T), Pressure::fromBar(P)));
    for (std::size_t k = 0; oil.failureCode() != equilibrium_failure::none && k < ladder.size(); ++k) {
        (void)oil.solveFromIdealMixture(
            FixedPair::temperatureAndPressure(Temperature::fromKelvin(T), Pressure::fromBar(ladder[k])));
        if (oil.failureCode() != equilibrium_failure::none)
            continue;
        oil.setEstimatedLiquidComposition(oil.liquidComposition());
        oil.setEstimatedVapourComposition(oil.vapourComposition());
        oil.set_the_pressure(Pressure::fromBar(P));
        oil.set_initialization_flag(initialization::from_estimates);
        oil.calculateVLE();
    }
    return oil.failureCode() == equilibrium_failure::none ? oil.vapourMoles() / (oil.vapourMoles() + oil.liquidMoles())
                                 : std::numeric_limits<double>::quiet_NaN();
}

// Oil::calculateFlash at T (K) and P (bar) splits the feed, and the split it returns satisfies
// the textbook fugacities and the material balance.
void expect_sound_two_phase_flash(double T, double P)
{
    PetroleumFluid fluid(nine_components);
    const Oil::FlashResult flashed = fluid.oil.flash(Temperature::fromKelvin(T), Pressure::fromBar(P));
    ASSERT_EQ(fluid.oil.failureCode(), equilibrium_failure::none) << T << " K, " << P << " bar";
    EXPECT_GT(flashed->molar_gas_fraction, 0.0);
    EXPECT_LT(flashed->molar_gas_fraction, 1.0);

    test::TwoPhaseMixture check(fluid.feed);
    check.equilibrium.setLiquidComposition(flashed->liquid_composition);
    check.equilibrium.setVapourComposition(flashed->vapour_composition);
    check.equilibrium.setCurrentTemperature(Temperature::fromKelvin(T));
    check.equilibrium.setCurrentPressure(P * 1e5);
    EXPECT_LT(test::fugacity_mismatch(check), 1e-6) << T << " K, " << P << " bar";
    for (std::size_t i = 0; i < fluid.feed.size(); ++i)
        EXPECT_NEAR((1 - flashed->molar_gas_fraction) * flashed->liquid_composition[i]
                        + flashed->molar_gas_fraction * flashed->vapour_composition[i],
                    fluid.feed[i].z, 1e-7)
            << T << " K, " << P << " bar, component " << i;
}

TEST(OilFlashStability, StatesTheLadderMissedAreTwoPhase)
{
    // Below about 125 K the ladder starts above the bubble pressure and reports one phase.
    for (auto [T, P] : {std::pair{110.0, 0.5965}, {115.0, 1.0}, {120.0, 1.8}}) {
        PetroleumFluid today(nine_components);
        EXPECT_TRUE(std::isnan(ladder_flash(today.oil, T, P))) << T << " K, " << P << " bar";
        expect_sound_two_phase_flash(T, P);
    }
}

TEST(OilFlashStability, StatesOfTheReviewAreTwoPhase)
{
    // Near the critical point, where the review found one phase reported.
    for (auto [T, P] : {std::pair{449.98, 204.47}, {455.44, 199.73}})
        expect_sound_two_phase_flash(T, P);
}

TEST(OilFlashStability, ConvergedSplitWithANegativePhaseAmountIsOnePhase)
{
    // Just below the lower dew pressure (37.25658 bar at 500 K) today's flash converges with a
    // liquid amount of about -1.3e-6, and at the state of the review the test finds the feed
    // stable too.
    for (auto [T, P] : {std::pair{500.0, 37.2562}, {510.9855, 58.5455}}) {
        PetroleumFluid fluid(nine_components);
        PhaseStability stability(fluid.liquid, fluid.vapour);
        EXPECT_TRUE(stability.test(fluid.oil.feedComposition(), Temperature::fromKelvin(T), P * 1e5,
                                   PhaseStability::wilsonKValues(fluid.liquid, Temperature::fromKelvin(T), P * 1e5)));
        const Oil::FlashResult flashed = fluid.oil.flash(Temperature::fromKelvin(T), Pressure::fromBar(P));
        EXPECT_NE(fluid.oil.failureCode(), equilibrium_failure::none) << T << " K, " << P << " bar";
        EXPECT_FALSE(flashed.twoPhases()) << T << " K, " << P << " bar";
    }
    PetroleumFluid today(nine_components);
    EXPECT_GT(ladder_flash(today.oil, 500, 37.2562), 1.0);
}

TEST(OilFlashStability, StableFeedLeavesTheModelsAsItFoundThem)
{
    PetroleumFluid fluid(nine_components);
    fluid.oil.calculateFlash(Temperature::fromKelvin(300), Pressure::fromBar(250));  // above the bubble curve
    EXPECT_NE(fluid.oil.failureCode(), equilibrium_failure::none);
    EXPECT_EQ(fluid.liquid.phase_type, phase_kind::liquid);
    EXPECT_EQ(fluid.vapour.phase_type, phase_kind::vapour);
    fluid.oil.calculateFlash(Temperature::fromKelvin(300), Pressure::fromBar(100));
    EXPECT_EQ(fluid.oil.failureCode(), equilibrium_failure::none);
}

// The grid of the engine reviews, every fifth temperature and pressure: each point flashed on
// fresh objects by today's sequence and by Oil::calculateFlash. Where today's ideal-mixture start
// converges the answer is the same to 1e-9; where today's code needed the ladder, the answers
// agree to the equilibrium solver's tolerance.
TEST(OilFlashStability, GridAnswersAsToday)
{
    int two_phase = 0;
    for (int a = 0; a < 100; a += 5) {
        for (int b = 2; b < 100; b += 5) {
            const double T = 250 + 200.0 * a / 99, P = 10 + 190.0 * b / 99;
            PetroleumFluid today(nine_components);
            (void)today.oil.solveFromIdealMixture(
                FixedPair::temperatureAndPressure(Temperature::fromKelvin(T), Pressure::fromBar(P)));
            const bool ideal_start_converged = today.oil.failureCode() == equilibrium_failure::none;
            const double beta_today = ladder_flash(today.oil, T, P);
            PetroleumFluid fluid(nine_components);
            const Oil::FlashResult flashed = fluid.oil.flash(Temperature::fromKelvin(T), Pressure::fromBar(P));
            const bool two_phase_now = fluid.oil.failureCode() == equilibrium_failure::none;
            EXPECT_EQ(two_phase_now, std::isfinite(beta_today)) << T << " K, " << P << " bar";
            if (!two_phase_now || !std::isfinite(beta_today))
                continue;
            ++two_phase;
            EXPECT_NEAR(flashed->molar_gas_fraction, beta_today, ideal_start_converged ? 1e-9 : 1e-7)
                << T << " K, " << P << " bar";
        }
    }
    EXPECT_GT(two_phase, 350);
}

}  // namespace
}  // namespace quorvel
