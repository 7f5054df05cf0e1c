// Isochore and trapping-line records: pressure along an isochore, trapping lines, copies,
// sisters and the trapping pressure computed through the engine.
#include "support/FakeDrawings.h"
#include "support/PhaseDiagramFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quorvel;
using namespace quorvel::test;

namespace {

TEST(IsochorPressure, InterpolatesOnRisingIntervalsOnly)
{
    // Pairs are (T, P): the slopes are 2 then 1 bar per degree, and the last pair goes back in T,
    // so the rising run ends at 150. Worked: at 75, 100 + 2 * 25 = 150; at 140, 200 + 1 * 40 =
    // 240.
    const IsochorPtr isochor = makeIsochore({{50, 100}, {100, 200}, {150, 250}, {120, 300}});
    const struct {
        const char* what;
        double T;
        double P, dPdT;  // 0, 0: nothing found
    } cases[] = {
        {"at the first point", 50, 100, 2},
        {"inside the first interval", 75, 150, 2},
        {"at an inner point: the interval starting there", 100, 200, 1},
        {"inside the second interval", 140, 240, 1},
        {"at the last point of the rising run", 150, 0, 0},
        {"beyond the rising run", 155, 0, 0},  // (150, 250) -> (120, 300) falls
        {"below the isochore", 20, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        double dPdT = -99;  // a miss must not leave it as it was
        // Each case is read twice, once with an output slope and once with nullptr, and both reads
        // must give the same pressure. An interval holds its start but not its end, which is why
        // 100 takes the slope 1 and 150 finds nothing.
        EXPECT_DOUBLE_EQ(isochor->getPressure(c.T, &dPdT), c.P);
        EXPECT_DOUBLE_EQ(dPdT, c.dPdT);
        EXPECT_DOUBLE_EQ(isochor->getPressure(c.T, nullptr), c.P);
    }
    // An isochore whose only interval falls in T has no rising run at all, so even a T between its
    // two points reads 0.
    EXPECT_EQ(makeIsochore({{150, 250}, {120, 300}})->getPressure(130, nullptr), 0);
}

TEST(TrappingLine, StandsAcrossTheIsochoreOverTenDegreesEachSide)
{
    const PhaseDiagramPtr diagram = makeDiagram();
    // The monophasic twin of a pair homogenising to liquid at 50 degrees; each trapping line must
    // carry over the bulk values set below.
    const IsochorPtr isochor = addIsochorPair(diagram, 50, Homogenisation::toLiquid, "Oil A : inc 7").monophasic;
    isochor->setBulkVolume(1.5e-4);
    isochor->setBulkDensity0(0.61);
    isochor->setBulkDensity1(0.62);
    isochor->setBulkMolarWeight(95);
    isochor->setGOR(120);
    isochor->setAPI(35);
    isochor->setCH4(40);
    // The one-phase points are (50, 80), (100, 180), (150, 280): a slope of 2 bar per degree.
    const struct {
        double T;
        double Ptrap, lowP, highP;
        const char* name;
    } cases[] = {
        {75, 130, 110, 150, "Oil A : inc 7, Thaq = 75, Pt = 130"},
        {74.6, 129.2, 109.2, 149.2, "Oil A : inc 7, Thaq = 75, Pt = 129"},
        {55, 90, 70, 110, "Oil A : inc 7, Thaq = 55, Pt = 90"},
    };
    // Worked for 74.6: 80 + 2 * 24.6 = 129.2, with ends 129.2 -/+ 20. The name rounds both
    // numbers, to 75 and 129, while Trap and the points keep 74.6.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.T);
        // Ptrap = P(T) on the isochore; the ends are Ptrap -/+ 10 * dP/dT, at T.
        auto line = std::make_shared<CTrappingLine>();
        // Attaching reads the pressure and slope from the isochore at T and builds the two end
        // points. It also appends the line to the isochore's list, as the last check of the loop
        // shows.
        ASSERT_TRUE(line->attachToIsochor(isochor, c.T));
        EXPECT_EQ(line->isochor(), isochor);
        EXPECT_DOUBLE_EQ(line->Trap(), c.T);
        EXPECT_DOUBLE_EQ(line->trapCelsius(), c.T);
        EXPECT_DOUBLE_EQ(line->Ptrap(), c.Ptrap);
        ASSERT_EQ(line->points().size(), 2u);
        EXPECT_DOUBLE_EQ(line->points()[0]->T(), c.T);
        EXPECT_DOUBLE_EQ(line->points()[0]->P(), c.lowP);
        EXPECT_DOUBLE_EQ(line->points()[1]->T(), c.T);
        EXPECT_DOUBLE_EQ(line->points()[1]->P(), c.highP);
        // trappingName is the isochore's name followed by the rounded trapping temperature and
        // pressure, while name() stays the isochore's own.
        EXPECT_EQ(line->trappingName(), QString::fromUtf8(c.name));
        EXPECT_EQ(line->name(), isochor->name());
        // The line's Th is the trapping temperature, not the isochore's homogenisation temperature
        // of 50.
        EXPECT_DOUBLE_EQ(line->Th(), c.T);
        // The line's format is its own, size 1 and black, whatever the isochore's format is.
        EXPECT_EQ(line->curveFormat()->size(), 1);
        EXPECT_EQ(line->curveFormat()->color(), Color::black());
        EXPECT_EQ((std::array{line->bulkVolume(), line->bulkDensity0(), line->bulkDensity1(),
                              line->bulkMolarWeight(), line->GOR(), line->API(), line->CH4()}),
                  (std::array{1.5e-4, 0.61, 0.62, 95.0, 120.0, 35.0, 40.0}));
        EXPECT_EQ(line->phaseDiagram(), diagram);
        // The line takes no Ph and no homogenisation type from the isochore: it reads toVapour and
        // one-phase, although the isochore homogenises to liquid.
        EXPECT_EQ(line->Ph(), 0);
        EXPECT_EQ(line->homog(), Homogenisation::toVapour);
        EXPECT_FALSE(line->isBiphasic());
        EXPECT_EQ(isochor->trappingLines().back(), line);
    }
    // Each attached line is a new object, so the three cases leave three lines on the isochore, in
    // the order they were attached.
    EXPECT_EQ(isochor->trappingLines().size(), 3u);
}

TEST(TrappingLine, LowerEndStopsAtZeroBar)
{
    const IsochorPtr isochor = makeIsochore({{0, 5}, {10, 25}});  // 2 bar per degree
    auto line = std::make_shared<CTrappingLine>();
    ASSERT_TRUE(line->attachToIsochor(isochor, 2));
    // 5 + 2 * 2 = 9 at T = 2; the upper end is 9 + 10 * 2 = 29 and is not clipped.
    EXPECT_DOUBLE_EQ(line->Ptrap(), 9);
    EXPECT_DOUBLE_EQ(line->points()[0]->P(), 0);  // 9 - 20 would be below zero
    EXPECT_DOUBLE_EQ(line->points()[1]->P(), 29);
}

TEST(TrappingLine, RefusedWhereTheIsochoreHasNoPressure)
{
    const IsochorPtr isochor = makeIsochore({{50, 100}, {100, 200}});
    // 20 is below the first point, 100 is the last point (no interval starts there) and 250 is
    // beyond it. Each refusal leaves the new line as it was built: no points, no isochore, a null
    // name and no trapping pressure.
    for (double T : {20.0, 100.0, 250.0}) {
        SCOPED_TRACE(T);
        auto line = std::make_shared<CTrappingLine>();
        EXPECT_FALSE(line->attachToIsochor(isochor, T));
        EXPECT_TRUE(line->points().empty());
        EXPECT_EQ(line->isochor(), nullptr);
        EXPECT_TRUE(line->trappingName().isNull());
        EXPECT_EQ(line->Ptrap(), 0);
    }
    // A refused attach adds nothing to the isochore's list.
    EXPECT_TRUE(isochor->trappingLines().empty());
    // A null isochore is refused in the same way.
    EXPECT_FALSE(std::make_shared<CTrappingLine>()->attachToIsochor(nullptr, 75));
}

TEST(TrappingLine, AttachedAgainMovesToTheNewIsochore)
{
    const IsochorPtr first = makeIsochore({{50, 100}, {100, 200}});
    const IsochorPtr second = makeIsochore({{50, 300}, {100, 400}});
    auto line = std::make_shared<CTrappingLine>();
    ASSERT_TRUE(line->attachToIsochor(first, 60));
    // Attaching a line that already stands on an isochore takes it off the first isochore's list
    // and puts it on the second's. The pressure is read afresh: 300 + 2 * 10 = 320 at 60.
    ASSERT_TRUE(line->attachToIsochor(second, 60));
    EXPECT_TRUE(first->trappingLines().empty());
    ASSERT_EQ(second->trappingLines().size(), 1u);
    EXPECT_DOUBLE_EQ(line->Ptrap(), 320);
}

TEST(IsochoreTrap, CelsiusValueOfEachRecordKind)
{
    CIsochor isochor;
    isochor.setTrap(373.15);  // kelvin, as the trapping calculation stores it
    // The isochore's trapCelsius subtracts 273.15, which is not exact in doubles, hence the
    // tolerance; the line returns its stored value unchanged, so plain equality holds.
    EXPECT_NEAR(isochor.trapCelsius(), 100, 1e-12);
    CTrappingLine line;
    line.setTrap(100);  // degrees Celsius, as attaching stores it
    EXPECT_EQ(line.trapCelsius(), 100);
}

TEST(IsochorSister, ReadsAsNullOnceTheSisterIsGone)
{
    const PhaseDiagramPtr diagram = makeDiagram();
    IsochorPair pair = addIsochorPair(diagram, 100, Homogenisation::toLiquid);
    EXPECT_EQ(pair.biphasic->sister(), pair.monophasic);
    const IsochorPtr biphasic = pair.biphasic;
    // Here the diagram's list and the pair are what hold the monophasic twin. Once both let go,
    // the biphasic twin's sister() reads null, so the twin does not keep its sister alive; its
    // diagram link stays.
    diagram->monophasicIsochors().clear();
    pair.monophasic.reset();
    EXPECT_EQ(biphasic->sister(), nullptr);
    EXPECT_EQ(biphasic->phaseDiagram(), diagram);
}

TEST(IsochorCopy, CopiesArraysAndKeepsTypeAndDiagram)
{
    const PhaseDiagramPtr diagram = makeDiagram();
    const IsochorPair pair = addIsochorPair(diagram, 100, Homogenisation::toLiquid);
    // The biphasic twin, whose points are all CBiphasicIsochorPoint; each value, the format, the
    // drawing and the trapping line set on it below are checked on the copy.
    const IsochorPtr source = pair.biphasic;
    source->setPh(55);
    source->setTrap(400);
    source->setPtrap(350);
    source->setBulkVolume(2e-4);
    source->setMinFv(1);
    source->setMaxFv(12);
    source->curveFormat()->setSize(3);
    source->curveFormat()->setColor(Color::blue());
    source->setDrawing(std::make_unique<test::FakeCurveDrawing>());
    auto line = std::make_shared<CTrappingLine>();
    ASSERT_TRUE(line->attachToIsochor(source, 70));

    // The copy keeps the name, numbers, homogenisation type, biphasic flag and diagram. It has no
    // sister and no drawing, and its curve format is a separate object with the same size and
    // colour.
    const IsochorPtr copy = source->copy();
    EXPECT_EQ(copy->name(), source->name());
    EXPECT_EQ((std::array{copy->Th(), copy->Ph(), copy->Trap(), copy->Ptrap(), copy->bulkVolume(), copy->minFv(),
                          copy->maxFv()}),
              (std::array{100.0, 55.0, 400.0, 350.0, 2e-4, 1.0, 12.0}));
    EXPECT_EQ(copy->homog(), Homogenisation::toLiquid);
    EXPECT_TRUE(copy->isBiphasic());
    EXPECT_EQ(copy->phaseDiagram(), diagram);
    EXPECT_EQ(copy->sister(), nullptr);
    EXPECT_EQ(copy->drawing(), nullptr);
    EXPECT_NE(copy->curveFormat(), source->curveFormat());
    EXPECT_EQ(copy->curveFormat()->size(), 3);
    EXPECT_EQ(copy->curveFormat()->color(), Color::blue());

    // Points are copies with every value, the two-phase ones with their own fractions.
    ASSERT_EQ(copy->points().size(), source->points().size());
    for (std::size_t i = 0; i < copy->points().size(); ++i) {
        // Each point is a separate object of the same two-phase type, carrying T, P, Fv, otherV, N
        // and otherz unchanged.
        EXPECT_NE(copy->points()[i], source->points()[i]);
        const auto* original = dynamic_cast<const CBiphasicIsochorPoint*>(source->points()[i].get());
        const auto* copied = dynamic_cast<const CBiphasicIsochorPoint*>(copy->points()[i].get());
        ASSERT_TRUE(original && copied);
        EXPECT_EQ((std::array{copied->T(), copied->P(), copied->Fv(), copied->otherV()}),
                  (std::array{original->T(), original->P(), original->Fv(), original->otherV()}));
        EXPECT_EQ(copied->N(), original->N());
        EXPECT_EQ(copied->otherz(), original->otherz());
    }
    // Changing or removing the copy's points leaves the source's three points, and its first
    // pressure of 40, as they were.
    copy->points()[0]->setP(-1);
    copy->points().pop_back();
    EXPECT_EQ(source->points().size(), 3u);
    EXPECT_EQ(source->points()[0]->P(), 40);

    // Trapping lines are copies standing on the copy.
    ASSERT_EQ(copy->trappingLines().size(), 1u);
    // The source's trapping line is duplicated onto the copy, not shared. The copy's line is a new
    // object standing on the copy, with the same name and two points, and the source keeps its one
    // line.
    const TrappingLinePtr lineCopy = copy->trappingLines()[0];
    EXPECT_NE(lineCopy, line);
    EXPECT_EQ(lineCopy->isochor(), copy);
    EXPECT_EQ(lineCopy->trappingName(), line->trappingName());
    EXPECT_EQ(lineCopy->points().size(), 2u);
    EXPECT_EQ(source->trappingLines().size(), 1u);
}

// ---- Trapping pressure through the engine

constexpr double kR = 8.314462618;  // J/(mol K), CODATA 2018

// Peng and Robinson (1976) for one component, SI units.
double pengRobinsonPressure(double T, double v, double Tc, double Pc, double omega)
{
    // kappa is the Peng-Robinson fit in the acentric factor; alpha scales the attraction with
    // temperature and equals 1 at T = Tc.
    const double kappa = 0.37464 + 1.54226 * omega - 0.26992 * omega * omega;
    const double alpha = std::pow(1 + kappa * (1 - std::sqrt(T / Tc)), 2);
    // a and b take Pc in pascals, so the caller passes bar times 1e5; with v in m3/mol, the
    // pressure comes out in pascals.
    const double a = 0.45724 * kR * kR * Tc * Tc / Pc * alpha;
    const double b = 0.07780 * kR * Tc / Pc;
    // The repulsion term grows without bound as v approaches b; the attraction's denominator v^2 +
    // 2bv - b^2 is the Peng-Robinson form.
    return kR * T / (v - b) - a / (v * v + 2 * b * v - b * b);
}

// Methane as tabulated by Reid, Prausnitz and Poling.
constexpr double kMethaneTc = 190.6;  // K
// Kept in bar; the reference pressure function is given this value times 1e5.
constexpr double kMethanePc = 46.0;   // bar
constexpr double kMethaneOmega = 0.011;
constexpr double kMethaneMw = 16.04;  // g/mol

// A one-component record: Tc goes in as degrees Celsius, derived from the kelvin constant, and Pc
// in bar. The single component takes all 100 moles, so CH4 reads 100 below.
Dictionary methane()
{
    const Dictionary component{{"name", "C1"},       {"nc", 1},          {"mole", 100.0},
                               {"mw", kMethaneMw},   {"SG", 0.3},        {"Tc", kMethaneTc - 273.15},
                               {"Tb", -161.5},       {"Pc", kMethanePc}, {"Vc", 99.0},
                               {"omega", kMethaneOmega}, {"corr", 0}};
    return Dictionary{{"name", "Methane"}, {"fluidType", 2}, {"components", Array{component}}};
}

TEST(IsochoreTrappingPressure, PressureOfTheHomogeneousFluidAtTheBulkVolume)
{
    auto diagram = std::make_shared<CPhaseDiagram>();
    diagram->setThermoModel(methane());
    const struct {
        double T;  // K
        double v;  // m3/mol
        Homogenisation homog;
    } cases[] = {{373.15, 1e-4, Homogenisation::toLiquid},
                 {300, 2e-4, Homogenisation::toVapour},
                 {473.15, 6e-5, Homogenisation::toLiquid}};
    // All three temperatures are above the 190.6 K of the methane constants, so the engine's
    // pressure at the bulk volume is compared directly with the textbook equation of state.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.T);
        CIsochor isochor;
        isochor.setPhaseDiagram(diagram);
        isochor.setHomog(c.homog);
        isochor.setBulkVolume(c.v);
        // The reference works in pascals and is brought back to bar by 1e-5.
        const double expected = pengRobinsonPressure(c.T, c.v, kMethaneTc, kMethanePc * 1e5, kMethaneOmega) * 1e-5;
        const double P = isochor.calculateTrappingPressure(Temperature::fromKelvin(c.T)).value().bar();
        // A relative tolerance of 1e-4 of the expected pressure.
        EXPECT_NEAR(P, expected, 1e-4 * expected);
        EXPECT_EQ(isochor.Ptrap(), P);
        // The trapping temperature is stored in kelvin, exactly as given.
        EXPECT_EQ(isochor.Trap(), c.T);
        EXPECT_NEAR(isochor.trapCelsius(), c.T - 273.15, 1e-9);
        // Methane above its critical temperature has one volume at (T, Ptrap): the bulk volume.
        EXPECT_NEAR(isochor.bulkMolarWeight(), kMethaneMw, 1e-9);
        // bulkDensity0 is g/mol over cm3/mol: at v = 1e-4 m3/mol, that is 100 cm3/mol, so 16.04 /
        // 100 = 0.1604.
        EXPECT_NEAR(isochor.bulkDensity0(), kMethaneMw / (c.v * 1e6), 1e-5);
        EXPECT_NEAR(isochor.CH4(), 100, 1e-9);
    }
}

