/*
 * Tests the Peng-Robinson and SRK cubic equations of state through their common ClaCubic0
 * interface. Each test builds a phase from critical data (make_phase, then size_for), gives it a
 * temperature, pressure and composition, calls describe() and reads the results. The results are
 * held against central finite differences, hand-written textbook formulas, or a second model built
 * fresh in the same state. The fresh-model comparisons use exact equality, so they show that no
 * value cached from an earlier state, shared parameter set or earlier size survives. Other tests
 * pin root choice, failure reporting and the equations' constants.
 */
#include "thermo/Peng.h"
#include "thermo/SRK.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quorvel {
namespace {

// The gas constant in J/(mol K) used by the hand-written formulas below. Their tolerances of 1e-12
// to 1e-15 only hold if the models use the same value.
constexpr double R = 8.31451198983133;

// Critical data in the units of the textbook tables. size_for converts pressure and volume to SI
// and passes the rest unchanged.
struct Component {
    const char* name;
    double tc;     // K
    double pc;     // bar
    double omega;
    double mw;     // g/mol
    double vc;     // cm3/mol
};

// Textbook critical data (Poling, Prausnitz and O'Connell).
const std::vector<Component> five_components = {
    {"C1", 190.56, 45.99, 0.011, 16.043, 98.6},
    {"CO2", 304.12, 73.74, 0.225, 44.01, 94.07},
    {"C3", 369.83, 42.48, 0.152, 44.097, 200.0},
    {"nC5", 469.7, 33.70, 0.252, 72.15, 313.0},
    {"nC10", 617.7, 21.10, 0.490, 142.285, 624.0},
};

// Picks the concrete class in make_phase; everything else sees only ClaCubic0.
enum class Eos { peng, srk };

// Sizes the phase for the components and reads their data.
void size_for(ClaCubic0& phase, const std::vector<Component>& components)
{
    // The model is sized for n components before any per-component setter is called with an index
    // from 0 to n-1.
    const auto n = short(components.size());
    phase.number_of_components(n);
    for (short i = 0; i < n; ++i) {
        phase.setCriticalTemperature(i, components[i].tc);
        // Bar to pascal: 45.99 bar becomes 4.599e6 Pa.
        phase.setCriticalPressure(i, components[i].pc * 1e5);
        // cm3/mol to m3/mol: 98.6 becomes 9.86e-5.
        phase.setCriticalVolume(i, components[i].vc * 1e-6);
        phase.setAcentricFactor(i, components[i].omega);
        phase.setMolarWeight(i, components[i].mw);
    }
    for (short i = 0; i < n; ++i)
        phase.add_component(i, components[i].name);
}

// Returns a sized model with no temperature, pressure or composition set. The caller sets these
// before describe().
std::unique_ptr<ClaCubic0> make_phase(Eos eos, phase_kind type, const std::vector<Component>& components)
{
    std::unique_ptr<ClaCubic0> phase;
    if (eos == Eos::peng)
        phase = std::make_unique<Peng>(type);
    else
        phase = std::make_unique<SRK>(type);
    size_for(*phase, components);
    return phase;
}

// The five-component mixture with every optional path switched on: a given slope, a
// co-volume interaction and a temperature-dependent volume translation.
std::unique_ptr<ClaCubic0> make_mixture(Eos eos, phase_kind type, const std::vector<double>& x, double T,
                                        double P_bar)
{
    // Index 3 is nC5, so its alpha slope is fixed at 0.8 instead of coming from the acentric
    // factor.
    auto phase = make_phase(eos, type, five_components);
    phase->setGivenSlope(3, 0.8);
    // A co-volume correction on the C1–nC10 pair, which makes b_ij differ from the plain mean for
    // that pair.
    phase->set_binary_interaction_kbij(0, 4, 0.02);
    for (short i = 0; i < 5; ++i) {
        // Shift constants run from 1e-6 to 5e-6 m3/mol, and shift slopes from 0.5e-8 down to
        // -0.3e-8 (i = 4). This makes cMix and cMixDt non-zero.
        phase->setShiftConstant(i, (1.0 + i) * 1e-6);
        phase->setShiftSlope(i, (0.5 - 0.2 * i) * 1e-8);
    }
    // State only; describe() is left to the caller.
    phase->temperature(T);
    phase->pressure(Pressure::fromBar(P_bar));
    phase->composition(x);
    return phase;
}

// Central difference of f around x with step h; f sets the state and returns the value.
double central(const std::function<double(double)>& f, double x, double h)
{
    // Second-order accurate in h. f leaves the model at x - h, so callers put the reference state
    // back before relying on it.
    return (f(x + h) - f(x - h)) / (2 * h);
}

// One parametrised state. liquid_like chooses which branch checks StateIsOnTheIntendedBranch
// applies.
struct DerivativeCase {
    Eos eos;
    phase_kind type;
    std::vector<double> x;
    double T;
    double P_bar;
    bool liquid_like;
};

// Holds one described model per case, plus its reference state, which the tests perturb and
// restore through set_state.
class CubicDerivatives : public testing::TestWithParam<DerivativeCase> {
protected:
    void SetUp() override
    {
        const auto& c = GetParam();
        phase = make_mixture(c.eos, c.type, c.x, c.T, c.P_bar);
        // Evaluated at the case's state, so every test starts from a fully described model.
        phase->describe();
        // No test runs on a state whose cubic gave no volume.
        ASSERT_FALSE(phase->volumeFailure());
        // Reference state, restored before each perturbation.
        x = c.x;
        T = c.T;
        // Kept in pascals for setPressurePa: 100 bar becomes 1e7 Pa.
        P = c.P_bar * 1e5;
    }

    // Applies a full state and describes it again. Every finite-difference step goes through here,
    // so the model is left at the last perturbed state.
    void set_state(double T_, double P_, const std::vector<double>& x_)
    {
        phase->temperature(T_);
        phase->setPressurePa(P_);
        phase->composition(x_);
        phase->describe();
    }

