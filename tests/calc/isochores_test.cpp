// The isochores of an inclusion on a traced envelope: two-phase points against a flash,
// one-phase points against the textbook Peng-Robinson pressure, the trapping pressure,
// the result codes, the limits and the twins.
#include "support/IsochoreCalls.h"
#include "support/engine_access.h"
#include "calc/CPhaseDiagram.h"
#include "calc/CalculationInterface.h"
#include "calc/IsochoreTracer.h"

#include "support/TestFluids.h"

#include <gtest/gtest.h>

#include <cmath>
#include <concepts>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace quorvel {
namespace {

using test::ComponentData;

// The isochores are asked for at a homogenisation temperature and an optional picked pressure,
// each with its unit: bare numbers, or the two swapped, do not compile; the tracer's points
// come back with their units too.
template <typename Th, typename Ph>
concept IsochoresFrom = requires(CalculationInterface& ci, const PhaseDiagramPtr& diagram, Th T, Ph P) {
    // Compiles only when the homogenisation temperature is a Temperature and the pressure is a
    // Pressure or an optional one. The diagram and homogenisation type are fixed, so only the unit
    // types are put to the test.
    ci.calculateIsochors(diagram, nullptr, T, P, Homogenisation::toLiquid);
};
static_assert(IsochoresFrom<Temperature, std::optional<Pressure>>);
static_assert(IsochoresFrom<Temperature, Pressure>);
// Bare doubles, a bare pressure and the two units swapped must each fail to compile.
static_assert(!IsochoresFrom<double, double>);
static_assert(!IsochoresFrom<Temperature, double>);
static_assert(!IsochoresFrom<Pressure, Temperature>);
// The tracer's current point reports its T and P as unit types, not as doubles.
static_assert(requires(const IsochoreTracer& tracer) {
    { tracer.T() } -> std::same_as<Temperature>;
    { tracer.P() } -> std::same_as<Pressure>;
});

// Methane, propane and hexane at 50, 30 and 20 moles; the same list feeds both the envelope and
// the textbook reference.
std::vector<ComponentData> ternary()
{
    using namespace test;
    return {withMole(kC1, 50), withMole(kC3, 30), withMole(kC6, 20)};
}

// A fresh Peng-Robinson interface for each call, with Th in degrees Celsius and no picked
// pressure, so the engine solves Ph itself. On success the isochores are added to the diagram.
Outcome<Isochores> isochoresOf(const PhaseDiagramPtr& diagram, double Th, Homogenisation homog,
                              const InclusionRecord* inclusion = nullptr)
{
    CalculationInterface ci(FluidType::componentList, EquationOfState::pengRobinson);
    return ci.calculateIsochors(diagram, inclusion, Temperature::fromCelsius(Th), std::nullopt, homog);
}

// The engine stops its solves at a scaled residual of 1e-8, which leaves a flashed molar
// volume a few parts in 1e8 off; the reference flash iterates on to this one, so that the
// check sees the isochore's own error.
constexpr double kReferenceResidual = 1e-12;

// The two-phase split at the point's T and P, solved with the pressure given: from the
// ideal mixture, else from the point's incipient phase.
bool flashAt(Oil& oil, const CBiphasicIsochorPoint& point, Homogenisation homog)
{
    // The inclusion's bulk phase is the feed, on the liquid side when homogenising to liquid and
    // on the vapour side otherwise; the point's otherz is the other phase.
    const bool toLiquid = homog == Homogenisation::toLiquid;
    // Tightened from the engine's 1e-8, so that the reference flash's own error stays below what
    // the volume check measures.
    oil.setSolveResidual(kReferenceResidual);
    // Points are in degrees Celsius and the engine takes kelvin.
    const double T = point.T() + 273.15;
    // The first attempt starts from ideal-mixture estimates; only when that fails is the flash
    // restarted from the isochore's own phases.
    if (oil.solveFromIdealMixture(
            FixedPair::temperatureAndPressure(Temperature::fromKelvin(T), Pressure::fromBar(point.P()))))
        return true;
    // Specifying the state first gives estimate vectors of the right length to overwrite.
    oil.specify(FixedPair::temperatureAndPressure(Temperature::fromKelvin(T), Pressure::fromBar(point.P())));
    std::vector<double> x = oil.estimatedLiquidComposition(), y = oil.estimatedVapourComposition();
    // The feed goes into the phase the inclusion homogenises to, and the point's incipient
    // composition into the other: x takes the feed for toLiquid, y takes it for toVapour.
    for (short i = 0; i < oil.componentCount(); ++i) {
        (toLiquid ? x : y)[i] = oil.feedComposition()[i];
        (toLiquid ? y : x)[i] = point.otherz()[i];
    }
    oil.setEstimatedLiquidComposition(std::move(x));
    oil.setEstimatedVapourComposition(std::move(y));
    // Selects the estimates just set as the starting point of calculateVLE.
    oil.set_initialization_flag(initialization::from_estimates);
    oil.calculateVLE();
    // Success is judged only by the engine's failure code after the solve.
    return oil.failureCode() == equilibrium_failure::none;
}

class IsochorsOfATernary : public ::testing::Test {
protected:
    // The ternary's envelope is traced once for the whole suite and shared by every test; each
    // test first asserts that it exists.
    static void SetUpTestSuite() { diagram = test::componentEnvelope(ternary()); }
    static inline PhaseDiagramPtr diagram;

