// Petroleum fluid: flash, formation volume factors, stock-tank properties and the first
// envelope points, on the alpha-beta model fluid.
#include "thermo/Montel.h"
#include "thermo/Oil1.h"
#include "thermo/SolveSettings.h"
#include "thermo/StockTankCorrelations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>

namespace quorvel {
namespace {

// An alpha-beta fluid on its own pair of Montel phase models.
struct ModelFluid {
    Montel liquidModel{phase_kind::liquid};
    Montel vapourModel{phase_kind::vapour};
    Oil1 oil{liquidModel, vapourModel};

    ModelFluid(double alpha, double beta) { oil.setDistributionParameters(alpha, beta, 0, 0, 0); }

    // Plain two-phase flash of composition z at T (K) and P (bar).
    bool flash(const std::vector<double>& z, double T, double P)
    {
        for (short i = 0; i < oil.componentCount(); ++i)
            oil.composition(i, z[i]);
        return oil.solveFromIdealMixture(
                      FixedPair::temperatureAndPressure(Temperature::fromKelvin(T), Pressure::fromBar(P)))
            .ok();
    }
};

double weight(const std::vector<double>& x, const std::vector<double>& mw)
{
    return std::inner_product(x.begin(), x.end(), mw.begin(), 0.0);
}

TEST(OilStockTank, GasOilRatioAndApiOfALightOil)
{
    ModelFluid fluid(0.7, 0.1);
    const Oil::StockTank tank = fluid.oil.calculateGOR();
    ASSERT_EQ(fluid.oil.failureCode(), equilibrium_failure::none);
    ASSERT_EQ(tank.state, StockTankState::TwoPhases);
    ASSERT_TRUE(tank.separation.found());
    const TankPhases& phases = tank.separation.phases();

    // The same stock-tank separation by hand on a second fluid.
    ModelFluid hand(0.7, 0.1);
    ASSERT_TRUE(hand.flash(hand.oil.feedComposition(), 288.7, 1));
    const auto& L = hand.liquidModel;
    const auto& V = hand.vapourModel;
    const double nL = hand.oil.liquidMoles(), nV = hand.oil.vapourMoles();
    EXPECT_NEAR(nL + nV, 1.0, 1e-9);
    for (short i = 0; i < 17; ++i)
        EXPECT_NEAR(nL * L.moleFraction()[i] + nV * V.moleFraction()[i], hand.oil.feedComposition()[i], 1e-8);

    const double gasM3 = nV * V.molarVolume(), oilM3 = nL * L.molarVolume();
    EXPECT_NEAR(tank.gor[0], gasM3 / oilM3, 1e-6 * tank.gor[0]);
    const double oilDensity = weight(L.moleFraction(), L.molarWeight()) / (L.molarVolume() * 1e6);  // g/cm3
    EXPECT_NEAR(tank.api[0], 141.5 / oilDensity - 131.5, 1e-6);
    // Ideal gas at 288.7 K and 1 bar: 24.0 l/mol.
    EXPECT_NEAR(V.molarVolume(), 8.314 * 288.7 / 1e5, 0.01 * V.molarVolume());

    // Standing-Katz oil volume from the masses of the stock-tank oil.
    std::array<double, 7> m{};
    double x7 = 0, s7 = 0;
    for (short i = 0; i < 17; ++i) {
        const double mass = L.moleFraction()[i] * L.molarWeight()[i];
        const int slot[] = {-1, -1, -1, 0, 1, 2, 3, 3, 4, 4, 5, 6, 6, 6, 6, 6, 6};
        if (slot[i] >= 0)
            m[slot[i]] += mass;
        if (slot[i] == 6) {
            x7 += L.moleFraction()[i];
            s7 += L.moleFraction()[i] * hand.oil.specificGravity()[i];
        }
    }
    const double rhoSK =
        getDensityByStandingKatz(Temperature::fromKelvin(288.7), Pressure::fromBar(1), s7 / x7 * 62.42796, m);
    EXPECT_NEAR(tank.liquid_density_standing_katz.value, rhoSK, 1e-4);
    EXPECT_NEAR(tank.gor[1], gasM3 / (weight(L.moleFraction(), L.molarWeight()) / rhoSK * 1e-6 * nL),
                1e-3 * tank.gor[1]);
    EXPECT_NEAR(tank.api[1], 141.5 / rhoSK - 131.5, 0.01);

    // A light oil: a stock-tank oil near 107 g/mol, some hundred Stdm3/Stdm3 of gas.
    EXPECT_NEAR(phases.liquid_molar_weight, 107, 5);
    EXPECT_GT(tank.gor[0], 100);
    EXPECT_LT(tank.gor[0], 400);
    for (double api : tank.api) {
        EXPECT_GT(api, 40);
        EXPECT_LT(api, 100);
    }
    EXPECT_LE(tank.gor_standing_katz_range[0], tank.gor_standing_katz_range[1]);
    EXPECT_LE(tank.api_standing_katz_range[0], tank.api_standing_katz_range[1]);
    EXPECT_LE(tank.api_alani_kennedy_range[0], tank.api[2]);
    EXPECT_GE(tank.api_alani_kennedy_range[1], tank.api[2]);
    EXPECT_GT(phases.liquid_c7plus.fraction, tank.feed_c7plus.fraction);  // the tank keeps the heavy end
    EXPECT_NEAR(tank.bulk_molar_weight, weight(hand.oil.feedComposition(), L.molarWeight()), 1e-9);
    // The phases are the hand's separation; their gas volume fraction its volumes'.
    for (short i = 0; i < 17; ++i) {
        EXPECT_NEAR(phases.liquid_composition[i], L.moleFraction()[i], 1e-8);
        EXPECT_NEAR(phases.vapour_composition[i], V.moleFraction()[i], 1e-8);
    }
    EXPECT_NEAR(phases.volumetric_gas_fraction, gasM3 / (gasM3 + oilM3), 1e-9);
}

TEST(OilStockTank, SinglePhaseFeedHasNoGasOilRatio)
{
    ModelFluid fluid(0.95, 0.5);  // heavy oil without dissolved gas
    fluid.oil.setDistributionParameters(0.95, 0.5, 0, 0, 0);
    // Remove the light ends so that nothing boils at stock-tank conditions.
    std::vector<double> z = fluid.oil.feedComposition();
    std::fill(z.begin() + kC1, z.begin() + kC6 + 1, 0.0);
    const double sum = std::accumulate(z.begin(), z.end(), 0.0);
    for (short i = 0; i < 17; ++i)
        fluid.oil.composition(i, z[i] / sum);
    const Oil::StockTank tank = fluid.oil.calculateGOR();
    EXPECT_EQ(tank.state, StockTankState::Liquid);
    EXPECT_FALSE(tank.separation.found());
    EXPECT_NE(tank.separation.failure(), equilibrium_failure::none);
    for (double g : tank.gor)
        EXPECT_EQ(g, 0.0);
    EXPECT_GT(tank.liquid_density, 0.7);
    EXPECT_NEAR(tank.api[0], 141.5 / tank.liquid_density - 131.5, 1e-9);
}

// A tank of one kind after one of another holds nothing of it: a gas-like tank after an oil's
// has no correlation density, translation or phases.
TEST(OilStockTank, AGasLikeTankKeepsNothingOfTheTankBefore)
{
    ModelFluid fluid(0.7, 0.1);
    ASSERT_EQ(fluid.oil.calculateGOR().state, StockTankState::TwoPhases);
    for (short i = 0; i < 17; ++i)
        fluid.oil.composition(i, i == kC1 ? 0.9 : i == kN2 ? 0.1 : 0.0);
    const Oil::StockTank gas = fluid.oil.calculateGOR();
    ASSERT_EQ(gas.state, StockTankState::Gas);
    EXPECT_FALSE(gas.separation.found());
    for (double notThere : {gas.liquid_density_standing_katz.value, gas.liquid_density_alani_kennedy.value,
                            gas.api[1], gas.api[2], gas.translated_liquid_density, gas.api_montel})
        EXPECT_TRUE(std::isnan(notThere));
    // The gas's own volume at the tank: near the ideal gas's 24 l/mol.
    EXPECT_NEAR(gas.liquid_molar_volume, 8.314 * 288.75 / 1e5 * 1e6, 0.01 * gas.liquid_molar_volume);
}

// Bo and Bg are those of the last flash's phases, whatever the fluid worked out in between.
TEST(OilFlash, FormationVolumeFactorsAreThoseOfTheLastFlash)
{
    constexpr double T = 373.15, P = 50;
    ModelFluid plain(0.7, 0.1), between(0.7, 0.1);
    ASSERT_TRUE(plain.oil.flash(Temperature::fromKelvin(T), Pressure::fromBar(P)).twoPhases());
    const auto expected = plain.oil.formationVolumeFactors();
    ASSERT_TRUE(between.oil.flash(Temperature::fromKelvin(T), Pressure::fromBar(P)).twoPhases());
    (void)between.oil.calculateGOR();
    (void)between.oil.calculateBulkDensity(Temperature::fromKelvin(T), Pressure::fromBar(400), PhaseModel::liquid);
    const auto factors = between.oil.formationVolumeFactors();
    EXPECT_NEAR(factors.Bo, expected.Bo, 1e-9 * expected.Bo);
    EXPECT_NEAR(factors.Bg, expected.Bg, 1e-9 * expected.Bg);
}

TEST(OilFlash, FormationVolumeFactorsFollowTheSeparatedPhases)
{
    constexpr double T = 373.15, P = 50;
    ModelFluid fluid(0.7, 0.1);
    const std::vector<double> feed = fluid.oil.feedComposition();
    const Oil::FlashResult flashed = fluid.oil.flash(Temperature::fromKelvin(T), Pressure::fromBar(P));
    ASSERT_TRUE(flashed.twoPhases());
    const auto [Bo, Bg] = fluid.oil.formationVolumeFactors();
    EXPECT_EQ(fluid.oil.feedComposition(), feed);  // the reservoir feed is given back

    // Reservoir flash by hand.
    ModelFluid hand(0.7, 0.1);
    ASSERT_TRUE(hand.flash(feed, T, P));
    const std::vector<double> x = hand.liquidModel.moleFraction(), y = hand.vapourModel.moleFraction();
    const double nL = hand.oil.liquidMoles(), nV = hand.oil.vapourMoles();
    const double vV = hand.vapourModel.molarVolume();
    const double Ml = weight(x, hand.liquidModel.molarWeight());
    EXPECT_NEAR(flashed->molar_gas_fraction, nV, 1e-9);
    const double reservoirOil = Ml / hand.oil.calculateDensityStandingKatzMethod(x.data(), Temperature::fromKelvin(T),
                                                                            Pressure::fromBar(P)).value
                                * nL;  // cm3
    const double reservoirGas = vV * nV;  // m3

    // Each separated phase flashed alone at stock-tank conditions (one mole of it).
    ASSERT_TRUE(hand.flash(x, 288.7, 1));
    const double tankOil = weight(hand.liquidModel.moleFraction(), hand.liquidModel.molarWeight())
                           / hand.oil.calculateDensityStandingKatzMethod(hand.liquidModel.moleFraction().data(),
                                                                       Temperature::fromKelvin(288.7), Pressure::fromBar(1)).value
                           * hand.oil.liquidMoles() * nL;
    ASSERT_TRUE(hand.flash(y, 288.7, 1));
    const double tankGas = hand.oil.vapourMoles() * hand.vapourModel.molarVolume() * nV;

    EXPECT_NEAR(Bo, reservoirOil / tankOil, 1e-6);
    EXPECT_NEAR(Bg, reservoirGas / tankGas, 1e-9);
    // Reservoir oil swells with its dissolved gas; reservoir gas is compressed.
    EXPECT_GT(Bo, 1.0);
    EXPECT_LT(Bg, 0.1);
}

TEST(OilFlash, DeadOilHasNoStockTankSeparation)
{
    // A heavy oil flashed hot at 1 bar leaves a liquid with no gas at stock-tank
    // conditions: that separation fails, Bo is unavailable, the flash itself stands.
    ModelFluid fluid(0.95, 0.5);
    const Oil::FlashResult flashed = fluid.oil.flash(Temperature::fromKelvin(450), Pressure::fromBar(1));
    const auto [Bo, Bg] = fluid.oil.formationVolumeFactors();
    EXPECT_EQ(fluid.oil.failureCode(), equilibrium_failure::none);
    EXPECT_TRUE(std::isnan(Bo));
    EXPECT_GT(Bg, 1.0);  // low-pressure hot gas
    EXPECT_GT(flashed->molar_gas_fraction, 0.5);
}

TEST(OilFlash, RetriedFromTheLadderWhereTheDirectFlashFails)
{
    constexpr double T = 300, P = 150;
    ModelFluid direct(0.5, 0.1);
    if (direct.flash(direct.oil.feedComposition(), T, P))
        GTEST_SKIP() << "the flash from ideal-mixture start values converges here: no ladder needed";

    ModelFluid fluid(0.5, 0.1);
    const std::vector<double> z = fluid.oil.feedComposition();
    const Oil::FlashResult flashed = fluid.oil.flash(Temperature::fromKelvin(T), Pressure::fromBar(P));
    ASSERT_TRUE(flashed.twoPhases());
    const double nV = flashed->molar_gas_fraction;
    EXPECT_GT(nV, 0.0);
    EXPECT_LT(nV, 1.0);
    for (short i = 0; i < 17; ++i)
        EXPECT_NEAR((1 - nV) * flashed->liquid_composition[i] + nV * flashed->vapour_composition[i], z[i], 1e-9);
    // The gas is at the requested state: Z = P v / (R T).
    EXPECT_NEAR(flashed->gas_compressibility_factor,
                P * 1e5 * fluid.vapourModel.molarVolume() / (8.31451198983133 * T), 1e-9);

    // Started from the phases found, the plain flash at T and P stays on them.
    ModelFluid check(0.5, 0.1);
    Oil& again = check.oil;
    again.setEstimatedLiquidComposition(flashed->liquid_composition);
    again.setEstimatedVapourComposition(flashed->vapour_composition);
    again.setLiquidMoles(1 - nV);
    again.setVapourMoles(nV);
    again.specify(FixedPair::temperatureAndPressure(Temperature::fromKelvin(T), Pressure::fromBar(P)));
    again.set_initialization_flag(initialization::from_estimates);
    again.calculateVLE();
    ASSERT_EQ(again.failureCode(), equilibrium_failure::none);
    EXPECT_NEAR(again.vapourMoles(), nV, 1e-7);
}

TEST(OilFlash, SinglePhaseStateFailsAfterTheWholeLadder)
{
    ModelFluid fluid(0.7, 0.1);
    ASSERT_TRUE(fluid.oil.flash(Temperature::fromKelvin(373.15), Pressure::fromBar(50)).twoPhases());
    // Above the bubble point: the answer holds no split, and nothing of the flash before is left
    // for the formation volume factors.
    const Oil::FlashResult flashed = fluid.oil.flash(Temperature::fromKelvin(373.15), Pressure::fromBar(400));
    EXPECT_FALSE(flashed.twoPhases());
    const auto [Bo, Bg] = fluid.oil.formationVolumeFactors();
    EXPECT_TRUE(std::isnan(Bo));
    EXPECT_TRUE(std::isnan(Bg));
}

TEST(OilBubblePoint, BubblePressureAndFirstIsoplethPoint)
{
    ModelFluid fluid(0.7, 0.0);
    fluid.oil.calculateBubblePressure(Temperature::fromKelvin(373.15));
    ASSERT_EQ(fluid.oil.failureCode(), equilibrium_failure::none);
    const double Pb = fluid.oil.currentPressure();
    EXPECT_NEAR(fluid.oil.vapourMoles(), 0.0, 1e-9);
    // Just above the bubble pressure the feed is one phase, just below it flashes.
    EXPECT_FALSE(fluid.flash(fluid.oil.feedComposition(), 373.15, Pb * 1.05e-5));
    EXPECT_TRUE(fluid.flash(fluid.oil.feedComposition(), 373.15, Pb * 0.95e-5));

    const Oil::FirstBubblePoint first = fluid.oil.firstLiquidIsoplethPoint();
    ASSERT_TRUE(first.point.ok()) << code_number(first.point.failure());
    const double P = Pressure::fromPascal(first.point->state.pressure).bar();
    EXPECT_FALSE(first.lowTemperatureStart);  // found at a start temperature
    EXPECT_GT(P, 0.0);
    EXPECT_NEAR(fluid.oil.savedPressure(), P * 1e5, 1e-6 * P * 1e5);
}

TEST(OilBubblePoint, FirstLiquidIsoplethPointByItsPressureAt273K)
{
    // A bubble point at 0 degrees C of 20 bar or less is kept; a higher one moves to
    // -49 or -73 degrees C; a fluid without one there (a gas) is taken colder and raises
    // the liquid-liquid-gas flag.
    for (double alpha : {0.3, 0.7, 0.95}) {
        SCOPED_TRACE(alpha);
        ModelFluid probe(alpha, 0.1);
        (void)probe.oil.solveFromIdealMixture(FixedPair::temperatureAndVapourFraction(Temperature::fromKelvin(273.15), 0));

        ModelFluid fluid(alpha, 0.1);
        const Oil::FirstBubblePoint first = fluid.oil.firstLiquidIsoplethPoint();
        ASSERT_TRUE(first.point.ok()) << code_number(first.point.failure());
        const double T = Temperature::fromKelvin(first.point->state.temperature).celsius();
        const double P = Pressure::fromPascal(first.point->state.pressure).bar();
        EXPECT_NEAR(fluid.oil.vapourMoles(), 0.0, 1e-9);
        if (probe.oil.failureCode() != equilibrium_failure::none) {
            EXPECT_TRUE(first.lowTemperatureStart);
            EXPECT_LT(T, 0.0);
        } else if (probe.oil.currentPressure() <= 2e6) {
            EXPECT_FALSE(first.lowTemperatureStart);
            EXPECT_NEAR(T, 0.0, 1e-9);
            EXPECT_NEAR(P, probe.oil.currentPressure() * 1e-5, 1e-6 * P);
        } else {
            EXPECT_FALSE(first.lowTemperatureStart);
            EXPECT_TRUE(std::fabs(T + 49) < 1e-9 || std::fabs(T + 73) < 1e-9) << T;
        }
    }
}

TEST(OilBubblePoint, OtherGasIsoplethPointByFlashesAtFixedPressure)
{
    ModelFluid fluid(0.7, 0.1);
    Oil& oil = fluid.oil;
    oil.calculateBubblePressure(Temperature::fromKelvin(373.15));
    ASSERT_EQ(oil.failureCode(), equilibrium_failure::none);
    const double P = 0.5 * oil.currentPressure() * 1e-5;  // bar
    const std::vector<double> y = fluid.vapourModel.moleFraction();

    const double bubbleTemperature = oil.currentTemperature();
    const Oil::FurtherDewPoint skipped = oil.otherGasIsoplethPoint(Oil::DewSearch::skipped, Temperature::fromCelsius(100),
                                                                   Pressure::fromBar(P), y.data());
    EXPECT_EQ(skipped.search, Oil::DewSearch::skipped);
    EXPECT_EQ(oil.currentTemperature(), bubbleTemperature);  // nothing was searched

    const Oil::FurtherDewPoint found = oil.otherGasIsoplethPoint(Oil::DewSearch::notFound, Temperature::fromCelsius(100),
                                                                 Pressure::fromBar(P), y.data());
    ASSERT_EQ(oil.failureCode(), equilibrium_failure::none);
    EXPECT_EQ(found.search, Oil::DewSearch::found);
    EXPECT_NEAR(found.P.bar(), P, 1e-9 * P);
    EXPECT_GT(found.T.celsius(), 100.0);  // the dew point lies hotter at this pressure
    EXPECT_NEAR(oil.vapourMoles(), 1.0, 1e-9);
    EXPECT_NEAR(oil.savedTemperature(), found.T.celsius() + 273.15, 1e-9);
}

TEST(OilBubblePoint, FirstGasIsoplethPoint)
{
    ModelFluid fluid(0.7, 0.0);
    const SolveResult first = fluid.oil.firstGasIsoplethPoint();
    ASSERT_TRUE(first.ok()) << code_number(first.failure());
    const double T = Temperature::fromKelvin(first->state.temperature).celsius();
    EXPECT_NEAR(fluid.oil.vapourMoles(), 1.0, 1e-9);
    EXPECT_TRUE(T == 100.0 || T == 0.0 || T == 50.0 || T == -50.0 || T == -100.0);
}

TEST(OilLiquidLiquidGas, CheckLLGAtThreePercentOfMethane)
{
    ModelFluid fluid(0.7, 0.0);
    fluid.liquidModel.composition_of_component(3, 0.25);
    fluid.vapourModel.composition_of_component(3, 0.28);
    EXPECT_EQ(fluid.oil.checkLLG(), Oil::FailedStep::liquidLiquidGas);
    fluid.vapourModel.composition_of_component(3, 0.2799);
    EXPECT_EQ(fluid.oil.checkLLG(), Oil::FailedStep::plainFailure);
}

// A solve gives back the state it reached: the quantities it fixed, the material balance of
// the feed, and the equation of state's pressure of each phase at its composition,
// temperature and molar volume.
TEST(OilSolve, ReturnsTheStateItReached)
{
    // Each state at 350 K, given in either unit of temperature and pressure.
    struct Case {
        const char* name;
        FixedPair state;
    };
    const Case cases[] = {
        {"bubble point at 350 K",
         FixedPair::temperatureAndVapourFraction(Temperature::fromKelvin(350), kBubblePointVapourFraction)},
        {"dew point at 76.85 degrees C",
         FixedPair::temperatureAndVapourFraction(Temperature::fromCelsius(76.85), kDewPointVapourFraction)},
        {"flash at 350 K and 50 bar",
         FixedPair::temperatureAndPressure(Temperature::fromKelvin(350), Pressure::fromBar(50))},
        {"flash at 76.85 degrees C and 5 MPa",
         FixedPair::temperatureAndPressure(Temperature::fromCelsius(76.85), Pressure::fromPascal(5e6))},
    };
    for (const Case& c : cases) {
        ModelFluid fluid(0.7, 0.1);
        const std::vector<double> z = fluid.oil.feedComposition();
        const SolveResult result = fluid.oil.solve(c.state, Oil::Start::from_ideal_mixture);
        ASSERT_TRUE(result.ok()) << c.name;
        const EquilibriumState& s = result->state;
        EXPECT_NEAR(s.temperature, 350, 1e-9) << c.name;
        if (c.state.problem() == problem_type::fixed_T_and_P)
            EXPECT_NEAR(s.pressure, 50e5, 1e-6) << c.name;
        else
            EXPECT_NEAR(s.vapour_moles, c.state.vapourFraction(), 1e-9) << c.name;
        for (std::size_t i = 0; i < z.size(); ++i)
            EXPECT_NEAR(s.liquid_moles * s.liquid_composition[i] + s.vapour_moles * s.vapour_composition[i], z[i], 1e-9)
                << c.name << ", component " << i;
        for (Montel* model : {&fluid.liquidModel, &fluid.vapourModel}) {
            const double v = model->molarVolume();
            model->composition(model == &fluid.liquidModel ? s.liquid_composition : s.vapour_composition);
            model->temperature(s.temperature);
            model->volume(v);
            model->calculate_pressure();
            EXPECT_NEAR(model->pressurePa(), s.pressure, 1e-6 * s.pressure) << c.name;
        }
    }
}

TEST(OilBulkDensity, FeedAsOneLiquidPhase)
{
    ModelFluid fluid(0.7, 0.1);
    Oil& oil = fluid.oil;
    const Oil::BulkProperties bulk =
        oil.calculateBulkDensity(Temperature::fromKelvin(373.15), Pressure::fromBar(400), PhaseModel::liquid);
    const double M = weight(oil.feedComposition(), fluid.liquidModel.molarWeight());
    EXPECT_NEAR(bulk.molar_weight, M, 1e-12);
    // The liquid model's own volume of the feed at the same state.
    fluid.liquidModel.composition(oil.feedComposition());
    fluid.liquidModel.calculate_molar_volume();
    EXPECT_NEAR(bulk.density, M / (fluid.liquidModel.molarVolume() * 1e6), 1e-12);
    EXPECT_GT(bulk.density, 0.4);
    EXPECT_LT(bulk.density, 0.8);
    EXPECT_LE(bulk.density_standing_katz_range[0], bulk.density_standing_katz);
    EXPECT_GE(bulk.density_standing_katz_range[1], bulk.density_standing_katz);
    EXPECT_LE(bulk.density_alani_kennedy_range[0], bulk.density_alani_kennedy);
    EXPECT_GE(bulk.density_alani_kennedy_range[1], bulk.density_alani_kennedy);
    EXPECT_GT(bulk.c7plus_molar_weight, 98.4);
}

TEST(OilBulkDensity, LeavesThePhaseTypesAsTheNextSolveNeedsThem)
{
    // The vapour model's volume of a liquid-like feed has one root on the liquid branch;
    // the vapour model stays a vapour model, so a bubble point afterwards is the one a
    // fresh fluid finds.
    for (double alpha : {0.5, 0.7, 0.9}) {
        for (double beta : {0.0, 0.1, 0.2}) {
            for (double T : {300.0, 350.0, 400.0}) {
                SCOPED_TRACE(testing::Message() << "alpha " << alpha << ", beta " << beta << ", " << T << " K");
                ModelFluid fresh(alpha, beta);
                ASSERT_TRUE(fresh.oil.solveFromIdealMixture(
                    FixedPair::temperatureAndVapourFraction(Temperature::fromKelvin(373.15), 0)));

                ModelFluid used(alpha, beta);
                (void)used.oil.calculateBulkDensity(Temperature::fromKelvin(T), Pressure::fromBar(200), PhaseModel::vapour);
                EXPECT_EQ(used.vapourModel.phase_type, phase_kind::vapour);
                EXPECT_EQ(used.liquidModel.phase_type, phase_kind::liquid);
                const bool solved = used.oil.solveFromIdealMixture(
                    FixedPair::temperatureAndVapourFraction(Temperature::fromKelvin(373.15), 0)).ok();
                EXPECT_TRUE(solved);
                if (!solved)
                    continue;
                const double Pb = fresh.oil.currentPressure();
                EXPECT_NEAR(used.oil.currentPressure(), Pb, 1e-9 * Pb);
                for (short i = 0; i < used.oil.componentCount(); ++i)
                    EXPECT_NEAR(used.oil.vapourComposition()[i], fresh.oil.vapourComposition()[i], 1e-9);
            }
        }
    }
}

TEST(OilComposition, C7plusOfFeedAndOfACopy)
{
    ModelFluid fluid(0.7, 0.1);
    Oil& oil = fluid.oil;
    const C7plusPart feed = oil.characterizeC7plus(oil.feedComposition().data());
    double f = 0, mass = 0;
    for (int i = kC7; i <= kCn2; ++i) {
        f += oil.feedComposition()[i];
        mass += oil.feedComposition()[i] * fluid.liquidModel.molarWeight()[i];
    }
    EXPECT_NEAR(feed.fraction, f, 1e-15);
    EXPECT_NEAR(feed.molar_weight, mass / f, 1e-12);
    const std::vector<double> copy = oil.feedComposition();
    const C7plusPart ofCopy = oil.characterizeC7plus(copy.data());
    EXPECT_NEAR(ofCopy.fraction, f, 1e-15);
    EXPECT_NEAR(ofCopy.molar_weight, feed.molar_weight, 1e-12);
    EXPECT_GT(feed.specific_gravity, 0.7);
}

TEST(OilComposition, MontelTranslationUsesTheSpeciesOfTheModelFluid)
{
    ModelFluid fluid(0.7, 0.1);
    std::vector<double> co2(17, 0.0);
    co2[kCO2] = 1;
    // Pure CO2: -0.0817 times its co-volume 0.0778 R Tc / Pc.
    const double b = 0.0778 * 8.31451198983133 * 304.21 / 7382500 * 1e6;
    EXPECT_NEAR(fluid.oil.calculateMontelTranslationVolume(co2.data()), -0.0817 * b, 1e-9);
}

// The engine's solve settings changed for a scope: a change that leaves a setting empty keeps
// the earlier one, a suspension gives the engine its own for a while and every change back
// after, and the scope's end gives the engine its own.
TEST(ScopedSolveSettings, SuspensionGivesTheEngineItsOwnAndEveryChangeBackAfter)
{
    ModelFluid fluid(0.5, 0.2);
    Oil& oil = fluid.oil;
    const double ownDistance = oil.trivialDistance(), ownResidual = oil.solveResidual();
    {
        ScopedSolveSettings scope(oil);
        EXPECT_EQ(oil.trivialDistance(), ownDistance);
        EXPECT_EQ(oil.solveResidual(), ownResidual);
        scope.apply({.trivialDistance = 1e-4, .residual = 1e-10});
        scope.apply({.trivialDistance = 1e-6, .residual = std::nullopt});
        EXPECT_EQ(oil.trivialDistance(), 1e-6);
        EXPECT_EQ(oil.solveResidual(), 1e-10);
        {
            const ScopedSolveSettings::Suspension own = scope.suspend();
            EXPECT_EQ(oil.trivialDistance(), ownDistance);
            EXPECT_EQ(oil.solveResidual(), ownResidual);
        }
        EXPECT_EQ(oil.trivialDistance(), 1e-6);
        EXPECT_EQ(oil.solveResidual(), 1e-10);
    }
    EXPECT_EQ(oil.trivialDistance(), ownDistance);
    EXPECT_EQ(oil.solveResidual(), ownResidual);
}

} // namespace
} // namespace quorvel