    std::unique_ptr<ClaCubic0> phase;
    std::vector<double> x;
    double T = 0;
    double P = 0;
};

TEST_P(CubicDerivatives, StateIsOnTheIntendedBranch)
{
    // The liquid root lies below the pseudo-critical volume, which is b_mix/(3 * 0.0778) for
    // Peng-Robinson (see the textbook test).
    if (GetParam().liquid_like) {
        EXPECT_LT(phase->eosVolume(), phase->pseudoCriticalVolume());
    } else {
        // The vapour root lies above twice the pseudo-critical volume with Z above 0.6, far from
        // the liquid branch.
        EXPECT_GT(phase->eosVolume(), 2 * phase->pseudoCriticalVolume());
        EXPECT_GT(phase->compressibilityFactor(), 0.6);
    }
    // Root selection must not relabel the phase.
    EXPECT_EQ(phase->phase_type, GetParam().type);
}

TEST_P(CubicDerivatives, FugacityTemperatureAndPressureDerivativesMatchFiniteDifferences)
{
    const int n = phase->componentCount();
    // Analytic values are read before any perturbation, because set_state overwrites them.
    const std::vector<double> f_dt = phase->fugacityDt();
    const std::vector<double> f_dp = phase->fugacityDp();
    const std::vector<double> f = phase->fugacities();
    for (int i = 0; i < n; ++i) {
        // Steps of 1e-3 K in temperature and P * 1e-5 in pressure (100 Pa at 100 bar).
        const double by_t = central([&](double t) { set_state(t, P, x); return phase->fugacities()[i]; }, T, 1e-3);
        const double by_p = central([&](double p) { set_state(T, p, x); return phase->fugacities()[i]; }, P, P * 1e-5);
        // The floor f_i/T keeps a near-zero derivative from being held to a near-zero tolerance.
        EXPECT_NEAR(f_dt[i], by_t, 1e-6 * std::max(std::abs(by_t), f[i] / T)) << "component " << i;
        EXPECT_NEAR(f_dp[i], by_p, 1e-6 * std::max(std::abs(by_p), f[i] / P)) << "component " << i;
    }
}

TEST_P(CubicDerivatives, FugacityAmountDerivativesMatchFiniteDifferences)
{
    const int n = phase->componentCount();
    const Matrix f_dn = phase->fugacityDn();
    const std::vector<double> f = phase->fugacities();
    for (int j = 0; j < n; ++j) {
        // x_j is moved by ±1e-6 without renormalising, so the fractions sum to 1 ± 1e-6. The
        // difference is therefore a derivative with respect to the amount of one component in
        // about one mole of phase.
        std::vector<double> plus = x, minus = x;
        const double h = 1e-6;
        plus[j] += h;
        minus[j] -= h;
        set_state(T, P, plus);
        const std::vector<double> f_plus = phase->fugacities();
        set_state(T, P, minus);
        const std::vector<double> f_minus = phase->fugacities();
        for (int i = 0; i < n; ++i) {
            // One pair of evaluations per column j gives all n rows i.
            const double fd = (f_plus[i] - f_minus[i]) / (2 * h);
            // f_i / x_i = phi_i P is the natural size of df_i/dn_j.
            EXPECT_NEAR(f_dn[i][j], fd, 1e-6 * f[i] / x[i]) << "i " << i << " j " << j;
        }
    }
}

TEST_P(CubicDerivatives, VolumeDerivativesMatchFiniteDifferences)
{
    const int n = phase->componentCount();
    // The reference values, taken before set_state moves the model.
    const double v = phase->molarVolume();
    const double dv_dt = phase->dvDt();
    const double dv_dp = phase->dvDp();
    const double dp_dv = phase->dpDv();
    const double eos_dv_dt = phase->eosDvDt();
    const std::vector<double> partial = phase->partialMolarVolume();

    // Each call re-describes the model at the given state and returns its translated molar volume.
    const auto volume_at = [&](double t, double p, const std::vector<double>& x_) {
        set_state(t, p, x_);
        return phase->molarVolume();
    };
    EXPECT_NEAR(dv_dt, central([&](double t) { return volume_at(t, P, x); }, T, 1e-3), 1e-6 * std::abs(dv_dt));
    EXPECT_NEAR(dv_dp, central([&](double p) { return volume_at(T, p, x); }, P, P * 1e-5), 1e-6 * std::abs(dv_dp));
    // molarVolume is eosVolume - cMix (CubicState test), so the two temperature slopes differ by
    // exactly cMixDt. The absolute 1e-18 suits shift slopes of order 1e-8.
    EXPECT_NEAR(eos_dv_dt - dv_dt, phase->cMixDt(), 1e-18);
    for (int j = 0; j < n; ++j) {
        const auto by_x = [&](double xj) {
            std::vector<double> moved = x;
            moved[j] = xj;
            return volume_at(T, P, moved);
        };
        // Same unnormalised step as the amount test, so partialMolarVolume is the derivative with
        // respect to the amount of component j.
        EXPECT_NEAR(partial[j], central(by_x, x[j], 1e-6), 1e-6 * v) << "component " << j;
    }

    // dP/dv at constant T from the pressure equation at neighbouring volumes.
    set_state(T, P, x);
    // Sets a volume and recomputes the pressure from the equation without describe(). Temperature
    // and composition stay as they were.
    const auto pressure_at = [&](double volume) {
        phase->volume(volume);
        phase->calculate_pressure();
        return phase->pressurePa();
    };
    // Relative volume step 1e-6.
    const double by_v = central(pressure_at, v, v * 1e-6);
    EXPECT_NEAR(dp_dv, by_v, 1e-6 * std::abs(dp_dv));
    // Returns the model to the reference volume. The next check then reads the dpDv that
    // calculate_pressure left there, not the one from the perturbed volume.
    pressure_at(v);
    EXPECT_NEAR(phase->dpDv(), dp_dv, 1e-9 * std::abs(dp_dv));  // calculate_pressure fills it too
}

TEST_P(CubicDerivatives, MixtureAttractionTemperatureDerivatives)
{
    // The second derivative is checked as the finite difference of the analytic first derivative.
    // An error in aMixDt would show up in the line before.
    const double a_dt = phase->aMixDt();
    const double a_dt2 = phase->aMixDt2();
    const auto a_at = [&](double t) { set_state(t, P, x); return phase->aMix(); };
    const auto a_dt_at = [&](double t) { set_state(t, P, x); return phase->aMixDt(); };
    EXPECT_NEAR(a_dt, central(a_at, T, 1e-3), 1e-7 * std::abs(a_dt));
    EXPECT_NEAR(a_dt2, central(a_dt_at, T, 1e-3), 1e-6 * std::abs(a_dt2));
}

// Left without its temperature derivatives, a state has the same ln phi, volume and amount
// derivatives to the bit, and the derivatives it lacks read not-a-number, not the values of an
// earlier state; switched back on, they are those of the state again.
TEST_P(CubicDerivatives, WithoutTemperatureDerivativesOnlyThoseAreMissing)
{
    // Reference values with temperature derivatives on.
    const std::vector<double> ln_phi = phase->lnPhi();
    const Matrix by_moles = phase->fugacityDn();
    const double volume = phase->molarVolume();
    const double a_dt = phase->aMixDt();
    const double dv_dt = phase->dvDt();
    // Makes sure the NaN checks below are new, not inherited from a state that was already NaN.
    ASSERT_TRUE(std::isfinite(a_dt) && std::isfinite(dv_dt));

    // The flag takes effect at the next describe, made here at the same state.
    phase->setTemperatureDerivatives(false);
    set_state(T, P, x);
    // Exact equality: leaving the temperature derivatives out must not change the path to the
    // volume, ln phi or the amount derivatives.
    EXPECT_EQ(phase->molarVolume(), volume);
    const int n = phase->componentCount();
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(phase->lnPhi()[i], ln_phi[i]) << i;
        EXPECT_TRUE(std::isnan(phase->fugacityDt()[i])) << i;
        for (int j = 0; j < n; ++j)
            EXPECT_EQ(phase->fugacityDn()[i][j], by_moles[i][j]) << i << ", " << j;
    }
    EXPECT_TRUE(std::isnan(phase->aMixDt()));
    EXPECT_TRUE(std::isnan(phase->dvDt()));

    // Switched back on, the derivatives must equal the earlier ones exactly, not merely again be
    // finite.
    phase->setTemperatureDerivatives(true);
    set_state(T, P, x);
    EXPECT_EQ(phase->aMixDt(), a_dt);
    EXPECT_EQ(phase->dvDt(), dv_dt);
}

