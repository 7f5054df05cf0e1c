// Two-phase equilibrium: flashes and saturation points checked against textbook formulas
// that do not use the engine, the analytic Jacobian against finite differences, the
// ideal-mixture start values against Raoult's law, and the failures the solve reports.

#include "thermo/support/two_phase_mixture.h"

#include "thermo/FixedStateStep.h"
#include "thermo/FluidPhase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numeric>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

namespace quorvel::test {
namespace {

const std::vector<FeedEntry> light_gas = {{C1, 0.40}, {C2, 0.15}, {C3, 0.15}, {iC4, 0.10}, {nC4, 0.20}};
const std::vector<FeedEntry> methane_propane_decane = {{C1, 0.5}, {C3, 0.3}, {nC10, 0.2}};
const std::vector<FeedEntry> co2_rich = {{CO2, 0.75}, {C1, 0.10}, {C3, 0.10}, {nC10, 0.05}};

// The accuracy the solver's convergence test guarantees: the sum of the row-scaled
// residuals is below 1e-8, each row being scaled by the magnitude of its entries.
constexpr double balance_tolerance = 1e-9;
constexpr double fugacity_tolerance = 1e-8;  // |fV - fL| / P
constexpr double closure_tolerance = 1e-12;  // sums of fractions and of phase amounts

// The fractions with the one of component i replaced by value.
std::vector<double> with(std::vector<double> fractions, int i, double value)
{
    fractions[i] = value;
    return fractions;
}

struct Problem {
    const char* label;
    const std::vector<FeedEntry>* feed;
    problem_type type;
    double T;              // K (types 12, 13)
    double P;              // bar (types 12, 23)
    double vapour_fraction;  // molar (types 13, 23)
};

void PrintTo(const Problem& s, std::ostream* os)
{
    *os << s.label;
}

// Solves the problem from ideal-mixture start values.
void solve(Quenta& e, const Problem& s)
{
    const Temperature T = Temperature::fromKelvin(s.T);
    const Pressure P = Pressure::fromBar(s.P);
    if (s.type == problem_type::fixed_T_and_P)
        (void)e.solveFromIdealMixture(FixedPair::temperatureAndPressure(T, P));
    else if (s.type == problem_type::fixed_T_and_Fv)
        (void)e.solveFromIdealMixture(FixedPair::temperatureAndVapourFraction(T, s.vapour_fraction));
    else
        (void)e.solveFromIdealMixture(FixedPair::pressureAndVapourFraction(P, s.vapour_fraction));
}

std::vector<double> feed_fractions(const TwoPhaseMixture& m)
{
    std::vector<double> z;
    for (const FeedEntry& entry : m.feed)
        z.push_back(entry.z);
    return z;
}

class EquilibriumPoint : public ::testing::TestWithParam<Problem> {};

TEST_P(EquilibriumPoint, SatisfiesTextbookEquilibriumAndMaterialBalance)
{
    const Problem& s = GetParam();
    TwoPhaseMixture m(*s.feed);
    Quenta& e = m.equilibrium;
    solve(e, s);
    ASSERT_EQ(e.failureCode(), equilibrium_failure::none);

    // The two specifications hold.
    if (s.type != problem_type::fixed_P_and_Fv) {
        EXPECT_NEAR(e.currentTemperature(), s.T, 1e-9);
    }
    if (s.type != problem_type::fixed_T_and_Fv) {
        EXPECT_NEAR(e.currentPressure(), s.P * 1e5, 1e-6);
    }
    if (s.type != problem_type::fixed_T_and_P) {
        EXPECT_NEAR(e.vapourMoles(), s.vapour_fraction, closure_tolerance);
    }

    const double x_sum = std::accumulate(e.liquidComposition().begin(), e.liquidComposition().end(), 0.0);
    const double y_sum = std::accumulate(e.vapourComposition().begin(), e.vapourComposition().end(), 0.0);
    EXPECT_NEAR(x_sum, 1, closure_tolerance);
    EXPECT_NEAR(y_sum, 1, closure_tolerance);
    EXPECT_NEAR(e.liquidMoles() + e.vapourMoles(), 1, closure_tolerance);
    EXPECT_LT(material_balance_error(m), balance_tolerance);
    EXPECT_LT(scaled_fugacity_difference(m), fugacity_tolerance);
    EXPECT_FALSE(e.is_it_the_trivial_solution());

    // Rachford-Rice on the converged K-values gives back the split and the liquid.
    const std::vector<double> z = feed_fractions(m);
    std::vector<double> K(z.size());
    for (std::size_t i = 0; i < z.size(); ++i)
        K[i] = e.vapourComposition()[i] / e.liquidComposition()[i];
    const double beta = rachford_rice(z, K);
    EXPECT_NEAR(beta, e.vapourMoles(), 1e-8);
    for (std::size_t i = 0; i < z.size(); ++i)
        EXPECT_NEAR(z[i] / (1 + beta * (K[i] - 1)), e.liquidComposition()[i], 1e-8) << "component " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Mixtures, EquilibriumPoint,
    ::testing::Values(
        Problem{"LightGasBubbleAt200K", &light_gas, problem_type::fixed_T_and_Fv, 200, 0, 0},
        Problem{"LightGasBubbleAt250K", &light_gas, problem_type::fixed_T_and_Fv, 250, 0, 0},
        Problem{"LightGasBubbleAt30bar", &light_gas, problem_type::fixed_P_and_Fv, 0, 30, 0},
        Problem{"LightGasDewAt250K", &light_gas, problem_type::fixed_T_and_Fv, 250, 0, 1},
        Problem{"LightGasDewAt350K", &light_gas, problem_type::fixed_T_and_Fv, 350, 0, 1},
        Problem{"LightGasDewAt20bar", &light_gas, problem_type::fixed_P_and_Fv, 0, 20, 1},
        Problem{"MethanePropaneDecaneFlash", &methane_propane_decane, problem_type::fixed_T_and_P, 350, 50, 0},
        Problem{"MethanePropaneDecaneHalfVapour", &methane_propane_decane, problem_type::fixed_T_and_Fv, 400, 0, 0.5},
        Problem{"Co2RichFlashAt20bar", &co2_rich, problem_type::fixed_T_and_P, 270, 20, 0},
        Problem{"Co2RichFlashAt40bar", &co2_rich, problem_type::fixed_T_and_P, 270, 40, 0},
        Problem{"Co2RichBubble", &co2_rich, problem_type::fixed_T_and_Fv, 270, 0, 0}),
    [](const ::testing::TestParamInfo<Problem>& info) { return std::string(info.param.label); });

// A temperature or a pressure reaches a solve only with its unit: a bare number, or one
// quantity in the place of the other, does not compile.
template <typename... Values>
concept PosesTemperatureAndPressure = requires(Values... values) { FixedPair::temperatureAndPressure(values...); };
template <typename... Values>
concept PosesPressureAndVapourFraction = requires(Values... values) {
    FixedPair::pressureAndVapourFraction(values...);
};
template <typename... Values>
concept SolvesFromIdealMixture = requires(Quenta& e, Values... values) { e.solveFromIdealMixture(values...); };
static_assert(PosesTemperatureAndPressure<Temperature, Pressure>);
static_assert(!PosesTemperatureAndPressure<double, double>);
static_assert(!PosesTemperatureAndPressure<Temperature, double>);
static_assert(!PosesTemperatureAndPressure<Pressure, Temperature>);
static_assert(PosesPressureAndVapourFraction<Pressure, double>);
static_assert(!PosesPressureAndVapourFraction<double, double>);
static_assert(!PosesPressureAndVapourFraction<Temperature, double>);
static_assert(SolvesFromIdealMixture<FixedPair>);
static_assert(!SolvesFromIdealMixture<problem_type, double, double>);

TEST(Equilibrium, SwappedDigitsOfTheTypePoseTheSameProblem)
{
    // The fixed values follow the digits: 250 K and no vapour for 13, the other way for 31.
    TwoPhaseMixture by_temperature_first(light_gas);
    const Temperature T = Temperature::fromKelvin(250);
    ASSERT_TRUE(by_temperature_first.equilibrium.solveFromIdealMixture(FixedPair::temperatureAndVapourFraction(T, 0)));
    TwoPhaseMixture by_fraction_first(light_gas);
    Quenta& e = by_fraction_first.equilibrium;
    ASSERT_TRUE(e.solveFromIdealMixture(FixedPair::vapourFractionAndTemperature(0, T)));
    EXPECT_EQ(e.typeOfProblem(), problem_type::fixed_Fv_and_T);
    EXPECT_EQ(e.specifiedTemperature(), 250);
    const double P = by_temperature_first.equilibrium.currentPressure();
    EXPECT_NEAR(e.currentPressure(), P, 1e-6 * P);
}

TEST(Equilibrium, VolumeSpecificationsRecoverTheFlashPressure)
{
    TwoPhaseMixture m(methane_propane_decane);
    Quenta& e = m.equilibrium;
    (void)e.solveFromIdealMixture(FixedPair::temperatureAndPressure(Temperature::fromKelvin(350), Pressure::fromBar(50)));
    ASSERT_EQ(e.failureCode(), equilibrium_failure::none);
    const double volume = e.currentVolume();
    const double volumetric_fraction = e.volumetricVaporizationRatio();
    const auto x = e.liquidComposition();
    const auto y = e.vapourComposition();

    // Molar volume of the feed fixed (type 14), then volumetric vapour fraction (type 15),
    // each started 10 bar away with the flash compositions.
    for (problem_type type : {problem_type::fixed_T_and_v, problem_type::fixed_T_and_volumetric_Fv}) {
        e.set_type_of_problem(type);
        e.set_the_temperature(Temperature::fromKelvin(350));
        e.set_the_volume(volume);
        e.setSpecifiedVolumetricRatio(volumetric_fraction);
        e.setEstimatedPressure(60e5);
        e.setEstimatedLiquidComposition(x);
        e.setEstimatedVapourComposition(y);
        e.set_initialization_flag(initialization::from_estimates);
        e.calculateVLE();
        ASSERT_EQ(e.failureCode(), equilibrium_failure::none) << "type " << static_cast<int>(type);
        EXPECT_NEAR(e.currentPressure(), 50e5, 1e-8 * 50e5) << "type " << static_cast<int>(type);
        EXPECT_LT(material_balance_error(m), balance_tolerance);
    }

    // The volume rows are gone from the Jacobian of the next problem: the flash again gives
    // the same bits.
    (void)e.solveFromIdealMixture(FixedPair::temperatureAndPressure(Temperature::fromKelvin(350), Pressure::fromBar(50)));
    ASSERT_EQ(e.failureCode(), equilibrium_failure::none);
    EXPECT_EQ(e.liquidComposition(), x);
    EXPECT_EQ(e.vapourComposition(), y);
}

// The isochore's two pairs, its temperature or (where it is steep) its pressure with the molar
// volume of the feed, each pose the problem that gives back the flash the volume was read from.
TEST(Equilibrium, MolarVolumePairsPoseTheIsochoreThroughTheFlash)
{
    TwoPhaseMixture m(methane_propane_decane);
    Quenta& e = m.equilibrium;
    const Temperature T = Temperature::fromKelvin(350);
    const Pressure P = Pressure::fromBar(50);
    ASSERT_TRUE(e.solveFromIdealMixture(FixedPair::temperatureAndPressure(T, P)));
    const double volume = e.currentVolume();
    const auto x = e.liquidComposition();
    const auto y = e.vapourComposition();

    struct Case {
        FixedPair pair;
        problem_type type;
        double startT, startP;  // K, Pa: away from the flash
    };
    for (const Case& c : {Case{FixedPair::temperatureAndMolarVolume(T, volume), problem_type::fixed_T_and_v, 350, 60e5},
                          Case{FixedPair::pressureAndMolarVolume(P, volume), problem_type::fixed_P_and_v, 345, 50e5}}) {
        SCOPED_TRACE("type " + std::to_string(static_cast<int>(c.type)));
        e.specify(c.pair);
        EXPECT_EQ(e.typeOfProblem(), c.type);
        e.setEstimatedTemperature(Temperature::fromKelvin(c.startT));
        e.setEstimatedPressure(c.startP);
        e.setEstimatedLiquidComposition(x);
        e.setEstimatedVapourComposition(y);
        e.set_initialization_flag(initialization::from_estimates);
        e.calculateVLE();
        ASSERT_EQ(e.failureCode(), equilibrium_failure::none);
        EXPECT_NEAR(e.currentTemperature(), 350, 1e-8 * 350);
        EXPECT_NEAR(e.currentPressure(), 50e5, 1e-8 * 50e5);
        EXPECT_NEAR(e.currentVolume(), volume, 1e-10 * volume);
        EXPECT_LT(material_balance_error(m), balance_tolerance);
    }
}

// The analytic Jacobian of the 2n+4 system against central differences of its residuals,
// with the molar volume and then the volumetric vapour fraction as second specification.
// The analytic Jacobian at U for the type of problem, with a molar volume 1.2 times the
// current one for the volume specifications.
Matrix jacobian_at(Quenta& e, const Vector& U, problem_type type)
{
    const int N = e.variableCount();
    e.set_type_of_problem(type);
    e.set_the_volume(1.2 * e.currentVolume());
    Matrix J(N, N);
    Vector G(N);
    bool failed = false;
    e.calculate_vector_function(U, G, J, failed, Evaluation::with_jacobian, nullptr);
    EXPECT_FALSE(failed) << "type " << static_cast<int>(type);
    return J;
}

TEST(Equilibrium, AnalyticJacobianMatchesFiniteDifferences)
{
    TwoPhaseMixture m(methane_propane_decane);
    Quenta& e = m.equilibrium;
    (void)e.solveFromIdealMixture(FixedPair::temperatureAndPressure(Temperature::fromKelvin(350), Pressure::fromBar(50)));
    ASSERT_EQ(e.failureCode(), equilibrium_failure::none);

    const int N = e.variableCount();
    Vector U = e.solver().solution();
    U[0] += 3;  // off the solution, so that no residual vanishes by construction
    U[1] *= 1.05;
    for (problem_type type : {problem_type::fixed_T_and_v, problem_type::fixed_T_and_volumetric_Fv}) {
        Matrix J = jacobian_at(e, U, type);
        bool failed = false;
        std::vector<double> row_scale(N, 0.0);
        for (int i = 0; i < N; ++i)
            for (int j = 0; j < N; ++j)
                row_scale[i] = std::max(row_scale[i], std::fabs(J[i][j]));
        for (int j = 0; j < N; ++j) {
            const double h = 1e-6 * std::max(std::fabs(U[j]), 1e-3);
            Vector up = U;
            Vector down = U;
            up[j] += h;
            down[j] -= h;
            Vector G_up(N);
            Vector G_down(N);
            Matrix unused;
            e.calculate_vector_function(up, G_up, unused, failed, Evaluation::residuals, nullptr);
            ASSERT_FALSE(failed);
            e.calculate_vector_function(down, G_down, unused, failed, Evaluation::residuals, nullptr);
            ASSERT_FALSE(failed);
            for (int i = 0; i < N; ++i) {
                const double numerical = (G_up[i] - G_down[i]) / (2 * h);
                EXPECT_NEAR(J[i][j], numerical, 1e-6 * row_scale[i] + 1e-5 * std::fabs(numerical))
                    << "type " << static_cast<int>(type) << " row " << i << " column " << j;
            }
        }
    }
}

// The Newton step from the reduced system of n + 4 unknowns satisfies every one of the 2n + 4
// row-scaled equations, whichever phase is the larger and whatever the specification rows hold (the
// molar-volume and volumetric-fraction rows fill every column).
TEST(Equilibrium, ReducedNewtonStepSolvesTheWholeSystem)
{
    TwoPhaseMixture m(methane_propane_decane);
    Quenta& e = m.equilibrium;
    for (double P : {20.0, 150.0}) {  // mostly vapour, mostly liquid
        (void)e.solveFromIdealMixture(FixedPair::temperatureAndPressure(Temperature::fromKelvin(350), Pressure::fromBar(P)));
        ASSERT_EQ(e.failureCode(), equilibrium_failure::none);
        const int N = e.variableCount();
        Vector U = e.solver().solution();
        U[0] += 3;
        for (problem_type type : {problem_type::fixed_T_and_P, problem_type::fixed_T_and_Fv,
                                  problem_type::fixed_T_and_v, problem_type::fixed_T_and_volumetric_Fv}) {
            Matrix J = jacobian_at(e, U, type);
            for (int i = 0; i < N; ++i) {  // rows scaled as the solver scales them
                double sum = 0;
                for (int j = 0; j < N; ++j)
                    sum += std::fabs(J[i][j]);
                for (int j = 0; j < N; ++j)
                    J[i][j] /= sum;
            }
            const Matrix original = J;
            Vector b(N), x(N);
            for (int i = 0; i < N; ++i)
                b[i] = std::sin(1.0 + i);  // any right-hand side
            const Vector rhs = b;
            ASSERT_EQ(e.solveNewtonStep(J, b, x), LinearSystemOutcome::solved) << "type " << static_cast<int>(type);
            for (int i = 0; i < N; ++i) {
                double lhs = 0, scale = std::fabs(rhs[i]);
                for (int j = 0; j < N; ++j) {
                    lhs += original[i][j] * x[j];
                    scale += std::fabs(original[i][j] * x[j]);
                }
                EXPECT_NEAR(lhs, rhs[i], 1e-11 * scale)
                    << P << " bar, type " << static_cast<int>(type) << ", row " << i;
            }
        }
    }
}

// At fixed temperature and pressure the step is built as a system of n + 1 unknowns straight from
// the phase models: its row sums are those of the whole Jacobian, and its step satisfies every one
// of the 2n + 4 equations, whichever phase is the larger and whichever specification comes first,
// from an iterate where no residual vanishes (temperature, pressure, amounts and a fraction moved).
TEST(Equilibrium, StepAtFixedTemperatureAndPressureSolvesTheWholeSystem)
{
    TwoPhaseMixture m(methane_propane_decane);
    Quenta& e = m.equilibrium;
    struct Case {
        double P;  // bar
        problem_type type;
        FixedStateStep::Order order;
    };
    for (const Case& c : {Case{20, problem_type::fixed_T_and_P, FixedStateStep::Order::temperatureFirst},
                          Case{150, problem_type::fixed_T_and_P, FixedStateStep::Order::temperatureFirst},
                          Case{20, problem_type::fixed_P_and_T, FixedStateStep::Order::pressureFirst},
                          Case{150, problem_type::fixed_P_and_T, FixedStateStep::Order::pressureFirst}}) {
        SCOPED_TRACE(testing::Message() << c.P << " bar, type " << static_cast<int>(c.type));
        (void)e.solveFromIdealMixture(FixedPair::temperatureAndPressure(Temperature::fromKelvin(350), Pressure::fromBar(c.P)));
        ASSERT_EQ(e.failureCode(), equilibrium_failure::none);
        const int N = e.variableCount();
        const int n = (N - 4) / 2;
        Vector U = e.solver().solution();
        U[0] += 3;
        U[1] *= 1.05;
        U[2] += 0.01;
        U[4] += 0.01;
        Vector G(N);
        Matrix J(N, N);
        bool failed = false;
        e.set_type_of_problem(c.type);
        e.calculate_vector_function(U, G, J, failed, Evaluation::with_jacobian, nullptr);
        ASSERT_FALSE(failed);
        FixedStateStep step;
        ASSERT_TRUE(step.build(*e.liquidModel(), *e.vapourModel(), c.order));
        ASSERT_TRUE(step.built());

        Vector sums(N), weights(N), b(N), x(N);
        step.jacobianRowSums(sums);
        for (int i = 0; i < N; ++i) {
            double whole = 0;
            for (int j = 0; j < N; ++j)
                whole += std::fabs(J[i][j]);
            EXPECT_NEAR(sums[i], whole, 1e-13 * whole) << "row " << i;
            weights[i] = 1 / (std::fabs(G[i]) + whole);
            b[i] = -weights[i] * G[i];
        }
        ASSERT_EQ(step.solveWeighted(weights, b, x), LinearSystemOutcome::solved);
        EXPECT_FALSE(step.built()) << "a step is solved once";
        for (int i = 0; i < N; ++i) {
            double lhs = 0, scale = std::fabs(G[i]);
            for (int j = 0; j < N; ++j) {
                lhs += J[i][j] * x[j];
                scale += std::fabs(J[i][j] * x[j]);
            }
            EXPECT_NEAR(lhs, -G[i], 1e-11 * scale) << "row " << i << (i >= n && i < 2 * n ? " (fugacity)" : "");
        }
    }
}

// A vector the equation of state cannot evaluate is a failed evaluation for the solver
// (which then shortens its step), not residuals of not-a-number.
TEST(Equilibrium, NonFiniteIterateIsAFailedEvaluation)
{
    TwoPhaseMixture m(methane_propane_decane);
    Quenta& e = m.equilibrium;
    (void)e.solveFromIdealMixture(FixedPair::temperatureAndPressure(Temperature::fromKelvin(350), Pressure::fromBar(50)));
    ASSERT_EQ(e.failureCode(), equilibrium_failure::none);

    const int N = e.variableCount();
    Matrix J(N, N);
    Vector G(N, 0.0);
    for (int k : {0, 2, 5}) {
        Vector U = e.solver().solution();
        U[k] = std::nan("");
        bool failed = false;
        e.calculate_vector_function(U, G, J, failed, Evaluation::with_jacobian, nullptr);
        EXPECT_TRUE(failed) << "variable " << k;
    }
}

// The iterate check: small overshoots of a mole fraction are clamped in place; a fraction
// far out, a non-positive T or P, phase amounts out of range, swapped phase roles, the
// trivial solution and a vapour poorer than the liquid in its most volatile component
// are rejected.
TEST(Equilibrium, IterateCheckClampsSmallOvershootsAndRejectsImpossibleStates)
{
    TwoPhaseMixture m(methane_propane_decane);
    Quenta& e = m.equilibrium;
    (void)e.solveFromIdealMixture(FixedPair::temperatureAndPressure(Temperature::fromKelvin(350), Pressure::fromBar(50)));
    ASSERT_EQ(e.failureCode(), equilibrium_failure::none);
    ASSERT_EQ(e.mostVolatileComponent(), 0);
    e.save();

    struct Case {
        const char* what;
        std::function<void(Quenta&)> change;
        bool rejected;
    };
    const Case cases[] = {
        {"as solved", [](Quenta&) {}, false},
        {"liquid fraction -0.5",
         [](Quenta& q) { q.setLiquidComposition(with(q.liquidComposition(), 2, -0.5)); }, false},
        {"vapour fraction 1.2", [](Quenta& q) { q.setVapourComposition(with(q.vapourComposition(), 1, 1.2)); }, false},
        {"liquid fraction -2", [](Quenta& q) { q.setLiquidComposition(with(q.liquidComposition(), 1, -2)); }, true},
        {"vapour fraction 1.6", [](Quenta& q) { q.setVapourComposition(with(q.vapourComposition(), 0, 1.6)); }, true},
        {"zero temperature", [](Quenta& q) { q.setCurrentTemperature(Temperature::fromKelvin(0)); }, true},
        {"negative pressure", [](Quenta& q) { q.setCurrentPressure(-1); }, true},
        {"vapour amount above 1", [](Quenta& q) { q.setVapourMoles(1.001); }, true},
        {"negative liquid amount", [](Quenta& q) { q.setLiquidMoles(-1e-4); }, true},
        {"vapour model on the liquid root", [](Quenta& q) { q.vapourModel()->set_the_phase_as(phase_kind::liquid); }, true},
        {"trivial solution", [](Quenta& q) { q.setVapourComposition(q.liquidComposition()); }, true},
        {"vapour poorer in methane",
         [](Quenta& q) { q.setVapourComposition(with(q.vapourComposition(), 0, 0.9 * q.liquidComposition()[0])); },
         true},
    };
    for (const Case& c : cases) {
        e.restore();
        c.change(e);
        EXPECT_EQ(e.the_calculated_vector_is_not_good(), c.rejected) << c.what;
    }

    e.restore();
    e.setLiquidComposition(with(e.liquidComposition(), 2, -0.5));
    e.setVapourComposition(with(e.vapourComposition(), 1, 1.2));
    e.the_calculated_vector_is_not_good();
    EXPECT_EQ(e.liquidComposition()[2], 1e-10);
    EXPECT_EQ(e.vapourComposition()[1], 0.999999999);

    // The roles are given back for the next iterate.
    e.restore();
    e.vapourModel()->set_the_phase_as(phase_kind::liquid);
    e.liquidModel()->set_the_phase_as(phase_kind::vapour);
    EXPECT_TRUE(e.the_calculated_vector_is_not_good());
    EXPECT_EQ(code_number(e.vapourModel()->phase_type), 1);
    EXPECT_EQ(code_number(e.liquidModel()->phase_type), 2);
    EXPECT_FALSE(e.the_calculated_vector_is_not_good());
}

TEST(Equilibrium, TrivialSolutionIsDetectedAndNeverReturned)
{
    TwoPhaseMixture m(methane_propane_decane);
    Quenta& e = m.equilibrium;

    e.setLiquidComposition({0.5, 0.3, 0.2});
    e.setVapourComposition({0.503, 0.298, 0.199});
    EXPECT_TRUE(e.is_it_the_trivial_solution());
    e.setVapourComposition({0.51, 0.29, 0.20});
    EXPECT_FALSE(e.is_it_the_trivial_solution());

    // Started on the trivial solution inside the two-phase region: rejected at once.
    e.set_type_of_problem(problem_type::fixed_T_and_P);
    e.set_the_temperature(Temperature::fromKelvin(350));
    e.set_the_pressure(Pressure::fromBar(50));
    for (short i = 0; i < 3; ++i) {
        e.xcomposition(i, m.feed[i].z);
        e.ycomposition(i, m.feed[i].z);
    }
    e.vaporization_ratio(0.5);
    e.set_initialization_flag(initialization::from_estimates);
    e.calculateVLE();
    EXPECT_EQ(e.failureCode(), equilibrium_failure::solve_failed);

    // A single-phase state: the iteration drifts towards x = y and fails.
    TwoPhaseMixture co2(co2_rich);
    (void)co2.equilibrium.solveFromIdealMixture(
        FixedPair::temperatureAndPressure(Temperature::fromKelvin(270), Pressure::fromBar(60)));
    EXPECT_EQ(co2.equilibrium.failureCode(), equilibrium_failure::solve_failed);
}

TEST(Equilibrium, ImpossibleSpecificationsReturnTheFailureCode)
{
    // A bubble point far above the cricondentherm.
    {
        TwoPhaseMixture m(light_gas);
        Quenta& e = m.equilibrium;
        (void)e.solveFromIdealMixture(FixedPair::temperatureAndVapourFraction(Temperature::fromKelvin(600), 0));
        EXPECT_EQ(e.failureCode(), equilibrium_failure::solve_failed);
    }
    // A digit outside 1..5 leaves one specification row empty.
    {
        TwoPhaseMixture m(light_gas);
        Quenta& e = m.equilibrium;
        e.set_type_of_problem(static_cast<problem_type>(16));
        e.temperature(Temperature::fromKelvin(250));
        e.pressure(Pressure::fromBar(50));
        for (short i = 0; i < 5; ++i) {
            e.xcomposition(i, m.feed[i].z);
            e.ycomposition(i, i == 0 ? 0.9 : 0.025);
        }
        e.vaporization_ratio(0.3);
        e.set_initialization_flag(initialization::from_estimates);
        e.calculateVLE();
        EXPECT_EQ(e.failureCode(), equilibrium_failure::solve_failed);
    }
}

// Fault mended: the most volatile component is looked for among the components present
// in the feed only; an absent lighter component used to be chosen, and its noise-level
// fractions then decided whether iterates were rejected.
TEST(Equilibrium, MostVolatileComponentIsAPresentOne)
{
    TwoPhaseMixture m({{C2, 0.0}, {C3, 0.6}, {N2, 0.0}, {C1, 0.0}, {nC10, 0.4}});
    Quenta& e = m.equilibrium;
    e.searchMostVolatileComponent();
    EXPECT_EQ(e.mostVolatileComponent(), 1);  // C3, not the absent N2 or C1

    m.feed[3].z = 0.2;  // C1 present now
    m.feed[1].z = 0.4;
    e.composition(3, 0.2);
    e.composition(1, 0.4);
    e.searchMostVolatileComponent();
    EXPECT_EQ(e.mostVolatileComponent(), 3);

    // And the solve works with absent components in the list.
    (void)e.solveFromIdealMixture(FixedPair::temperatureAndVapourFraction(Temperature::fromKelvin(400), 0));
    ASSERT_EQ(e.failureCode(), equilibrium_failure::none);
    EXPECT_LT(material_balance_error(m), balance_tolerance);
}

TEST(Equilibrium, RestoreGivesBackTheSavedStateAfterAFailedSolve)
{
    TwoPhaseMixture m(methane_propane_decane);
    Quenta& e = m.equilibrium;
    (void)e.solveFromIdealMixture(FixedPair::temperatureAndPressure(Temperature::fromKelvin(350), Pressure::fromBar(50)));
    ASSERT_EQ(e.failureCode(), equilibrium_failure::none);
    e.save();
    const double T = e.currentTemperature();
    const double P = e.currentPressure();
    const auto x = e.liquidComposition();
    const auto y = e.vapourComposition();
    const double nL = e.liquidMoles();
    const double nV = e.vapourMoles();
    const double liquid_volume = e.liquidModel()->molarVolume();

    e.set_type_of_problem(static_cast<problem_type>(16));
    e.set_initialization_flag(initialization::from_current_state);
    e.calculateVLE();
    ASSERT_NE(e.failureCode(), equilibrium_failure::none);

    e.restore();
    EXPECT_EQ(e.currentTemperature(), T);
    EXPECT_EQ(e.currentPressure(), P);
    EXPECT_EQ(e.liquidMoles(), nL);
    EXPECT_EQ(e.vapourMoles(), nV);
    EXPECT_EQ(e.liquidComposition(), x);
    EXPECT_EQ(e.vapourComposition(), y);
    EXPECT_DOUBLE_EQ(e.liquidModel()->molarVolume(), liquid_volume);
}

TEST(VLE, PhaseRolesFollowThePhaseTypes)
{
    Peng vapour_model(phase_kind::vapour);
    Peng liquid_model(phase_kind::liquid);
    Peng second_liquid(phase_kind::liquid);
    Peng second_vapour(phase_kind::vapour);

    const VLE vapour_first(vapour_model, liquid_model);
    EXPECT_EQ(vapour_first.liquidModel(), &liquid_model);
    EXPECT_EQ(vapour_first.vapourModel(), &vapour_model);
    EXPECT_FALSE(vapour_first.liquidLiquid());

    const VLE two_liquids(liquid_model, second_liquid);
    EXPECT_EQ(two_liquids.liquidModel(), &liquid_model);
    EXPECT_EQ(two_liquids.vapourModel(), &second_liquid);
    EXPECT_TRUE(two_liquids.liquidLiquid());

    // Two vapour models make no pair: a solve reports failure instead of using them.
    Quenta two_vapours(vapour_model, second_vapour);
    EXPECT_EQ(two_vapours.liquidModel(), nullptr);
    EXPECT_EQ(two_vapours.vapourModel(), nullptr);
    two_vapours.number_of_components(2);
    two_vapours.add_component(0, "C1");
    two_vapours.add_component(1, "C3");
    two_vapours.composition(0, 0.5);
    two_vapours.composition(1, 0.5);
    two_vapours.set_type_of_problem(problem_type::fixed_T_and_P);
    two_vapours.set_the_temperature(Temperature::fromKelvin(250));
    two_vapours.set_the_pressure(Pressure::fromBar(20));
    two_vapours.set_initialization_flag(initialization::from_current_state);
    two_vapours.calculateVLE();
    EXPECT_EQ(two_vapours.failureCode(), equilibrium_failure::solve_failed);
    // Its answer is the failure, and no state to read.
    const SolveResult solved = two_vapours.solveFromIdealMixture(
        FixedPair::temperatureAndPressure(Temperature::fromKelvin(250), Pressure::fromBar(20)));
    ASSERT_FALSE(solved.ok());
    EXPECT_EQ(solved.failure(), equilibrium_failure::solve_failed);
    EXPECT_THROW(static_cast<void>(solved.value()), std::bad_variant_access);
    // Nor do the predictors step from them.
    two_vapours.set_type_of_problem(problem_type::fixed_T_and_Fv);
    EXPECT_EQ(two_vapours.estimateNextIsoplethPoint(1, 10, 500000), Quenta::Prediction::noDerivatives);
    EXPECT_EQ(two_vapours.failureCode(), equilibrium_failure::solve_failed);
    two_vapours.set_type_of_problem(problem_type::fixed_T_and_v);
    EXPECT_EQ(two_vapours.estimateNextIsochorPoint(1, -5), Quenta::Prediction::noDerivatives);
    EXPECT_EQ(two_vapours.failureCode(), equilibrium_failure::solve_failed);
}

// Fault mended: an index outside the components wrote past the arrays (a heap buffer
// overflow, which corrupts the allocator's records before the array); it is ignored, as
// add_component ignores it.
TEST(VLE, ComponentIndexOutsideTheFeedIsIgnored)
{
    Peng liquid_model(phase_kind::liquid);
    Peng vapour_model(phase_kind::vapour);
    VLE e(liquid_model, vapour_model);
    e.number_of_components(2);
    for (const short i : {short(-1), short(2), short(-300), short(3000)}) {
        e.composition(i, 0.5);
        e.xcomposition(i, 0.5);
        e.ycomposition(i, 0.5);
        e.add_component(i, "C1");
    }
    const std::vector<double> untouched(2, 0.0);
    EXPECT_EQ(e.feedComposition(), untouched);
    EXPECT_EQ(e.feedMoles(), untouched);
    EXPECT_EQ(e.liquidComposition(), untouched);
    EXPECT_EQ(e.savedVapourComposition(), untouched);
    EXPECT_EQ(e.componentName(), std::vector<std::string>(2));
}

// Records store 1 for a bubble point and 0 for a dew point; any other number reads as a
// bubble point.
TEST(VLE, SaturationKindsAndTheirStoredNumbers)
{
    EXPECT_EQ(code_number(SaturationKind::bubblePoint), 1);
    EXPECT_EQ(code_number(SaturationKind::dewPoint), 0);
    EXPECT_EQ(saturationKindFromNumber(0), SaturationKind::dewPoint);
    for (const int number : {1, 2, -1})
        EXPECT_EQ(saturationKindFromNumber(number), SaturationKind::bubblePoint) << number;
    EXPECT_EQ(saturationVapourFraction(SaturationKind::bubblePoint), 0);
    EXPECT_EQ(saturationVapourFraction(SaturationKind::dewPoint), 1);
}

// The start values a plain VLE takes from the specification, by type of problem: a type
// that fixes neither temperature nor pressure leaves the state alone.
TEST(VLE, InitializeTakesTheSpecifiedQuantitiesOfTheTypeOfProblem)
{
    struct Case {
        short code;  // a problem type's number
        bool takes_T, takes_P, takes_amounts;
    };
    const Case cases[] = {
        {12, true, true, false},  {21, true, true, false},  {13, true, false, true},
        {31, true, false, true},  {23, false, true, true},  {32, false, true, true},
        {14, true, false, false}, {15, true, false, false}, {41, true, false, false},
        {51, true, false, false}, {24, false, true, false}, {25, false, true, false},
        {42, false, true, false}, {52, false, true, false}, {16, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Peng liquid_model(phase_kind::liquid);
        Peng vapour_model(phase_kind::vapour);
        VLE e(liquid_model, vapour_model);
        e.number_of_components(2);
        e.temperature(Temperature::fromKelvin(280));
        e.pressure(Pressure::fromBar(30));
        e.xcomposition(0, 0.2);
        e.ycomposition(0, 0.9);
        e.vaporization_ratio(0.4);
        // Differs from the current state.
        e.setEstimatedLiquidComposition(with(e.estimatedLiquidComposition(), 0, 0.3));
        e.set_type_of_problem(static_cast<problem_type>(c.code));
        e.set_the_temperature(Temperature::fromKelvin(300));
        e.set_the_pressure(Pressure::fromBar(50));
        e.set_the_vaporization_ratio(0);
        e.calculateVLE();

        const bool handled = c.takes_T || c.takes_P;
        EXPECT_EQ(e.estimatedTemperature(), c.takes_T ? 300 : 280);
        EXPECT_EQ(e.estimatedPressure(), c.takes_P ? 50e5 : 30e5);
        EXPECT_EQ(e.currentTemperature(), c.takes_T ? 300 : 280);
        EXPECT_EQ(e.currentPressure(), c.takes_P ? 50e5 : 30e5);
        EXPECT_EQ(e.liquidComposition()[0], handled ? 0.3 : 0.2);
        EXPECT_EQ(e.vapourMoles(), c.takes_amounts ? 0 : 0.4);
        EXPECT_EQ(e.liquidMoles(), c.takes_amounts ? 1 : 0.6);
        EXPECT_EQ(liquid_model.totalMoles(), c.takes_amounts ? 1 : 0.6);
    }
}

// Pressures are given in bar and held in Pa; a volumetric vapour fraction becomes a molar
// one with a vapour volume taken as 100 times the liquid's in the setters and 10 times in
// the ideal-mixture estimate.
TEST(VLE, SettersConvertUnitsAndFractions)
{
    TwoPhaseMixture m(light_gas);
    Quenta& e = m.equilibrium;
    e.set_the_pressure(Pressure::fromBar(1.0));
    EXPECT_EQ(e.specifiedPressure(), 1e5);
    e.pressure(Pressure::fromBar(2.0));
    EXPECT_EQ(e.currentPressure(), 2e5);
    EXPECT_EQ(e.estimatedPressure(), 2e5);
    EXPECT_EQ(e.savedPressure(), 2e5);
    EXPECT_EQ(m.liquid.pressurePa(), 2e5);

    e.set_the_vaporization_ratio1(0.5);
    EXPECT_DOUBLE_EQ(e.vapourMoles(), 0.5 / 50.5);
    EXPECT_DOUBLE_EQ(e.liquidMoles(), 1 - 0.5 / 50.5);

    e.set_type_of_problem(problem_type::fixed_T_and_volumetric_Fv);
    e.set_the_temperature(Temperature::fromKelvin(250));
    e.IdealMixture::calculateVLE();
    EXPECT_DOUBLE_EQ(e.specifiedVapourMoles(), 0.5 / 5.5);
}

// Raoult's law written out: bubble pressure sum z Psat, dew pressure 1 / sum z/Psat.
TEST(IdealMixture, SaturationPressuresFollowRaoultsLaw)
{
    TwoPhaseMixture m(light_gas);
    Quenta& e = m.equilibrium;
    const double T = 260;
    double bubble = 0;
    double dew_inverse = 0;
    for (short i = 0; i < m.size(); ++i) {
        bubble += m.feed[i].z * e.Psat(i, T);
        dew_inverse += m.feed[i].z / e.Psat(i, T);
    }
    e.set_type_of_problem(problem_type::fixed_T_and_Fv);
    e.set_the_temperature(Temperature::fromKelvin(T));
    e.set_the_vaporization_ratio(0);
    e.IdealMixture::calculateVLE();
    ASSERT_EQ(e.failureCode(), equilibrium_failure::none);
    EXPECT_NEAR(e.currentPressure(), bubble, 1e-5 * bubble);

    e.set_the_vaporization_ratio(1);
    e.IdealMixture::calculateVLE();
    ASSERT_EQ(e.failureCode(), equilibrium_failure::none);
    EXPECT_NEAR(e.currentPressure(), 1 / dew_inverse, 1e-5 / dew_inverse);

    // Bubble temperature at the pressure found first.
    e.set_type_of_problem(problem_type::fixed_P_and_Fv);
    e.set_the_pressure(Pressure::fromPascal(bubble));
    e.set_the_vaporization_ratio(0);
    e.IdealMixture::calculateVLE();
    ASSERT_EQ(e.failureCode(), equilibrium_failure::none);
    EXPECT_NEAR(e.currentTemperature(), T, 0.5);
}

TEST(IdealMixture, FlashSplitSolvesRachfordRiceWithRaoultKValues)
{
    TwoPhaseMixture m(methane_propane_decane);
    Quenta& e = m.equilibrium;
    const double T = 350;
    const double P = 50e5;
    std::vector<double> K;
    for (short i = 0; i < m.size(); ++i)
        K.push_back(e.Psat(i, T) / P);
    e.set_type_of_problem(problem_type::fixed_T_and_P);
    e.set_the_temperature(Temperature::fromKelvin(T));
    e.set_the_pressure(Pressure::fromPascal(P));
    e.IdealMixture::calculateVLE();
    ASSERT_EQ(e.failureCode(), equilibrium_failure::none);
    EXPECT_NEAR(e.vapourMoles(), rachford_rice(feed_fractions(m), K), 1e-3);
    EXPECT_NEAR(e.liquidMoles() + e.vapourMoles(), 1, 1e-15);

    // A feed that Raoult's law keeps single-phase at these conditions has no root.
    e.set_the_pressure(Pressure::fromBar(5000));
    e.IdealMixture::calculateVLE();
    EXPECT_EQ(e.failureCode(), equilibrium_failure::solve_failed);
}

// A component without a vapour-pressure correlation leaves no ideal-mixture estimate:
// the solve reports failure instead of calling a missing correlation.
TEST(IdealMixture, MissingCorrelationFailsInsteadOfCrashing)
{
    TwoPhaseMixture m(methane_propane_decane);
    Quenta& e = m.equilibrium;
    for (short i = 0; i < e.componentCount(); ++i)
        e.setPsatCorrelation(i, nullptr);
    EXPECT_EQ(e.Psat(0, 300), 0);
    (void)e.solveFromIdealMixture(FixedPair::temperatureAndVapourFraction(Temperature::fromKelvin(300), 0));
    EXPECT_EQ(e.failureCode(), equilibrium_failure::solve_failed);
}

}  // namespace
}  // namespace quorvel::test