    // The ternary's diagram with only the parts asked for.
    static PhaseDiagramPtr partOfTheDiagram(bool liquid, bool vapour, bool fluid = true)
    {
        // A new diagram holding only the requested pieces: without the fluid it has no
        // thermodynamic model, and without a branch it cannot homogenise on that side.
        const auto part = std::make_shared<CPhaseDiagram>();
        if (fluid)
            part->setThermoModel(diagram->thermoModel());
        if (liquid)
            part->setLiquidIsopleth(diagram->liquidIsopleth());
        if (vapour)
            part->setVapourIsopleth(diagram->vapourIsopleth());
        return part;
    }
};

TEST_F(IsochorsOfATernary, TwoPhasePointsKeepTheVolumeOfTheInclusion)
{
    ASSERT_TRUE(diagram);
    for (const Homogenisation homog : {Homogenisation::toLiquid, Homogenisation::toVapour}) {
        // Liquid Th is 40 and vapour Th is 100 degrees Celsius, one for each branch of the
        // ternary's envelope.
        const double Th = homog == Homogenisation::toLiquid ? 40 : 100;
        const Outcome<Isochores> isochors = isochoresOf(diagram, Th, homog);
        ASSERT_TRUE(test::bothMade(isochors)) << "homog " << code_number(homog);
        const CIsochor& biphasic = *isochors->biphasic;
        EXPECT_TRUE(biphasic.isBiphasic());
        ASSERT_GT(biphasic.points().size(), 3u);
        // A separate interface loaded with the same model serves as the reference flash, so its
        // state is independent of the interface that made the isochores.
        CalculationInterface ci(FluidType::componentList, EquationOfState::pengRobinson);
        ci.setThermodynamicModel(diagram->thermoModel());
        double maxFv = 0;
        for (const auto& point : biphasic.points()) {
            const auto& p = static_cast<const CBiphasicIsochorPoint&>(*point);
            maxFv = std::max(maxFv, p.Fv());
            // The first point is the homogenisation point, where Fv is 0 or 100.
            if (point == biphasic.points().front())
                continue;  // the saturation point itself: no two phases to flash into
            ASSERT_TRUE(flashAt(*engineOf(ci), p, homog)) << p.T();
            const Oil& flashed = *engineOf(ci);
            // The split's molar volume is each phase's moles times that phase's molar volume. It
            // must equal the inclusion's bulk volume to a relative 1e-8.
            const double v = flashed.liquidMoles() * flashed.liquidModel()->molarVolume()
                             + flashed.vapourMoles() * flashed.vapourModel()->molarVolume();
            EXPECT_NEAR(v, biphasic.bulkVolume(), 1e-8 * biphasic.bulkVolume()) << p.T();
            // The engine's volumetric vaporisation ratio is a fraction; the isochore stores Fv in
            // percent.
            EXPECT_NEAR(flashed.volumetricVaporizationRatio() * 100, p.Fv(), 1e-5) << p.T();
        }
        const auto& first = static_cast<const CBiphasicIsochorPoint&>(*biphasic.points().front());
        EXPECT_NEAR(first.Fv(), homog == Homogenisation::toLiquid ? 0 : 100, 1e-6);
        // maxFv is the largest Fv over all points, the homogenisation point included.
        EXPECT_DOUBLE_EQ(biphasic.maxFv(), maxFv);
        EXPECT_DOUBLE_EQ(biphasic.Th(), Th);
    }
}

TEST_F(IsochorsOfATernary, OnePhasePointsLieOnThePressureOfTheModel)
{
    ASSERT_TRUE(diagram);
    // Both come from the same ternary; the textbook mixture gives pressure in pascals from T in
    // kelvin and molar volume in m3/mol.
    const auto reference = test::textbookMixture(ternary());
    const auto z = test::moleFractions(ternary());
    for (const Homogenisation homog : {Homogenisation::toLiquid, Homogenisation::toVapour}) {
        const Outcome<Isochores> isochors = isochoresOf(diagram, homog == Homogenisation::toLiquid ? 40 : 100, homog);
        ASSERT_TRUE(test::bothMade(isochors));
        const CIsochor& monophasic = *isochors->monophasic;
        EXPECT_FALSE(monophasic.isBiphasic());
        ASSERT_GT(monophasic.points().size(), 1u);
        // Every one-phase point must sit at the textbook pressure of the bulk volume at its T, to
        // a relative 1e-6. Points are in degrees Celsius and bar, hence the 273.15 and the 1e5.
        for (const auto& point : monophasic.points())
            EXPECT_NEAR(reference.pressure(point->T() + 273.15, monophasic.bulkVolume(), z) / 1e5, point->P(),
                        1e-6 * point->P())
                << point->T();
        // The trapping pressure at a one-phase point is that point's pressure.
        const auto& middle = monophasic.points()[monophasic.points().size() / 2];
        // At the T of an existing point, the trapping pressure must match that point to a relative
        // 1e-9, tighter than the 1e-6 allowed against the textbook.
        EXPECT_NEAR(isochors->monophasic->calculateTrappingPressure(Temperature::fromCelsius(middle->T())).value().bar(),
                    middle->P(), 1e-9 * middle->P());
    }
}

TEST_F(IsochorsOfATernary, TwinsCarryTheSolvedHomogenisationPointAndNames)
{
    ASSERT_TRUE(diagram);
    // An inclusion record with only a name; that name follows the fluid's name after " : " in the
    // isochore's name.
    const InclusionRecord inclusion{{"name", "FI-7"}};
    // The count is taken first because the suite's shared diagram already holds isochores from
    // earlier tests.
    const auto before = diagram->biphasicIsochors().size();
    const Outcome<Isochores> madeNamed = isochoresOf(diagram, 40, Homogenisation::toLiquid, &inclusion);
    ASSERT_TRUE(test::bothMade(madeNamed));
    const Isochores& named = madeNamed.value();
    // One successful call adds one isochore to each of the diagram's lists, with the new ones at
    // the back.
    ASSERT_EQ(diagram->biphasicIsochors().size(), before + 1);
    ASSERT_FALSE(diagram->monophasicIsochors().empty());
    EXPECT_EQ(diagram->biphasicIsochors().back(), named.biphasic);
    EXPECT_EQ(diagram->monophasicIsochors().back(), named.monophasic);
    EXPECT_EQ(named.biphasic->name(), QStringLiteral("test fluid : FI-7"));
    // The twins name each other as sister and share Th, Ph, the bulk volume and both densities.
    EXPECT_EQ(named.monophasic->sister(), named.biphasic);
    EXPECT_EQ(named.biphasic->sister(), named.monophasic);
    EXPECT_EQ(named.monophasic->phaseDiagram(), diagram);
    EXPECT_GT(named.biphasic->Ph(), 0);
    EXPECT_DOUBLE_EQ(named.monophasic->Ph(), named.biphasic->Ph());
    EXPECT_DOUBLE_EQ(named.monophasic->Th(), named.biphasic->Th());
    EXPECT_DOUBLE_EQ(named.monophasic->bulkVolume(), named.biphasic->bulkVolume());
    EXPECT_DOUBLE_EQ(named.monophasic->bulkDensity0(), named.biphasic->bulkDensity0());
    EXPECT_DOUBLE_EQ(named.monophasic->bulkDensity1(), named.biphasic->bulkDensity1());
    // The homogenisation pressure is the bubble pressure of the branch at Th.
    EXPECT_NEAR(named.biphasic->Ph(), diagram->getPh(40, Homogenisation::toLiquid, 0, nullptr, nullptr), 0.5);
    ASSERT_FALSE(named.monophasic->points().empty());
    // The one-phase curve starts at the homogenisation pressure, to a relative 1e-6.
    EXPECT_NEAR(named.monophasic->points().front()->P(), named.biphasic->Ph(), 1e-6 * named.biphasic->Ph());

    const Outcome<Isochores> unnamed = isochoresOf(diagram, 100, Homogenisation::toVapour);
    ASSERT_TRUE(test::bothMade(unnamed));
    // Without an inclusion record, the name is built from Th and the homogenisation type.
    EXPECT_EQ(unnamed->biphasic->name(), QStringLiteral("test fluid : Th = 100°C (G)"));
}

// A refused Th is told in the words of the alert the user sees, with the refusal's code.
TEST_F(IsochorsOfATernary, RefusalsAreTheAlertsWords)
{
    ASSERT_TRUE(diagram);
    const PhaseDiagramPtr liquidOnly = partOfTheDiagram(true, false);
    const PhaseDiagramPtr vapourOnly = partOfTheDiagram(false, true);
    // The branches drawn, but a fluid record that loads nothing.
    const PhaseDiagramPtr noFluid = partOfTheDiagram(true, true, false);
    struct Case {
        PhaseDiagramPtr diagram;
        double Th;
        Homogenisation homog;
        RefusalCode code;
        const char* alert;
    };
    // Each case is a fresh call. A missing branch, or a null diagram, refuses with noBranch; drawn
    // branches without a fluid model refuse with notConverged; a Th of -200 or 1000 refuses as out
    // of range.
    for (const Case& c :
         {Case{liquidOnly, 40, Homogenisation::toVapour, RefusalCode::noBranch,
               "For the given composition, the inclusion cannot homogenize to vapour.\nChange the homogenisation type."},
          Case{vapourOnly, 40, Homogenisation::toLiquid, RefusalCode::noBranch,
               "For the given composition, the inclusion cannot homogenize to liquid. Change the homogenisation type."},
          Case{nullptr, 40, Homogenisation::toLiquid, RefusalCode::noBranch,
               "For the given composition, the inclusion cannot homogenize to liquid. Change the homogenisation type."},
          Case{noFluid, 40, Homogenisation::toLiquid, RefusalCode::notConverged,
               "Because of numeric limitations, the software cannot calculate isochors too close from a critical "
               "point.\nTry to calculate the critical isochor by increasing or decreasing the homogenisation "
               "temperature by 0.5°C."},
          Case{diagram, -200, Homogenisation::toLiquid, RefusalCode::belowRange,
               "The homogenisation temperature is too low."},
          Case{diagram, 1000, Homogenisation::toVapour, RefusalCode::aboveRange,
               "The homogenisation temperature is too high."}}) {
        CalculationInterface ci(FluidType::componentList, EquationOfState::pengRobinson);
        const Outcome<Isochores> made =
            ci.calculateIsochors(c.diagram, nullptr, Temperature::fromCelsius(c.Th), std::nullopt, c.homog);
        ASSERT_FALSE(made) << c.alert;
        EXPECT_EQ(made.refusal().code, c.code) << c.alert;
        // The sentence must match the alert text exactly, line breaks included.
        EXPECT_EQ(made.refusal().sentence, QString::fromUtf8(c.alert));
    }
}

TEST_F(IsochorsOfATernary, RefusalsAddNothingToTheDiagram)
{
    ASSERT_TRUE(diagram);
    const PhaseDiagramPtr liquidOnly = partOfTheDiagram(true, false);
    struct Case {
        PhaseDiagramPtr diagram;
        double Th;
        Homogenisation homog;
        RefusalCode code;
    };
    for (const Case& c : {Case{liquidOnly, 40, Homogenisation::toVapour, RefusalCode::noBranch},
                          Case{diagram, -200, Homogenisation::toLiquid, RefusalCode::belowRange},
                          Case{diagram, 1000, Homogenisation::toVapour, RefusalCode::aboveRange}}) {
        // The sum over both lists is taken before each refused call and must not change.
        const auto count = c.diagram->biphasicIsochors().size() + c.diagram->monophasicIsochors().size();
        const Outcome<Isochores> made = isochoresOf(c.diagram, c.Th, c.homog);
        ASSERT_FALSE(made);
        EXPECT_EQ(made.refusal().code, c.code) << test::refusalText(made);
        EXPECT_EQ(c.diagram->biphasicIsochors().size() + c.diagram->monophasicIsochors().size(), count);
    }
}

TEST_F(IsochorsOfATernary, EachIsochorEndsWithItsFirstPointBeyondALimit)
{
    ASSERT_TRUE(diagram);
    // The largest T and P over all points of both branches set the limits the tracer is checked
    // against.
    double maxT = -1e9, maxP = 0;
    for (const auto& branch : {diagram->liquidIsopleth(), diagram->vapourIsopleth()})
        for (const auto& point : branch->points()) {
            maxT = std::max(maxT, point->T());
            maxP = std::max(maxP, point->P());
        }
    // Tmax is 150 degrees above the hottest branch point; Pmax is 500 bar above the highest one,
    // but never more than 2000 bar.
    const double Tmax = maxT + 150, Pmax = std::min(maxP + 500, 2000.0);
    for (const Homogenisation homog : {Homogenisation::toLiquid, Homogenisation::toVapour}) {
        const Outcome<Isochores> isochors = isochoresOf(diagram, homog == Homogenisation::toLiquid ? 40 : 100, homog);
        ASSERT_TRUE(test::bothMade(isochors));
        const auto& points = isochors->monophasic->points();
        ASSERT_GE(points.size(), 2u);
        // A point counts as beyond when it is past Tmax (with 1e-9 slack), above Pmax, or below 0
        // degrees Celsius.
        const auto beyond = [&](const IsochorPointPtr& p) { return p->T() > Tmax + 1e-9 || p->P() > Pmax || p->T() < 0; };
        // All points but the last stay inside the limits and the last lies beyond one, so the
        // tracer keeps the first point past a limit and stops there.
        for (std::size_t i = 0; i + 1 < points.size(); ++i)
            EXPECT_FALSE(beyond(points[i])) << i;
        EXPECT_TRUE(beyond(points.back()));
        // Both inclusions split in two on cooling: the one-phase part rises in 20 K steps.
        EXPECT_NEAR(points[1]->T() - points[0]->T(), 20, 1e-9);
    }
}

// A break in the branch around Th: no bracketing pair, the start comes from the nearest
// point below, never from a division by zero.
TEST_F(IsochorsOfATernary, StartInABreakOfTheBranch)
{
    ASSERT_TRUE(diagram);
    // A copy of the liquid branch with a break inserted in the middle: the first half of the
    // points, a separator marked kBreak, then the rest.
    auto broken = std::make_shared<CPhaseDiagram>();
    broken->setThermoModel(diagram->thermoModel());
    auto liquid = std::make_shared<CIsopleth>();
    liquid->setN(diagram->liquidIsopleth()->N());
    liquid->setXref(diagram->liquidIsopleth()->xref());
    liquid->setHomog(Homogenisation::toLiquid);
    const auto& points = diagram->liquidIsopleth()->points();
    const std::size_t cut = points.size() / 2;
    liquid->points().assign(points.begin(), points.begin() + cut);
    auto separator = std::make_shared<CIsoplethPoint>();
    separator->setSkip(CIsoplethPoint::kBreak);
    liquid->points().push_back(separator);
    liquid->points().insert(liquid->points().end(), points.begin() + cut, points.end());
    broken->setLiquidIsopleth(liquid);
    // Th lies midway between the last point before the break and the first point after it, so the
    // only pair bracketing it straddles the break.
    const double Th = (points[cut - 1]->T() + points[cut]->T()) / 2;

    const Outcome<Isochores> isochors = isochoresOf(broken, Th, Homogenisation::toLiquid);
    // The call may still refuse as notConverged, but must not refuse with any other code.
    ASSERT_TRUE(test::bothMade(isochors) || isochors.refusal().code == RefusalCode::notConverged);
    if (isochors) {
        // When the isochores are made, Ph is finite and the two-phase curve starts at Th.
        EXPECT_TRUE(std::isfinite(isochors->biphasic->Ph()));
        ASSERT_FALSE(isochors->biphasic->points().empty());
        EXPECT_NEAR(isochors->biphasic->points().front()->T(), Th, 1e-6);
    }
}

// Limits read from damaged points are not-a-number: the point cap still ends the curves.
TEST_F(IsochorsOfATernary, NotANumberLimitsCannotRunForever)
{
    ASSERT_TRUE(diagram);
    // The liquid branch is the real one; the vapour branch is a single point whose T and P are not
    // a number.
    auto damaged = std::make_shared<CPhaseDiagram>();
    damaged->setThermoModel(diagram->thermoModel());
    damaged->setLiquidIsopleth(diagram->liquidIsopleth());
    auto vapour = std::make_shared<CIsopleth>();
    auto nan = std::make_shared<CIsoplethPoint>();
    nan->setT(std::numeric_limits<double>::quiet_NaN());
    nan->setP(std::numeric_limits<double>::quiet_NaN());
    vapour->points().push_back(nan);
    damaged->setVapourIsopleth(vapour);
    // A liquid Th of 40 still makes both curves from the liquid branch.
    const Outcome<Isochores> isochors = isochoresOf(damaged, 40, Homogenisation::toLiquid);
    ASSERT_TRUE(test::bothMade(isochors));
    // NaN compares false to every bound, so only the cap of 1000 points ends the tracing.
    EXPECT_LE(isochors->monophasic->points().size(), 1000u);
    EXPECT_LE(isochors->biphasic->points().size(), 1000u);
}

} // namespace
} // namespace quorvel
