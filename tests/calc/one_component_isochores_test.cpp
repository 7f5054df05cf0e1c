// The isochores of an inclusion of one component against the textbook Peng-Robinson fluid:
// homogenisation at the vapour pressure, two-phase points down the vapour-pressure curve in
// the shares of liquid and vapour that fill the inclusion's molar volume, one-phase points and
// the trapping pressure at that molar volume; its bubble and dew points are the vapour pressure.
#include "calc/CPhaseDiagram.h"
#include "calc/CalculationInterface.h"

#include "support/IsochoreCalls.h"
#include "support/TestFluids.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace quorvel {
namespace {

using test::ComponentData;

// Celsius-to-kelvin offset: the isochore records use Celsius and bar, while the reference equation
// uses kelvin and pascal. Temperatures therefore gain kKelvin, and reference pressures are divided
// by 1e5 before comparing (1 bar = 1e5 Pa).
constexpr double kKelvin = 273.15;
constexpr double kToleranceP = 0.01;   // bar
constexpr double kToleranceFv = 0.01;  // volume percent
// Above every case's Th (the highest is 50 °C), where the check at the end of the isochore test
// uses the one-phase equation at the inclusion's molar volume.
constexpr double kTrappingT = 100;     // degrees Celsius

// One instance: the component, its homogenisation temperature and the phase it homogenises into;
// that phase picks the Peng-Robinson root that gives the inclusion's molar volume.
struct Case {
    ComponentData component;
    double Th;  // degrees Celsius, below the critical temperature
    Homogenisation homog;
};

// GoogleTest prints a parameter through this in failure messages. It gives only the component
// name, so the two CO2 cases print alike, and caseName's suffix tells them apart in test names.
void PrintTo(const Case& c, std::ostream* os) { *os << c.component.name; }

// The name is the component's name followed by _liquid or _vapour; the six instances differ in
// component or suffix, so each gets its own name.
std::string caseName(const Case& c)
{
    return std::string(c.component.name) + (c.homog == Homogenisation::toLiquid ? "_liquid" : "_vapour");
}

class OneComponentIsochors : public ::testing::TestWithParam<Case> {};

TEST_P(OneComponentIsochors, FollowTheVapourPressureCurveAndTheEquationAtTheirVolume)
{
    const Case& c = GetParam();
    // The one component at 100 moles makes a pure fluid, whose single mole fraction is the 1 in
    // pure.
    const std::vector<ComponentData> fluid{test::withMole(c.component, 100)};
    const PhaseDiagramPtr diagram = test::componentEnvelope(fluid);
    ASSERT_TRUE(diagram);
    const textbook::PengRobinsonMixture reference = test::textbookMixture(fluid);
    const std::vector<double> pure{1};
    const bool toLiquid = c.homog == Homogenisation::toLiquid;
    // Homogenising to liquid means the inclusion holds saturated liquid at Th; homogenising to
    // vapour means saturated vapour. The matching root gives its molar volume.
    const textbook::Root root = toLiquid ? textbook::Root::liquid : textbook::Root::vapour;

    CalculationInterface ci(FluidType::componentList, EquationOfState::pengRobinson);
    const Outcome<Isochores> made =
        ci.calculateIsochors(diagram, nullptr, Temperature::fromCelsius(c.Th), std::nullopt, c.homog);
    ASSERT_TRUE(test::bothMade(made));
    IsochorPtr monophasic = made->monophasic, biphasic = made->biphasic;

    const double Th = c.Th + kKelvin;
    // The reference vapour pressure at Th, in pascal, is taken with the calculated homogenisation
    // pressure as second argument; it must agree with Ph within kToleranceP bar.
    const std::optional<double> Ph = reference.vapourPressure(Th, biphasic->Ph() * 1e5);
    ASSERT_TRUE(Ph);
    EXPECT_NEAR(biphasic->Ph(), *Ph / 1e5, kToleranceP);
    // The inclusion's molar volume is the chosen root at Th and the vapour pressure. Every later
    // check, two-phase and one-phase, uses this one volume.
    const std::optional<double> v = reference.molarVolume(Th, *Ph, pure, root);
    ASSERT_TRUE(v);

    const auto& twoPhase = biphasic->points();
    ASSERT_GE(twoPhase.size(), 5u);
    // The first point is the homogenisation point itself, already checked against Ph, so the loop
    // starts at the second.
    EXPECT_NEAR(twoPhase.front()->T(), c.Th, 1e-9);
    EXPECT_NEAR(twoPhase.front()->P(), *Ph / 1e5, kToleranceP);
    for (std::size_t i = 1; i < twoPhase.size(); ++i) {
        const auto& point = static_cast<const CBiphasicIsochorPoint&>(*twoPhase[i]);
        const double T = point.T() + kKelvin;
        // Two-phase points lie strictly below the homogenisation temperature, where the inclusion
        // holds both liquid and vapour.
        ASSERT_LT(T, Th);
        const std::optional<double> P = reference.vapourPressure(T, point.P() * 1e5);
        ASSERT_TRUE(P) << point.T() << " degrees Celsius";
        EXPECT_NEAR(point.P(), *P / 1e5, kToleranceP) << point.T() << " degrees Celsius";
        // The liquid and vapour that fill the inclusion's volume together.
        const std::optional<double> liquid = reference.molarVolume(T, *P, pure, textbook::Root::liquid);
        const std::optional<double> vapour = reference.molarVolume(T, *P, pure, textbook::Root::vapour);
        ASSERT_TRUE(liquid && vapour);
        // Lever rule on molar volume: v = x·vapour + (1 − x)·liquid, so x = (v − liquid)/(vapour −
        // liquid). With liquid 1, vapour 11 and v 2, x = 0.1.
        const double vapourMoles = (*v - *liquid) / (*vapour - *liquid);
        // Fv is the vapour's share of the inclusion's volume in percent: the moles of vapour times
        // their molar volume, over v. In the example above, 100 × 0.1 × 11 / 2 = 55.
        EXPECT_NEAR(point.Fv(), 100 * vapourMoles * *vapour / *v, kToleranceFv) << point.T() << " degrees Celsius";
    }

    const auto& onePhase = monophasic->points();
    ASSERT_GE(onePhase.size(), 5u);
    // The one-phase part reaches above Th. Along it the molar volume stays v, so each point's
    // pressure must equal the equation's pressure at its temperature and v.
    EXPECT_GT(onePhase.back()->T(), c.Th);
    for (const IsochorPointPtr& point : onePhase)
        EXPECT_NEAR(point->P(), reference.pressure(point->T() + kKelvin, *v, pure) / 1e5, kToleranceP)
            << point->T() << " degrees Celsius";
    EXPECT_NEAR(monophasic->calculateTrappingPressure(Temperature::fromCelsius(kTrappingT)).value().bar(),
                reference.pressure(kTrappingT + kKelvin, *v, pure) / 1e5, kToleranceP);
}

// Each Th lies below its component's critical temperature. CO2 and C1 are checked homogenising
// both ways, C2 only to liquid and C3 only to vapour.
INSTANTIATE_TEST_SUITE_P(Fluids, OneComponentIsochors,
                         ::testing::Values(Case{test::kCO2, 20, Homogenisation::toLiquid},
                                           Case{test::kCO2, 20, Homogenisation::toVapour},
                                           Case{test::kC1, -100, Homogenisation::toLiquid},
                                           Case{test::kC1, -100, Homogenisation::toVapour},
                                           Case{test::kC2, 10, Homogenisation::toLiquid},
                                           Case{test::kC3, 50, Homogenisation::toVapour}),
                         [](const auto& info) { return caseName(info.param); });

// Bubble and dew points of a fluid of one component are its vapour pressure; above its
// critical temperature there is none, and the reason says so.
TEST(OneComponentSaturation, IsTheVapourPressureUpToTheCriticalTemperature)
{
    const std::vector<ComponentData> fluid{test::withMole(test::kCO2, 100)};
    const textbook::PengRobinsonMixture reference = test::textbookMixture(fluid);
    CalculationInterface ci(FluidType::componentList, EquationOfState::pengRobinson);
    // The thermodynamic model is set from the fluid record before any saturation is asked for.
    ci.setThermodynamicModel(test::fluidRecord(code_number(FluidType::componentList), fluid));
    const std::optional<double> P = reference.vapourPressure(20 + kKelvin, 57e5);
    ASSERT_TRUE(P);
    // For one component the bubble and dew points coincide, so both kinds must give the same
    // vapour pressure at 20 °C.
    for (const SaturationKind kind : {SaturationKind::bubblePoint, SaturationKind::dewPoint}) {
        EXPECT_NEAR(ci.calculateSaturation(Temperature::fromCelsius(20), kind).value().bar(), *P / 1e5, kToleranceP);
        // 40 °C is above the critical temperature of CO2 (about 31 °C). There is then no
        // saturation pressure, and the outcome must be a refusal with code noSuchState.
        const Outcome<SaturationPressure> above = ci.saturationPressure(Temperature::fromCelsius(40), kind);
        ASSERT_FALSE(above);
        EXPECT_EQ(above.refusal().code, RefusalCode::noSuchState);
        EXPECT_TRUE(above.refusal().sentence.contains("critical temperature")) << above.refusal().sentence.toStdString();
    }
}

}  // namespace
}  // namespace quorvel