TEST(IsochoreTrappingPressure, NothingWithoutADiagramOrAnEngine)
{
    CIsochor alone;
    alone.setBulkVolume(1e-4);
    alone.setPtrap(12);
    // Without a phase diagram the call is refused as bad input, and neither Ptrap, left at 12, nor
    // Trap, left at 0, is touched.
    const Outcome<Pressure> withoutDiagram = alone.calculateTrappingPressure(Temperature::fromKelvin(373.15));
    ASSERT_FALSE(withoutDiagram.ok());
    EXPECT_EQ(withoutDiagram.refusal().code, RefusalCode::badInput);
    EXPECT_EQ(alone.Ptrap(), 12);
    EXPECT_EQ(alone.Trap(), 0);

    // A gamma-model fluid has no engine.
    auto diagram = std::make_shared<CPhaseDiagram>();
    // fluidType 3 with no components: the diagram has a model but no engine to solve it, so the
    // call is again refused as bad input with Trap untouched.
    diagram->setThermoModel(Dictionary{{"fluidType", 3}, {"name", "Gamma"}});
    CIsochor isochor;
    isochor.setPhaseDiagram(diagram);
    isochor.setBulkVolume(1e-4);
    const Outcome<Pressure> withoutEngine = isochor.calculateTrappingPressure(Temperature::fromKelvin(373.15));
    ASSERT_FALSE(withoutEngine.ok());
    EXPECT_EQ(withoutEngine.refusal().code, RefusalCode::badInput);
    EXPECT_EQ(isochor.Trap(), 0);
}

} // namespace