// ln phi alone, as the stability trials ask for it (no composition or temperature derivatives),
// is the full evaluation's to the bit, from a model last left at another composition, and so is
// its volume; what it leaves out keeps the values of the last full evaluation, until the model
// is described again.
TEST_P(CubicDerivatives, LnPhiAloneIsTheFullEvaluationsLnPhi)
{
    // Full evaluation at x, kept for comparison.
    const std::vector<double> ln_phi = phase->lnPhi();
    const double volume = phase->molarVolume();
    const double dp_dv = phase->dpDv();
    const double dv_dt = phase->dvDt();
    const double dv_dp = phase->dvDp();
    // The reversed composition, for example {0.4, 0.25, 0.1, 0.05, 0.2} in the liquid cases. The
    // model is fully described there, so values left over from it can be recognised.
    std::vector<double> elsewhere = x;
    std::reverse(elsewhere.begin(), elsewhere.end());
    set_state(T, P, elsewhere);
    const std::vector<double> fugacities = phase->fugacities();
    const std::vector<double> partial_volumes = phase->partialMolarVolume();
    const double dp_dv_elsewhere = phase->dpDv();
    // Without this difference, the later dpDv check could not tell a retained value from a
    // recomputed one.
    ASSERT_NE(dp_dv_elsewhere, dp_dv);

    // The lnPhi-only sequence: flags first, then composition, mixing parameters, the cubic root
    // and fugacities, with no describe(). The order sets up each quantity before the next step
    // reads it.
    phase->setCompositionDerivatives(false);
    phase->setTemperatureDerivatives(false);
    phase->setLnPhiOnly(true);
    phase->composition(x);
    phase->calculate_mixing_parameters();
    ASSERT_TRUE(phase->resolve_cubic_equation_in_Z());
    phase->calculate_fugacities();
    const int n = phase->componentCount();
    for (int i = 0; i < n; ++i) {
        // ln phi matches the full evaluation at x. Fugacities and partial volumes still hold the
        // values from the reversed composition.
        EXPECT_EQ(phase->lnPhi()[i], ln_phi[i]) << i;
        EXPECT_EQ(phase->fugacities()[i], fugacities[i]) << i;
        EXPECT_EQ(phase->partialMolarVolume()[i], partial_volumes[i]) << i;
    }
    // The volume is recomputed at x, matching the full evaluation exactly.
    EXPECT_EQ(phase->molarVolume(), volume);
    // dpDv is not recomputed in this path and keeps the reversed-composition value.
    EXPECT_EQ(phase->dpDv(), dp_dv_elsewhere);
    EXPECT_TRUE(std::isnan(phase->aMixDt()));

    // Flags are restored in the reverse order before a full describe(). The derivatives at x must
    // then be exactly those from the start.
    phase->setLnPhiOnly(false);
    phase->setTemperatureDerivatives(true);
    phase->setCompositionDerivatives(true);
    set_state(T, P, x);
    EXPECT_EQ(phase->dpDv(), dp_dv);
    EXPECT_EQ(phase->dvDt(), dv_dt);
    EXPECT_EQ(phase->dvDp(), dv_dp);
}

// With the co-volumes mixed linearly, ln phi alone is the pairs' to rounding where no pair
// corrects b; where one does, the pairs' sums are taken, and ln phi is theirs to the bit.
TEST_P(CubicDerivatives, CoVolumesMixedLinearlyGiveThePairsLnPhi)
{
    // Runs the lnPhi-only path with or without linear co-volume mixing. It puts every flag back to
    // the full evaluation afterwards, so later describe() calls and the next call start from the
    // same settings.
    const auto lnPhiAlone = [&](bool linearly) {
        phase->setCompositionDerivatives(false);
        phase->setTemperatureDerivatives(false);
        phase->setLnPhiOnly(true);
        phase->setCoVolumesMixedLinearly(linearly);
        phase->composition(x);
        phase->calculate_mixing_parameters();
        EXPECT_TRUE(phase->resolve_cubic_equation_in_Z());
        phase->calculate_fugacities();
        std::vector<double> ln_phi = phase->lnPhi();
        phase->setCoVolumesMixedLinearly(false);
        phase->setLnPhiOnly(false);
        phase->setTemperatureDerivatives(true);
        phase->setCompositionDerivatives(true);
        return ln_phi;
    };
    const int n = phase->componentCount();
    const std::vector<double> pairs = lnPhiAlone(false);
    const std::vector<double> linear = lnPhiAlone(true);
    // Both runs use the fixture's mixture, whose pair 0–4 carries kbij 0.02 from make_mixture. The
    // tolerance allows rounding only, 1e-13 relative with a floor of 1.
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(linear[i], pairs[i], 1e-13 * std::max(1.0, std::fabs(pairs[i]))) << i;

    // n - 1 is 4, so this changes the same C1–nC10 pair from 0.02 to 0.05. set_state then
    // describes the model fully with it.
    phase->set_binary_interaction_kbij(0, n - 1, 0.05);
    set_state(T, P, x);
    const std::vector<double> corrected = lnPhiAlone(false);
    // The new correction must move ln phi of C1 noticeably; otherwise the exact comparison below
    // would prove nothing.
    EXPECT_GT(std::fabs(corrected[0] - pairs[0]), 1e-6);
    // Exact equality of whole vectors, component by component.
    EXPECT_EQ(lnPhiAlone(true), corrected);
}

// Sum_i x_i dln(phi_i)/dn_j = 0 and the symmetry dln(phi_i)/dn_j = dln(phi_j)/dn_i, with
// the mole-number derivatives built from the fraction derivatives of one mole of phase.
TEST_P(CubicDerivatives, GibbsDuhemAndSymmetryOfTheAmountDerivatives)
{
    const int n = phase->componentCount();
    // With f_i = x_i phi_i P (checked in CubicFugacity), dln phi_i/dx_j = (df_i/dn_j)/f_i, minus
    // 1/x_i on the diagonal for the ln x_i term.
    std::vector<std::vector<double>> by_fraction(n, std::vector<double>(n));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            by_fraction[i][j] = phase->fugacityDn()[i][j] / phase->fugacities()[i] - (i == j ? 1 / x[i] : 0);
    // For a function of x = n/N at N = 1, d/dn_j = d/dx_j - sum_k x_k d/dx_k. Here along_x is that
    // sum for row i.
    std::vector<std::vector<double>> by_moles(n, std::vector<double>(n));
    double size = 0;
    for (int i = 0; i < n; ++i) {
        double along_x = 0;
        for (int k = 0; k < n; ++k)
            along_x += x[k] * by_fraction[i][k];
        for (int j = 0; j < n; ++j) {
            by_moles[i][j] = by_fraction[i][j] - along_x;
            // The largest entry scales both tolerances below, so they follow the size of the
            // derivatives.
            size = std::max(size, std::abs(by_moles[i][j]));
        }
    }
    for (int j = 0; j < n; ++j) {
        double gibbs_duhem = 0;
        for (int i = 0; i < n; ++i)
            gibbs_duhem += x[i] * by_moles[i][j];
        // Gibbs-Duhem: each column weighted by x sums to zero.
        EXPECT_NEAR(gibbs_duhem, 0, 1e-10 * size) << "column " << j;
        // i < j checks each off-diagonal pair once.
        for (int i = 0; i < j; ++i)
            EXPECT_NEAR(by_moles[i][j], by_moles[j][i], 1e-10 * size) << i << ", " << j;
    }
}

// Four cases: each equation as a heavy liquid at 350 K and 100 bar, and as a methane-rich vapour
// at 300 K and 50 bar.
INSTANTIATE_TEST_SUITE_P(
    FiveComponents, CubicDerivatives,
    testing::Values(
        DerivativeCase{Eos::peng, phase_kind::liquid, {0.2, 0.05, 0.1, 0.25, 0.4}, 350, 100, true},
        DerivativeCase{Eos::peng, phase_kind::vapour, {0.8, 0.05, 0.08, 0.05, 0.02}, 300, 50, false},
        DerivativeCase{Eos::srk, phase_kind::liquid, {0.2, 0.05, 0.1, 0.25, 0.4}, 350, 100, true},
        DerivativeCase{Eos::srk, phase_kind::vapour, {0.8, 0.05, 0.08, 0.05, 0.02}, 300, 50, false}),
    [](const testing::TestParamInfo<DerivativeCase>& info) {
        // Gives names such as PengLiquid. The four pairs of eos and liquid_like give four distinct
        // names.
        return std::string(info.param.eos == Eos::peng ? "Peng" : "SRK")
               + (info.param.liquid_like ? "Liquid" : "Vapour");
    });

