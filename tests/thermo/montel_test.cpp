#include "thermo/Montel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace quorvel {
namespace {

constexpr double R = 8.31451198983133;

const char* const model_names[17] = {"N2", "CO2", "H2S", "C1", "C2", "C3", "iC4", "nC4", "iC5",
                                     "nC5", "C6", "C7", "C8", "C9", "C10", "Cn1", "Cn2"};

std::unique_ptr<Montel> make_montel(phase_kind type)
{
    auto phase = std::make_unique<Montel>(type);
    phase->number_of_components(17);
    for (short i = 0; i < 17; ++i)
        phase->add_component(i, model_names[i]);
    return phase;
}

// The constants of the Peng-Robinson equation P = RT / (V - b) - a / (V^2 + 2bV - b^2)
// (Peng and Robinson, Ind. Eng. Chem. Fundam. 15 (1976) 59-64), derived here from its form:
// at the critical point the cubic in Z,
//   Z^3 - (1 - B) Z^2 + (A - 3B^2 - 2B) Z - (AB - B^2 - B^3) = 0,
// has the triple root Zc, so 1 - B = 3 Zc, A - 3B^2 - 2B = 3 Zc^2 and AB - B^2 - B^3 = Zc^3,
// with A = omega_a and B = omega_b there.
struct CriticalConstants {
    double omega_a, omega_b, zc;
};

CriticalConstants derivedCriticalConstants()
{
    const auto constants = [](double B) {
        const double zc = (1 - B) / 3;
        return CriticalConstants{3 * zc * zc + 3 * B * B + 2 * B, B, zc};
    };
    const auto residual = [&](double B) {
        const CriticalConstants c = constants(B);
        return c.omega_a * B - B * B - B * B * B - c.zc * c.zc * c.zc;
    };
    double low = 0.01, high = 0.2;
    for (int k = 0; k < 100; ++k) {
        const double middle = (low + high) / 2;
        (residual(low) * residual(middle) <= 0 ? high : low) = middle;
    }
    return constants((low + high) / 2);
}

TEST(Montel, ItsConstantsAreThoseOfThePengRobinsonCriticalPoint)
{
    const CriticalConstants derived = derivedCriticalConstants();
    // The derivation gives the values Peng and Robinson print.
    ASSERT_NEAR(derived.omega_a, 0.45724, 5e-6);
    ASSERT_NEAR(derived.omega_b, 0.07780, 5e-6);
    ASSERT_NEAR(derived.zc, 0.307, 5e-4);

    auto phase = make_montel(phase_kind::liquid);
    EXPECT_NEAR(phase->omegaA(), derived.omega_a, 1e-5);
    EXPECT_NEAR(phase->omegaB(), derived.omega_b, 1e-5);
    // The attractive term's denominator (V - delta1 b)(V - delta2 b) is V^2 + 2bV - b^2.
    for (const auto& [V, b] : {std::pair{1.0, 0.1}, std::pair{2.5, 0.8}, std::pair{0.3, 0.29}})
        EXPECT_NEAR((V - phase->eosDelta1() * b) * (V - phase->eosDelta2() * b), V * V + 2 * b * V - b * b, 1e-14) << V;
    for (short i = 0; i < 17; ++i) {
        const double b = derived.omega_b * R * phase->criticalTemperature()[i] / phase->criticalPressure()[i];
        EXPECT_NEAR(phase->bPure()[i], b, 1e-4 * b) << model_names[i];
    }
}

TEST(Montel, ReadsItsBuiltInDataInSiUnits)
{
    auto phase = make_montel(phase_kind::liquid);
    EXPECT_EQ(code_number(phase->phase_type), 2);
    EXPECT_DOUBLE_EQ(phase->criticalPressure()[0], 33.94e5);
    EXPECT_DOUBLE_EQ(phase->criticalVolume()[3], 9.92e-5);
    EXPECT_EQ(phase->criticalTemperature()[14], 631);
    EXPECT_EQ(phase->acentricFactor()[4], 0.0908);
    EXPECT_EQ(phase->molarWeight()[8], 71.95);
    // Heavy cuts from their defaults.
    EXPECT_EQ(phase->criticalTemperature()[15], 713);
    EXPECT_EQ(phase->criticalPressure()[16], 1300000);
    EXPECT_EQ(phase->criticalVolume()[15], 0.00104);
    EXPECT_EQ(phase->molarWeight()[16], 440);
    EXPECT_EQ(phase->acentricFactor()[16], 0.8);
    for (short i = 0; i < 17; ++i)
        EXPECT_EQ(phase->shiftConstant()[i], 0);
}

// One component of the model alone, as a liquid and a vapour model; its vapour pressure is
// where the two roots' fugacity coefficients meet, found by bisection on ln P.
class PureMontel {
public:
    explicit PureMontel(short component) : component(component)
    {
        std::vector<double> x(17, 0.0);
        x[component] = 1;
        for (Montel* phase : {liquid.get(), vapour.get()})
            phase->composition(x);
    }