// ln(phi_i) is d(n gR/RT)/dn_i at constant T and P, with the residual Gibbs energy of the
// cubic written here in its textbook form and its root found here by Newton's method.
TEST(CubicFugacity, LnPhiIsTheMoleNumberDerivativeOfTheResidualGibbsEnergy)
{
    // The same four states as the parametrised suite, rebuilt here without the shifts, slope or
    // co-volume interaction.
    for (const Eos eos : {Eos::peng, Eos::srk}) {
        for (const phase_kind type : {phase_kind::vapour, phase_kind::liquid}) {
            const std::vector<double> x = type == phase_kind::liquid ? std::vector<double>{0.2, 0.05, 0.1, 0.25, 0.4}
                                                    : std::vector<double>{0.8, 0.05, 0.08, 0.05, 0.02};
            const double T = type == phase_kind::liquid ? 350 : 300;
            const double P = type == phase_kind::liquid ? 100e5 : 50e5;
            auto phase = make_phase(eos, type, five_components);
            phase->temperature(T);
            phase->setPressurePa(P);
            phase->composition(x);
            phase->describe();
            // The model's own delta constants and pair matrices are the only inputs to the
            // hand-written Gibbs energy. The check therefore tests how ln phi is built from them,
            // not the pair parameters.
            const double d1 = phase->eosDelta1(), d2 = phase->eosDelta2();
            const Matrix a_ij = phase->aIj(), b_ij = phase->bIj();
            const double RT = R * T;

            // Total residual Gibbs energy over RT for arbitrary mole numbers: mixing divides by
            // N^2, so a and b depend only on fractions.
            const auto total_residual_gibbs = [&](const std::vector<double>& moles) {
                double N = 0;
                for (double m : moles)
                    N += m;
                double a = 0, b = 0;
                for (int i = 0; i < 5; ++i)
                    for (int j = 0; j < 5; ++j) {
                        a += moles[i] * moles[j] * a_ij[i][j] / (N * N);
                        b += moles[i] * moles[j] * b_ij[i][j] / (N * N);
                    }
                // Fifty Newton steps on p(v) = P from the model's root stay on its branch. For
                // Peng-Robinson (d1 = √2 - 1, d2 = -1 - √2) the denominator is v^2 + 2bv - b^2;
                // for SRK (0, -1) it is v(v + b).
                double v = phase->eosVolume();  // start on the same branch
                for (int k = 0; k < 50; ++k) {
                    const double p = RT / (v - b) - a / ((v - d1 * b) * (v - d2 * b));
                    const double slope = -RT / ((v - b) * (v - b))
                                         + a * (2 * v - (d1 + d2) * b) / std::pow((v - d1 * b) * (v - d2 * b), 2);
                    v -= (p - P) / slope;
                }
                // Z, A and B come from the untranslated cubic volume, so the volume shift plays no
                // part in this check.
                const double Z = P * v / RT, A = a * P / (RT * RT), B = b * P / RT;
                const double g = Z - 1 - std::log(Z - B)
                                 + A / (B * (d1 - d2)) * std::log((Z - d1 * B) / (Z - d2 * B));
                // Multiplying by N makes the derivative with respect to n_i the partial molar
                // quantity, which is ln phi_i.
                return N * g;
            };
            for (int i = 0; i < 5; ++i) {
                const auto by_moles = [&](double m) {
                    std::vector<double> moles = x;
                    moles[i] = m;
                    return total_residual_gibbs(moles);
                };
                // Moves n_i by ±1e-6 with the others fixed, so N changes too. The tolerance is
                // absolute, 1e-7 in ln phi.
                EXPECT_NEAR(phase->lnPhi()[i], central(by_moles, x[i], 1e-6), 1e-7)
                    << (eos == Eos::peng ? "PR" : "SRK") << " type " << code_number(type) << " component " << i;
                // Ties fugacities() to ln phi: f_i = P x_i exp(ln phi_i).
                EXPECT_DOUBLE_EQ(phase->fugacities()[i], P * x[i] * std::exp(phase->lnPhi()[i]));
            }
        }
    }
}

// Pair parameters and mixture parameters against the textbook Peng-Robinson formulas
// with the generalised interaction coefficient 1 - (2 sqrt(Tci Tcj)/(Tci + Tcj))^Zc.
TEST(CubicParameters, ChangedComponentDataTakeEffectAtTheNextCalculation)
{
    // A phase that has calculated once and is then given one new datum answers as a phase
    // built with it from the start, whether it calculates again at the same temperature or
    // goes through another one first.
    const std::vector<double> x = {0.4, 0.1, 0.2, 0.2, 0.1};
    // Each entry changes one datum after the model has calculated: pure-component data, slope,
    // shifts, a co-volume pair, a diagonal k_ii, molar weight, or the interaction-coefficient
    // mode.
    const std::vector<std::pair<const char*, std::function<void(ClaCubic0&)>>> changes = {
        {"Tc", [](ClaCubic0& p) { p.setCriticalTemperature(2, 380); }},
        {"Pc", [](ClaCubic0& p) { p.setCriticalPressure(2, 41e5); }},
        {"Vc", [](ClaCubic0& p) { p.setCriticalVolume(1, 1.1e-4); }},
        {"omega", [](ClaCubic0& p) { p.setAcentricFactor(0, 0.02); }},
        {"given slope", [](ClaCubic0& p) { p.setGivenSlope(3, 0.7); }},
        {"shift", [](ClaCubic0& p) { p.setShiftConstant(4, 2e-6); }},
        {"shift slope", [](ClaCubic0& p) { p.setShiftSlope(4, 1e-8); }},
        {"kbij", [](ClaCubic0& p) { p.set_binary_interaction_kbij(1, 3, 0.03); }},
        {"kaii", [](ClaCubic0& p) { p.set_binary_interaction_kaij(4, 4, 0.01); }},
        // Above 160 g/mol nC5 leaves the generalised correlation.
        {"molar weight", [](ClaCubic0& p) { p.setMolarWeight(3, 170); }},
        {"no interaction coefficients", [](ClaCubic0& p) { p.setInteractionCoefficients(InteractionCoefficients::none); }},
    };
    for (const auto& [label, change] : changes) {
        for (bool via_another_temperature : {false, true}) {
            // Every change runs twice: once recalculated at 350 K directly, once after a detour
            // through 360 K.
            SCOPED_TRACE(std::string(label) + (via_another_temperature ? ", via 360 K" : ""));
            // This model calculates first, is then changed, and calculates again.
            auto used = make_mixture(Eos::peng, phase_kind::liquid, x, 350, 80);
            used->describe();
            change(*used);
            if (via_another_temperature) {
                used->temperature(360);
                used->describe();
                used->temperature(350);
            }
            used->describe();
            // Built with the change before its first calculation, so it holds nothing from the old
            // data.
            auto fresh = make_mixture(Eos::peng, phase_kind::liquid, x, 350, 80);
            change(*fresh);
            fresh->describe();
            for (short i = 0; i < 5; ++i) {
                // Exact equality of fugacities, interaction coefficients and amount derivatives
                // shows that nothing cached from before the change was reused.
                EXPECT_EQ(used->fugacities()[i], fresh->fugacities()[i]) << i;
                for (short j = 0; j < 5; ++j) {
                    EXPECT_EQ(used->kaij()[i][j], fresh->kaij()[i][j]) << i << ", " << j;
                    EXPECT_EQ(used->fugacityDn()[i][j], fresh->fugacityDn()[i][j]) << i << ", " << j;
                }
            }
        }
    }
}

// A liquid and a vapour model sharing their pair parameters, taken through temperatures in
// turn and given a new coefficient k_ii through one of them, answer as models of their own in
// the same states.
TEST(CubicParameters, ModelsSharingTheirPairsAnswerAsModelsOfTheirOwn)
{
    // Different liquid and vapour compositions, so the two models never share a mixing result,
    // only the pair parameters.
    const std::vector<double> xL = {0.2, 0.1, 0.2, 0.3, 0.2};
    const std::vector<double> xV = {0.7, 0.1, 0.1, 0.05, 0.05};
    for (Eos eos : {Eos::peng, Eos::srk}) {
        SCOPED_TRACE(eos == Eos::peng ? "PR" : "SRK");
        auto liquid = make_mixture(eos, phase_kind::liquid, xL, 350, 80);
        auto vapour = make_mixture(eos, phase_kind::vapour, xV, 350, 80);
        // From here on the vapour uses the liquid's pair parameters.
        vapour->shareParametersWith(*liquid);
        // Describes the shared model at T and compares it with a model built alone in the same
        // state. That model is given the shared set's k_44, so after the change at 601 it carries
        // the new coefficient too.
        const auto expectAsItsOwn = [&](ClaCubic0& shared, phase_kind type, const std::vector<double>& x, double T,
                                        const char* step) {
            shared.temperature(T);
            shared.describe();
            auto own = make_mixture(eos, type, x, T, 80);
            own->set_binary_interaction_kaij(4, 4, shared.kaij()[4][4]);
            own->describe();
            for (short i = 0; i < 5; ++i) {
                EXPECT_EQ(shared.fugacities()[i], own->fugacities()[i]) << step << ", " << i;
                for (short j = 0; j < 5; ++j)
                    EXPECT_EQ(shared.fugacityDn()[i][j], own->fugacityDn()[i][j]) << step << ", " << i << ", " << j;
            }
        };
        // Alternating models and temperatures: each must answer for its own state, not for
        // whichever model last worked out the shared pairs.
        expectAsItsOwn(*liquid, phase_kind::liquid, xL, 350, "liquid at 350 K");
        expectAsItsOwn(*vapour, phase_kind::vapour, xV, 350, "vapour at 350 K, the liquid's pairs");
        expectAsItsOwn(*vapour, phase_kind::vapour, xV, 370, "vapour at 370 K");
        expectAsItsOwn(*liquid, phase_kind::liquid, xL, 350, "liquid at 350 K after the vapour at 370 K");
        // Set through the liquid only.
        liquid->set_binary_interaction_kaij(4, 4, 0.01);
        // The vapour reads the same value, so there is a single set of coefficients.
        EXPECT_EQ(vapour->kaij()[4][4], 0.01) << "one set of coefficients";
        expectAsItsOwn(*vapour, phase_kind::vapour, xV, 350, "vapour with the new coefficient");
        expectAsItsOwn(*liquid, phase_kind::liquid, xL, 350, "liquid with the new coefficient");
    }
}

// The five components again and again, each round a little heavier: a mixture of many
// components, which mixes from the row sums it kept where it can.
std::vector<Component> many_components(int count)
{
    // Round r = k/5 (integer division) raises Tc by 1% and omega by 0.005 per round. For example,
    // k = 17 is C3 in round 3: Tc 380.92 K, omega 0.167.
    std::vector<Component> components;
    for (int k = 0; k < count; ++k) {
        Component c = five_components[k % 5];
        c.tc *= 1 + 0.01 * (k / 5);
        c.omega += 0.005 * (k / 5);
        components.push_back(c);
    }
    return components;
}