    double vapourPressure(double T)  // Pa
    {
        double low = std::log(1.0), high = std::log(liquid->criticalPressure()[component]);
        for (int k = 0; k < 200 && high - low > 1e-13; ++k) {
            const double middle = (low + high) / 2;
            (liquidLnPhiAbove(T, std::exp(middle)) > 0 ? low : high) = middle;
        }
        return std::exp((low + high) / 2);
    }

private:
    // Positive below the vapour pressure, where the vapour is the stable phase.
    double liquidLnPhiAbove(double T, double P)
    {
        for (Montel* phase : {liquid.get(), vapour.get()}) {
            phase->temperature(T);
            phase->setPressurePa(P);
            phase->describe();
        }
        return liquid->lnPhi()[component] - vapour->lnPhi()[component];
    }

    short component;
    std::unique_ptr<Montel> liquid = make_montel(phase_kind::liquid);
    std::unique_ptr<Montel> vapour = make_montel(phase_kind::vapour);
};

// The slope m(omega) of the attraction is fitted to vapour pressures: at Tr = 0.7 a component's
// vapour pressure is Pc 10^-(1 + omega) (the acentric factor's definition, Pitzer 1955), and
// propane's measured vapour pressure at 300 K is 9.974 bar (Lemmon, McLinden and Wagner,
// J. Chem. Eng. Data 54 (2009) 3141, as the NIST Chemistry WebBook tabulates it).
TEST(Montel, PureComponentVapourPressuresAreTheMeasuredOnes)
{
    constexpr short c1 = 3, propane = 5, nC4 = 7, c10 = 14;
    for (const short i : {c1, propane, nC4, c10}) {
        SCOPED_TRACE(model_names[i]);
        PureMontel pure(i);
        auto data = make_montel(phase_kind::liquid);
        const double Tc = data->criticalTemperature()[i], Pc = data->criticalPressure()[i];
        const double definition = Pc * std::pow(10.0, -1 - data->acentricFactor()[i]);
        EXPECT_NEAR(pure.vapourPressure(0.7 * Tc), definition, 0.015 * definition);
    }
    EXPECT_NEAR(PureMontel(propane).vapourPressure(300) / 1e5, 9.974, 0.02 * 9.974);
}

TEST(Montel, HeavyCutDataTakeEffectWhenTheCutIsReadAgain)
{
    Montel phase(phase_kind::vapour);
    Montel::HeavyCutData cn1 = phase.firstHeavyCut();
    cn1.tc = 700;
    phase.setFirstHeavyCut(cn1);  // before the components are read
    phase.number_of_components(17);
    for (short i = 0; i < 17; ++i)
        phase.add_component(i, model_names[i]);
    EXPECT_EQ(phase.criticalTemperature()[15], 700);

    cn1.tc = 720;
    phase.setFirstHeavyCut(cn1);
    Montel::HeavyCutData cn2 = phase.secondHeavyCut();
    cn2.mw = 500;
    phase.setSecondHeavyCut(cn2);
    EXPECT_EQ(phase.criticalTemperature()[15], 700);
    phase.read_component_data(15, "Cn1");
    phase.read_component_data(16, "Cn2");
    EXPECT_EQ(phase.criticalTemperature()[15], 720);
    EXPECT_EQ(phase.molarWeight()[16], 500);
}

TEST(Montel, ComponentWithAnotherNameGetsNoData)
{
    Montel phase(phase_kind::vapour);
    phase.number_of_components(2);
    phase.add_component(0, "C1");  // position 0 is N2
    phase.add_component(1, "CO2");
    EXPECT_EQ(phase.criticalTemperature()[0], 0);
    EXPECT_EQ(phase.molarWeight()[0], 0);
    EXPECT_EQ(phase.criticalTemperature()[1], 304.2);
}

// The built-in table is stored when the last component is read; every calculation then
// applies the generalised correlation, as for any classic cubic, so that the model fluid
// and its components written out as a table calculate alike. A coefficient stored by a
// caller does not survive the next calculation.
TEST(Montel, StoresItsTableThenCalculatesWithTheGeneralisedCorrelation)
{
    auto phase = make_montel(phase_kind::liquid);
    struct Pair {
        short i, j;
        double k;
    };
    const Pair table[] = {{0, 1, -0.02}, {0, 2, 0.18}, {0, 3, 0.04}, {1, 3, 0.1}, {2, 5, 0.08},
                          {3, 10, 0.03}, {3, 15, 0.05}, {3, 16, 0.07}, {4, 14, 0.02}, {5, 16, 0.03},
                          {6, 7, 0}, {3, 4, 0}, {15, 16, 0}};
    for (const Pair& p : table) {
        EXPECT_EQ(phase->kaij()[p.i][p.j], p.k) << p.i << ", " << p.j;
        EXPECT_EQ(phase->kaij()[p.j][p.i], p.k) << p.i << ", " << p.j;
    }

    // The correlation written out: gases and cuts above 160 g/mol get none.
    const auto generalised = [&](short i, short j) {
        const double mw_limit = 160;
        if (i <= 2 || j <= 2 || phase->molarWeight()[i] > mw_limit || phase->molarWeight()[j] > mw_limit)
            return 0.0;
        const double tc_i = phase->criticalTemperature()[i], tc_j = phase->criticalTemperature()[j];
        const double zc_i = phase->criticalPressure()[i] * phase->criticalVolume()[i] / (R * tc_i);
        const double zc_j = phase->criticalPressure()[j] * phase->criticalVolume()[j] / (R * tc_j);
        return 1 - std::pow(2 * std::sqrt(tc_i * tc_j) / (tc_i + tc_j), (zc_i + zc_j) / 2);
    };
    std::vector<double> x(17, 0.02);
    x[3] = 0.5;
    x[15] = 0.1;
    x[16] = 0.08;
    phase->set_binary_interaction_kaij(3, 4, 0.5);
    for (double T : {350.0, 450.0}) {
        SCOPED_TRACE(T);
        phase->temperature(T);
        phase->pressure(Pressure::fromBar(200));
        phase->composition(x);
        phase->describe();
        for (short i = 0; i < 17; ++i)
            for (short j = 0; j < i; ++j) {
                const double k = generalised(i, j);
                EXPECT_NEAR(phase->kaij()[i][j], k, 1e-15) << i << ", " << j;
                EXPECT_EQ(phase->kaij()[j][i], phase->kaij()[i][j]) << i << ", " << j;
                const double a = (1 - k) * std::sqrt(phase->aIj()[i][i] * phase->aIj()[j][j]);
                EXPECT_NEAR(phase->aIj()[i][j], a, 1e-13 * a) << i << ", " << j;
            }
        EXPECT_GT(phase->kaij()[4][3], 0) << "methane-ethane takes the correlation";
        EXPECT_FALSE(phase->volumeFailure());
        EXPECT_GT(phase->phaseDensity(), 0.4);
        EXPECT_LT(phase->phaseDensity(), 0.9);
    }

    // Asked to, it calculates with its own table, whatever a caller stored.
    phase->setCalculatesWithBuiltinTable(true);
    phase->set_binary_interaction_kaij(3, 4, 0.5);
    phase->describe();
    for (const Pair& p : table) {
        EXPECT_EQ(phase->kaij()[p.i][p.j], p.k) << p.i << ", " << p.j;
        const double a = (1 - p.k) * std::sqrt(phase->aIj()[p.i][p.i] * phase->aIj()[p.j][p.j]);
        EXPECT_NEAR(phase->aIj()[p.i][p.j], a, 1e-13 * a) << p.i << ", " << p.j;
    }
}

}  // namespace
}  // namespace quorvel