// A model sized again for other components (more of them, or as many others) answers at the
// same temperature, pressure and mole fractions as a model made for them, to the bit; so does
// the model that shared its pairs before, which keeps the components it had.
TEST(CubicParameters, AModelSizedAgainForOtherComponentsAnswersAsAFreshOne)
{
    // Five plus nC7: a resize to more components with the first five unchanged.
    std::vector<Component> six = five_components;
    six.push_back({"nC7", 540.2, 27.4, 0.350, 100.204, 428.0});
    std::vector<Component> forty_others = many_components(40);
    // Same count as forty, but one component's data differ (Tc of index 17 raised by 2%): a resize
    // to as many other components.
    forty_others[17].tc *= 1.02;
    struct Case {
        const char* label;
        std::vector<Component> before, after;
    };
    const std::vector<Case> cases = {
        {"five, then six", five_components, six},
        {"forty, then forty-one", many_components(40), many_components(41)},
        {"forty, then forty others", many_components(40), forty_others},
    };
    // Weights 1 to 7 repeating, normalised. For n = 5 this gives 1/15 to 5/15.
    const auto composition = [](std::size_t n) {
        std::vector<double> x(n);
        double total = 0;
        for (std::size_t i = 0; i < n; ++i)
            total += x[i] = 1.0 + double(i % 7);
        for (double& v : x)
            v /= total;
        return x;
    };
    // The composition follows the model's current size, so after a resize it matches the new
    // component count.
    const auto setState = [&](ClaCubic0& phase) {
        phase.temperature(350);
        phase.pressure(Pressure::fromBar(100));
        phase.composition(composition(phase.moleFraction().size()));
    };
    // Compares a reused model with one made for the given components at the same state, exactly.
    const auto expectAsFresh = [&](ClaCubic0& used, const std::vector<Component>& components, const char* which) {
        used.describe();
        auto fresh = make_phase(Eos::peng, phase_kind::liquid, components);
        setState(*fresh);
        fresh->describe();
        const auto n = short(components.size());
        // Stops the comparison if the size is wrong, before any out-of-range index is read.
        ASSERT_EQ(used.moleFraction().size(), components.size()) << which;
        EXPECT_EQ(used.aMix(), fresh->aMix()) << which;
        EXPECT_EQ(used.bMix(), fresh->bMix()) << which;
        EXPECT_EQ(used.aMixDt(), fresh->aMixDt()) << which;
        for (short i = 0; i < n; ++i) {
            EXPECT_EQ(used.fugacities()[i], fresh->fugacities()[i]) << which << ", " << i;
            for (short j = 0; j < n; ++j)
                EXPECT_EQ(used.fugacityDn()[i][j], fresh->fugacityDn()[i][j]) << which << ", " << i << ", " << j;
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto used = make_phase(Eos::peng, phase_kind::liquid, c.before);
        // The partner shares pairs with used before the resize. Both calculate once so that the
        // shared set is filled.
        auto partner = make_phase(Eos::peng, phase_kind::liquid, c.before);
        partner->shareParametersWith(*used);
        for (ClaCubic0* phase : {used.get(), partner.get()}) {
            setState(*phase);
            phase->describe();
        }
        // Only used is resized. The partner still has the before components.
        size_for(*used, c.after);
        setState(*used);
        expectAsFresh(*used, c.after, "sized again");
        // The partner must still answer as a fresh model of its own components after its sharing
        // model was resized.
        expectAsFresh(*partner, c.before, "the model it shared its pairs with");
    }
}

// A mixture of many components mixes a composition it has mixed before from the row sums it
// kept: after another temperature, a new coefficient, the pairs worked out by the model it
// shares them with, or its temperature derivatives left out and back, it answers as a model
// that never mixed before, to the bit.
TEST(CubicParameters, AManyComponentMixtureMixedAgainAnswersAsAFreshOne)
{
    const std::vector<Component> forty = many_components(40);
    // Weights 1 to 7 repeating over 160. For forty components they add up to 155/160, and fresh
    // and used models get the same fractions.
    std::vector<double> x(forty.size());
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = (1.0 + double(i % 7)) / 160;
    // Temperature is left unset, because expectAsFresh sets it for each step.
    const auto make = [&] {
        auto phase = make_phase(Eos::peng, phase_kind::liquid, forty);
        phase->setPressurePa(100e5);
        phase->composition(x);
        return phase;
    };
    // setUp applies to the fresh model the changes the used model has been given so far.
    const auto expectAsFresh = [&](ClaCubic0& used, double T, const std::function<void(ClaCubic0&)>& setUp,
                                   const char* step) {
        used.temperature(T);
        used.describe();
        auto fresh = make();
        setUp(*fresh);
        fresh->temperature(T);
        fresh->describe();
        EXPECT_EQ(used.aMix(), fresh->aMix()) << step;
        EXPECT_EQ(used.bMix(), fresh->bMix()) << step;
        EXPECT_EQ(used.aMixDt(), fresh->aMixDt()) << step;
        for (short i = 0; i < short(x.size()); ++i) {
            EXPECT_EQ(used.fugacities()[i], fresh->fugacities()[i]) << step << ", " << i;
            EXPECT_EQ(used.fugacityDt()[i], fresh->fugacityDt()[i]) << step << ", " << i;
        }
    };
    // Index pair 3–17, both inside the forty components.
    const auto none = [](ClaCubic0&) {};
    const auto coefficient = [](ClaCubic0& p) { p.set_binary_interaction_kaij(3, 17, 0.05); };
    auto used = make();
    // Four steps: first mixing, the same state again, another temperature, and back. The second
    // and fourth steps can reuse stored row sums.
    expectAsFresh(*used, 350, none, "first at 350 K");
    expectAsFresh(*used, 350, none, "again at 350 K");
    expectAsFresh(*used, 380, none, "at 380 K");
    expectAsFresh(*used, 350, none, "back at 350 K");
    // A describe without temperature derivatives, which must read NaN; expectAsFresh then switches
    // them on and describes again.
    used->setTemperatureDerivatives(false);
    used->describe();
    EXPECT_TRUE(std::isnan(used->aMixDt()));
    used->setTemperatureDerivatives(true);
    expectAsFresh(*used, 350, none, "with the temperature derivatives back");
    // The used model keeps the coefficient, so from here on the fresh ones get it too.
    coefficient(*used);
    expectAsFresh(*used, 350, coefficient, "with a new coefficient");

    // The pairs worked out at another temperature by the model that shares them.
    auto other = make();
    // The sharing model works out the pairs at 400 K. The used model must not take them as its own
    // at 350 K.
    other->shareParametersWith(*used);
    other->temperature(400);
    other->describe();
    expectAsFresh(*used, 350, coefficient, "after the sharing model at 400 K");
}

TEST(CubicParameters, PengRobinsonPairsFollowTheTextbookFormulas)
{
    // Plain Peng-Robinson with no slope, shifts or co-volume pair, so the textbook formulas apply
    // directly.
    const std::vector<double> x = {0.3, 0.1, 0.2, 0.15, 0.25};
    const double T = 320;
    auto phase = make_phase(Eos::peng, phase_kind::liquid, five_components);
    phase->temperature(T);
    phase->pressure(Pressure::fromBar(20));
    phase->composition(x);
    phase->describe();

    std::vector<double> a(5), b(5);
    for (int i = 0; i < 5; ++i) {
        const Component& c = five_components[i];
        // Peng-Robinson slope polynomial in omega.
        const double m = 0.37464 + 1.54226 * c.omega - 0.26992 * c.omega * c.omega;
        // s is the square root of alpha, 1 + m(1 - sqrt(T/Tc)), so a_i carries s squared.
        const double s = 1 + m * (1 - std::sqrt(T / c.tc));
        a[i] = 0.45724 * R * R * c.tc * c.tc / (c.pc * 1e5) * s * s;
        b[i] = 0.0778 * R * c.tc / (c.pc * 1e5);
    }
    // CO2 is the only inorganic component of the five, and its pairs get no correlation.
    const auto inorganic = [](const std::string& name) { return name == "CO2"; };
    double a_mix = 0, b_mix = 0;
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 5; ++j) {
            const Component &ci = five_components[i], &cj = five_components[j];
            double k = 0;
            if (i != j && !inorganic(ci.name) && !inorganic(cj.name)) {
                // The factor 0.1 converts bar times cm3/mol to J/mol, and /2 averages the two Zc
                // values. For C1: 45.99 × 98.6 × 0.1 / (R × 190.56) ≈ 0.2862.
                const double zc = (ci.pc * ci.vc / (R * ci.tc) + cj.pc * cj.vc / (R * cj.tc)) * 0.1 / 2;
                k = 1 - std::pow(2 * std::sqrt(ci.tc * cj.tc) / (ci.tc + cj.tc), zc);
            }
            // The diagonal, and every pair with CO2, must be zero.
            EXPECT_NEAR(phase->kaij()[i][j], k, 1e-14) << i << ", " << j;
            const double a_pair = (1 - k) * std::sqrt(a[i] * a[j]);
            EXPECT_NEAR(phase->aIj()[i][j], a_pair, 1e-12 * a_pair) << i << ", " << j;
            // With no co-volume pair set, b_ij is the arithmetic mean.
            EXPECT_NEAR(phase->bIj()[i][j], (b[i] + b[j]) / 2, 1e-18);
            a_mix += x[i] * x[j] * a_pair;
            b_mix += x[i] * x[j] * (b[i] + b[j]) / 2;
        }
    }
    // Shows the correlation produces a sizeable value for the widest pair, not only a value
    // matching the formula.
    EXPECT_GT(phase->kaij()[0][4], 0.01);  // methane - decane
    EXPECT_NEAR(phase->aMix(), a_mix, 1e-12 * a_mix);
    EXPECT_NEAR(phase->bMix(), b_mix, 1e-12 * b_mix);
    // The pseudo-critical volume is b_mix/(3 Ω_b) with Ω_b = 0.0778.
    EXPECT_DOUBLE_EQ(phase->pseudoCriticalVolume(), b_mix / (3 * 0.0778));
}

// Peng-Robinson and SRK rebuild their interaction coefficients from the generalised
// correlation before every calculation.
TEST(CubicParameters, GeneralisedInteractionsReplaceStoredValuesAndSkipHeavyOrInorganicPairs)
{
    // C1 and C2 are the only light organic pair. N2 and H2O are inorganic, and C20 at 275 g/mol is
    // heavy.
    std::vector<Component> components = {
        {"C1", 190.6, 45, 0.0115, 16.04, 99.2},
        {"C2", 305.4, 48, 0.0908, 30.07, 148},
        {"N2", 126.2, 33.94, 0.04, 28.01, 89},
        {"H2O", 647.1, 220.6, 0.344, 18.02, 56},
        {"C20", 768, 11.1, 0.907, 275, 1190},
    };
    // Zc in SI units. 496.0 is 190.6 + 305.4, the sum of the two critical temperatures.
    const double zc1 = 45e5 * 99.2e-6 / (R * 190.6), zc2 = 48e5 * 148e-6 / (R * 305.4);
    const double k = 1 - std::pow(2 * std::sqrt(190.6 * 305.4) / 496.0, (zc1 + zc2) / 2);
    for (Eos eos : {Eos::peng, Eos::srk}) {
        SCOPED_TRACE(eos == Eos::peng ? "Peng" : "SRK");
        auto phase = make_phase(eos, phase_kind::vapour, components);
        // The stored 0.5 values are set again before each temperature, so both calculations have
        // to replace them.
        for (double T : {300.0, 350.0}) {
            phase->set_binary_interaction_kaij(0, 1, 0.5);
            phase->set_binary_interaction_kaij(0, 2, 0.5);
            phase->temperature(T);
            phase->pressure(Pressure::fromBar(10));
            phase->composition(std::vector<double>{0.6, 0.2, 0.1, 0.05, 0.05});
            phase->describe();

            EXPECT_NEAR(phase->kaij()[0][1], k, 1e-15);
            EXPECT_NEAR(phase->kaij()[1][0], k, 1e-15);
            for (int i = 0; i < 5; ++i) {
                for (int j = 0; j < 5; ++j) {
                    // i + j == 1 with i != j picks out only the C1–C2 pair. Every other
                    // off-diagonal pair must be exactly zero.
                    if (i != j && i + j != 1) {
                        EXPECT_EQ(phase->kaij()[i][j], 0) << i << ", " << j;
                    }
                }
            }
        }
    }
}

TEST(CubicParameters, GivenSlopeReplacesThePolynomialAndAlphaIsOneAtTc)
{
    auto phase = make_phase(Eos::srk, phase_kind::vapour, five_components);
    phase->setGivenSlope(2, 0.9);
    // Nonsense acentric factor; the given slope wins, so it cannot show.
    phase->setAcentricFactor(2, 3);  // ignored while the slope is given
    // At T = Tc, alpha is 1 for any slope, so a_22 must equal its critical value.
    phase->temperature(five_components[2].tc);
    phase->pressure(Pressure::fromBar(1));
    phase->composition(std::vector<double>{0.2, 0.2, 0.2, 0.2, 0.2});
    phase->describe();
    EXPECT_EQ(phase->slopeInUse()[2], 0.9);
    const double w = five_components[1].omega;
    // Component 1 has no given slope and uses the SRK polynomial.
    EXPECT_DOUBLE_EQ(phase->slopeInUse()[1], 0.48 + 1.574 * w - 0.176 * w * w);
    EXPECT_DOUBLE_EQ(phase->aIj()[2][2], phase->aCritical()[2]);
}

TEST(CubicParameters, OneComponentMixingIsThePureComponent)
{
    auto phase = make_phase(Eos::peng, phase_kind::vapour, {five_components[0]});
    // A single component needs no composition() call; its fraction is 1.
    EXPECT_EQ(phase->moleFraction()[0], 1);
    phase->temperature(250);
    phase->pressure(Pressure::fromBar(10));
    phase->describe();
    EXPECT_DOUBLE_EQ(phase->aMix(), phase->aIj()[0][0]);
    EXPECT_DOUBLE_EQ(phase->bMix(), phase->bIj()[0][0]);
    // At one mole of one component, d(n^2 a)/dn is 2a, and likewise for b.
    EXPECT_DOUBLE_EQ(phase->aDn()[0], 2 * phase->aIj()[0][0]);
    EXPECT_DOUBLE_EQ(phase->bDn()[0], 2 * phase->bIj()[0][0]);
}

// Pure propane at 300 K and 9 bar, just below its vapour pressure, has three roots.
TEST(CubicRoots, ThreeRootStatePicksTheSmallestForLiquidAndTheLargestForVapour)
{
    // Propane alone, so the textbook cubic in Z applies without mixing.
    const Component propane = five_components[2];
    auto liquid = make_phase(Eos::peng, phase_kind::liquid, {propane});
    auto vapour = make_phase(Eos::peng, phase_kind::vapour, {propane});
    const double T = 300, P = 9e5;
    for (auto* phase : {liquid.get(), vapour.get()}) {
        phase->temperature(T);
        phase->pressure(Pressure::fromPascal(P));
        phase->describe();
    }
    // The roots of the textbook cubic Z^3 - (1 - B) Z^2 + (A - 3B^2 - 2B) Z - (AB - B^2 - B^3),
    // bracketed on a fine grid and refined by bisection.
    const double m = 0.37464 + 1.54226 * propane.omega - 0.26992 * propane.omega * propane.omega;
    const double s = 1 + m * (1 - std::sqrt(T / propane.tc));
    const double a = 0.45724 * R * R * propane.tc * propane.tc / (propane.pc * 1e5) * s * s;
    const double b = 0.0778 * R * propane.tc / (propane.pc * 1e5);
    // Dimensionless A and B of the Peng-Robinson cubic.
    const double A = a * P / (R * R * T * T), B = b * P / (R * T);
    const auto cubic = [&](double Z) {
        // Horner form of the cubic in the comment above.
        return ((Z - (1 - B)) * Z + (A - 3 * B * B - 2 * B)) * Z - (A * B - B * B - B * B * B);
    };
    std::vector<double> roots;
    const int steps = 20000;
    for (int k = 0; k < steps; ++k) {
        // 20000 cells of 6e-5 from Z = B to B + 1.2. A cell whose ends differ in sign holds a
        // root.
        double lo = B + 1.2 * k / steps, hi = B + 1.2 * (k + 1) / steps;
        if (cubic(lo) * cubic(hi) > 0)
            continue;
        // Two hundred halvings narrow the cell to the limit of double precision.
        for (int it = 0; it < 200; ++it) {
            const double mid = (lo + hi) / 2;
            (cubic(lo) * cubic(mid) <= 0 ? hi : lo) = mid;
        }
        roots.push_back((lo + hi) / 2);
    }
    // Exactly three roots confirms the state lies in the three-root region.
    ASSERT_EQ(roots.size(), 3u);
    EXPECT_NEAR(liquid->compressibilityFactor(), roots.front(), 1e-10);
    EXPECT_NEAR(vapour->compressibilityFactor(), roots.back(), 1e-10);
    // code_number gives 1 for vapour and 2 for liquid.
    EXPECT_EQ(code_number(liquid->phase_type), 2);
    EXPECT_EQ(code_number(vapour->phase_type), 1);
    EXPECT_DOUBLE_EQ(liquid->molarVolume(), roots.front() * R * T / P);
    // Below the vapour pressure the liquid is the less stable phase, so its fugacity is higher.
    EXPECT_GT(liquid->fugacities()[0], vapour->fugacities()[0]);  // below the vapour pressure
}

TEST(CubicRoots, OneRootServesBothPhaseTypesAndLeavesThemAsGiven)
{
    // Compressed liquid and gas below Tc, and a state above Tc: one root each, whichever
    // branch of the isotherm it lies on.
    const struct {
        // A compressed liquid (300 K, 60 bar), a gas (340 K, 1 bar) and a supercritical state (500
        // K).
        double T, P_bar;
    } states[] = {{300, 60}, {340, 1}, {500, 60}};
    for (const auto& c : states) {
        // Indexed by code_number - 1: vapour in 0, liquid in 1.
        double volumes[2] = {};
        for (const phase_kind type : {phase_kind::vapour, phase_kind::liquid}) {
            auto phase = make_phase(Eos::peng, type, {five_components[2]});
            phase->temperature(c.T);
            phase->pressure(Pressure::fromBar(c.P_bar));
            phase->describe();
            EXPECT_EQ(phase->phase_type, type) << c.T << " K " << c.P_bar << " bar";
            EXPECT_NEAR(phase->molarVolume(), phase->compressibilityFactor() * R * c.T / (c.P_bar * 1e5), 1e-18);
            volumes[code_number(type) - 1] = phase->molarVolume();
        }
        // With one root, both phase types must return exactly the same volume.
        EXPECT_EQ(volumes[0], volumes[1]) << c.T << " K " << c.P_bar << " bar";
    }
}

TEST(CubicState, PressureAtTheResolvedVolumeGivesBackThePressure)
{
    for (const Eos eos : {Eos::peng, Eos::srk}) {
        auto phase = make_mixture(eos, phase_kind::liquid, {0.2, 0.05, 0.1, 0.25, 0.4}, 350, 100);
        // Only the volume is computed, without describe().
        phase->calculate_molar_volume();
        // A non-zero shift, so the next check distinguishes the translated volume from the cubic
        // one.
        ASSERT_NE(phase->cMix(), 0);
        const double v = phase->molarVolume();
        EXPECT_DOUBLE_EQ(v, phase->eosVolume() - phase->cMix());
        // Zeroing the stored pressure makes the next check pass only if calculate_pressure really
        // recomputes it.
        phase->setPressurePa(0);
        phase->calculate_pressure();
        EXPECT_NEAR(phase->pressurePa(), 100e5, 1e-6 * 100e5);
        // Z refers to the untranslated cubic volume.
        EXPECT_NEAR(phase->compressibilityFactor(), phase->pressurePa() * phase->eosVolume() / (R * 350), 1e-15);
    }
}

TEST(CubicState, DescribeGivesGramsPerCubicCentimetreAndMolarVolumeKilogramsPerCubicMetre)
{
    auto phase = make_mixture(Eos::peng, phase_kind::liquid, {0.2, 0.05, 0.1, 0.25, 0.4}, 350, 100);
    phase->describe();
    // describe() leaves the density in g/cm3, and calculate_molar_volume leaves it in kg/m3, 1000
    // times larger.
    const double in_g_cm3 = phase->phaseDensity();
    phase->calculate_molar_volume();
    EXPECT_NEAR(phase->phaseDensity(), 1000 * in_g_cm3, 1e-9 * phase->phaseDensity());
    double mw = 0;
    for (int i = 0; i < 5; ++i)
        mw += phase->moleFraction()[i] * phase->molarWeight()[i];
    EXPECT_DOUBLE_EQ(phase->mixtureMolarWeight(), mw);
    // A plausible liquid range for this mixture, guarding against a wrong unit factor in both
    // paths.
    EXPECT_GT(in_g_cm3, 0.3);
    EXPECT_LT(in_g_cm3, 0.8);
}

TEST(CubicState, PureVapourAboveTcHasOneRoot)
{
    auto phase = make_phase(Eos::srk, phase_kind::vapour, {five_components[0]});
    phase->temperature(400);
    phase->pressure(Pressure::fromBar(20));
    phase->describe();
    EXPECT_GT(phase->compressibilityFactor(), 0.95);
    EXPECT_LT(phase->compressibilityFactor(), 1.0);
    // A single root above Tc is used regardless of the vapour label.
    EXPECT_DOUBLE_EQ(phase->molarVolume(), phase->compressibilityFactor() * R * 400 / 20e5);
}

// A state with no root above the co-volume (missing critical pressure, zero temperature)
// must not leave the volume of the previous state behind. Nor is a pressure that is not
// positive a state of a phase, although the cubic has roots there (fault mended: a
// negative pressure gave a negative volume and no failure).
TEST(CubicState, NoRootAboveTheCoVolumeIsReportedNotLeftStale)
{
    // Each case changes the first component's critical pressure, the temperature or the pressure.
    struct Case {
        const char* what;
        double pc_of_first;  // bar
        double T;
        double P;            // bar
    };
    const Case cases[] = {{"critical pressure missing", 0, 300, 100},
                          {"zero temperature", 45.99, 0, 100},
                          {"negative pressure", 45.99, 350, -50},
                          {"zero pressure", 45.99, 350, 0},
                          {"pressure not a number", 45.99, 350, std::nan("")}};
    for (const Case& c : cases) {
        // Every case starts from a sound state, so a value left over from it would be finite and
        // fail the NaN checks.
        auto phase = make_mixture(Eos::peng, phase_kind::liquid, {0.2, 0.05, 0.1, 0.25, 0.4}, 350, 100);
        phase->describe();
        ASSERT_FALSE(phase->volumeFailure());
        ASSERT_TRUE(std::isfinite(phase->molarVolume()));

        phase->setCriticalPressure(0, c.pc_of_first * 1e5);
        phase->temperature(c.T);
        phase->pressure(Pressure::fromBar(c.P));
        phase->describe();
        // Failure is reported by the flag, and every derived value becomes NaN.
        EXPECT_TRUE(phase->volumeFailure()) << c.what;
        EXPECT_TRUE(std::isnan(phase->molarVolume())) << c.what;
        EXPECT_TRUE(std::isnan(phase->compressibilityFactor())) << c.what;
        EXPECT_TRUE(std::isnan(phase->phaseDensity())) << c.what;
        for (int i = 0; i < 5; ++i) {
            EXPECT_TRUE(std::isnan(phase->fugacities()[i])) << c.what;
            EXPECT_TRUE(std::isnan(phase->fugacityDn()[i][i])) << c.what;
        }
        // The root solver itself reports failure when called directly.
        EXPECT_FALSE(phase->resolve_cubic_equation_in_Z());

        // A sound state afterwards clears the report.
        phase->setCriticalPressure(0, 45.99e5);
        phase->temperature(350);
        phase->pressure(Pressure::fromBar(100));
        phase->describe();
        EXPECT_FALSE(phase->volumeFailure());
        EXPECT_TRUE(std::isfinite(phase->fugacities()[0]));
    }
}

// At T = Tc and P = Pc a pure SRK component sits on its critical point, where the cubic
// has the triple root Z = 1/3; Omega_b = (2^(1/3) - 1)/3 = 0.08664035 makes it so.
TEST(CubicConstants, SrkCriticalPointIsATripleRootAtOneThird)
{
    // Ω_b is checked directly against (2^(1/3) - 1)/3.
    SRK srk(phase_kind::vapour);
    EXPECT_NEAR(srk.omegaB(), (std::cbrt(2.0) - 1) / 3, 1e-9);
    auto phase = make_phase(Eos::srk, phase_kind::vapour, {five_components[2]});
    for (const phase_kind type : {phase_kind::vapour, phase_kind::liquid}) {
        // One model is relabelled in turn, and both labels must land on the same root.
        phase->set_the_phase_as(type);
        phase->temperature(five_components[2].tc);
        phase->pressure(Pressure::fromBar(five_components[2].pc));
        phase->describe();
        // A triple root moves by roughly the cube root of any small error in the coefficients,
        // hence the loose 1e-4.
        EXPECT_NEAR(phase->compressibilityFactor(), 1.0 / 3.0, 1e-4) << "type " << code_number(type);
    }
}

TEST(CubicConstants, EquationConstantsAndCriticalTemperatureFunction)
{
    Peng peng(phase_kind::liquid);
    SRK srk(phase_kind::vapour);
    EXPECT_EQ(code_number(peng.phase_type), 2);
    EXPECT_EQ(code_number(srk.phase_type), 1);
    EXPECT_DOUBLE_EQ(peng.eosDelta2(), -(1 + std::sqrt(2.0)));
    // Peng-Robinson's delta values multiply to -1, so delta1 is √2 - 1.
    EXPECT_DOUBLE_EQ(peng.eosDelta1() * peng.eosDelta2(), -1);
    EXPECT_EQ(srk.eosDelta1(), 0);
    EXPECT_EQ(srk.eosDelta2(), -1);

    // equation(T) vanishes at Tc of a pure component.
    auto phase = make_phase(Eos::peng, phase_kind::vapour, {five_components[3]});
    phase->pressure(Pressure::fromBar(1));
    // equation(T, nullptr) at Tc of pure nC5 must be zero.
    EXPECT_NEAR(phase->equation(five_components[3].tc, nullptr), 0, 1e-10);
    EXPECT_GT(phase->equation(0.9 * five_components[3].tc, nullptr), 0);
    // equation also leaves its argument as the model's temperature.
    EXPECT_EQ(phase->temperatureK(), 0.9 * five_components[3].tc);
}

// A slope below 0 is kept as it is, and the phase model prints nothing (the calculations tell
// the reader).
TEST(CubicConstants, NegativePolynomialSlopeIsKeptSilently)
{
    // Omega 6 drives the Peng-Robinson polynomial below zero.
    std::vector<Component> odd = {{"X", 500, 30, 6.0, 100, 400}};
    // Captures stderr around building and sizing the model only.
    testing::internal::CaptureStderr();
    auto phase = make_phase(Eos::peng, phase_kind::vapour, odd);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // 0.37464 + 9.25356 - 9.71712 = -0.08892, kept as it is.
    const double slope = 0.37464 + 1.54226 * 6 - 0.26992 * 36;
    EXPECT_NEAR(phase->slopeInUse()[0], slope, 1e-12);
}

}  // namespace
}  // namespace quorvel
