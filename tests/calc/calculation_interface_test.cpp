// Calculation interface: the engine objects built for each fluid type and EOS code, and
// the loading of a fluid record with its unit conversions.
#include "support/engine_access.h"
#include "calc/CalculationInterface.h"
#include "calc/CalculationNotes.h"
#include "support/recording_notes.h"
#include "support/TestFluids.h"

#include "thermo/Montel.h"
#include "thermo/Oil1.h"
#include "thermo/Oil2.h"
#include "thermo/Peng.h"
#include "thermo/SRK.h"

#include "support/screen_numbers.h"

#include <gtest/gtest.h>

#include <limits>

#include <cmath>
#include <string>
#include <typeinfo>

namespace quorvel {
namespace {

using namespace test;

// Tests how CalculationInterface builds its engine and loads fluids, using gtest cases. Each case
// builds an interface from a fluid-type number and an EOS code. It then feeds in a FluidRecord
// through setModelFluid, through setThermodynamicModel, or through the alpha-beta setters followed
// by finalize. The result is checked through engineOf, through the liquid and vapour ClaCubic0
// models, and through the notes captured by RecordingNotes. A refused input is checked three ways:
// the reason in the notes, isLoaded being false, and the earlier model fluid left as it was. Model
// and modelOf reduce a phase-model pointer to an enum, so each table row can name the expected
// cubic model.
enum class Model { none, montel, peng, srk };

// Casts are tried in the order Montel, Peng, SRK. A null pointer and a phase of any other type
// both give none, so the construction test also checks for nullptr directly in its none branch.
Model modelOf(const ClaCubic0* phase)
{
    if (!phase)
        return Model::none;
    if (dynamic_cast<const Montel*>(phase))
        return Model::montel;
    if (dynamic_cast<const Peng*>(phase))
        return Model::peng;
    if (dynamic_cast<const SRK*>(phase))
        return Model::srk;
    return Model::none;
}

// From the table: fluid type 1 gives Montel for EOS codes 0, 1 and 7. Types 2 and 4 give SRK only
// for code 1; every other code tried, including -1 and 9, gives Peng. Types 3, 0 and 5 give no
// engine. alphaBeta marks an Oil1 engine, and false with a model marks an Oil2.
TEST(CalculationInterfaceConstruction, EngineObjectsByFluidTypeAndEosCode)
{
    const struct Case {
        int fluidType, eos;
        Model model;
        bool alphaBeta;
    } cases[] = {
        {1, 0, Model::montel, true}, {1, 1, Model::montel, true}, {1, 7, Model::montel, true},
        {2, 0, Model::peng, false},  {2, 1, Model::srk, false},   {2, 2, Model::peng, false},
        {2, -1, Model::peng, false}, {4, 0, Model::peng, false},  {4, 1, Model::srk, false},
        {4, 9, Model::peng, false},  {3, 0, Model::none, false},  {0, 1, Model::none, false},
        {5, 0, Model::none, false},
    };
    for (const Case& c : cases) {
        // All rows run inside one test, so the trace tags any failure with the row's fluid type
        // and EOS code.
        SCOPED_TRACE("fluidType " + std::to_string(c.fluidType) + ", EOS " + std::to_string(c.eos));
        // Integers outside the named enumerators, such as 7, -1 and 9, are cast in as well, so the
        // table also shows which model each of them falls back to.
        CalculationInterface ci(fluidTypeFromNumber(c.fluidType), static_cast<EquationOfState>(c.eos));
        EXPECT_EQ(ci.getFluidType(), fluidTypeFromNumber(c.fluidType));
        EXPECT_EQ(modelOf(ci.liquidModel()), c.model);
        EXPECT_EQ(modelOf(ci.vapourModel()), c.model);
        // With no model, the engine and both phase pointers must all be null. continue skips the
        // dereferences that follow.
        if (c.model == Model::none) {
            EXPECT_EQ(engineOf(ci), nullptr);
            EXPECT_EQ(ci.liquidModel(), nullptr);
            EXPECT_EQ(ci.vapourModel(), nullptr);
            continue;
        }
        // ASSERT rather than EXPECT, because the lines below dereference the engine.
        ASSERT_NE(engineOf(ci), nullptr);
        // Exactly one of Oil1 and Oil2 must match, chosen by the row's alphaBeta flag.
        EXPECT_EQ(dynamic_cast<Oil1*>(engineOf(ci)) != nullptr, c.alphaBeta);
        EXPECT_EQ(dynamic_cast<Oil2*>(engineOf(ci)) != nullptr, !c.alphaBeta);
        // The two phase models of one engine differ only in their phase_type tag.
        EXPECT_EQ(ci.liquidModel()->phase_type, phase_kind::liquid);
        EXPECT_EQ(ci.vapourModel()->phase_type, phase_kind::vapour);
        // The interface's phase accessors must return the very objects the engine holds.
        EXPECT_EQ(engineOf(ci)->liquidModel(), ci.liquidModel());
        EXPECT_EQ(engineOf(ci)->vapourModel(), ci.vapourModel());
        // An alpha-beta engine carries its 17 model components from construction; a component
        // engine has 0 until a record is loaded.
        EXPECT_EQ(ci.getNumberOfComponents(), c.alphaBeta ? 17 : 0);
    }
}

TEST(CalculationInterfaceConstruction, FieldsStartAtTheirDocumentedValues)
{
    // Fluid type componentList with Peng-Robinson, which the construction table shows builds an
    // Oil2 with Peng phases.
    CalculationInterface ci(FluidType::componentList, EquationOfState::pengRobinson);
    EXPECT_EQ(ci.getHomog(), Homogenisation::toLiquid);
    EXPECT_EQ(ci.getCurrentPhase(), nullptr);
    // GOR and API are read as four-entry arrays. The failure test later expects NaN in the same
    // slots.
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(ci.getGOR()[k], 0);
        EXPECT_EQ(ci.getAPI()[k], 0);
    }
    for (double v : {ci.getAlpha(), ci.getBeta(), ci.getCO2(), ci.getN2(), ci.getH2S(), ci.getCH4(),
                     ci.getStockTankC7plus(), ci.getMwC7plus(), ci.getSGC7plus(), ci.getBulkVolume()})
        EXPECT_EQ(v, 0);
    EXPECT_FALSE(ci.isLoaded());  // a component fluid waits for its record
}

// Every datum reaches the phase models and the equilibrium object in their own units.
TEST(CalculationInterfaceLoading, UnitConversionsOnTheEngineFields)
{
    // Fluid types 2 and 4 crossed with EOS codes 0 and 1 give four engines, all loaded with the
    // same nine components.
    std::vector<ComponentData> fluid = nineComponentOil();
    for (int fluidType : {2, 4}) {
        for (int eos : {0, 1}) {
            SCOPED_TRACE("fluidType " + std::to_string(fluidType) + ", EOS " + std::to_string(eos));
            CalculationInterface ci(fluidTypeFromNumber(fluidType), static_cast<EquationOfState>(eos));
            ASSERT_TRUE(ci.setModelFluid(fluidTypeFromNumber(7), fluidRecord(fluidType, fluid)));
            const Oil& oil = *engineOf(ci);
            EXPECT_EQ(oil.modelFluidType(), fluidTypeFromNumber(7));
            ASSERT_EQ(ci.getNumberOfComponents(), 9);
            for (int i = 0; i < 9; ++i) {
                const ComponentData& c = fluid[i];
                // Both phase models take SI units. Tc goes from °C to K by adding 273.15. Pc goes
                // to Pa by multiplying by 1e5, so 42 becomes 4.2e6. Vc goes from cm3/mol to m3/mol
                // by multiplying by 1e-6, so 200 becomes 2e-4.
                for (const ClaCubic0* phase : {ci.liquidModel(), ci.vapourModel()}) {
                    EXPECT_DOUBLE_EQ(phase->criticalTemperature()[i], c.Tc + 273.15);
                    EXPECT_DOUBLE_EQ(phase->criticalPressure()[i], c.Pc * 1e5);
                    EXPECT_DOUBLE_EQ(phase->criticalVolume()[i], c.Vc * 1e-6);
                    EXPECT_DOUBLE_EQ(phase->acentricFactor()[i], c.omega);
                    EXPECT_DOUBLE_EQ(phase->molarWeight()[i], c.mw);
                    // No record slope is given in this fluid, so every flag stays 0.
                    EXPECT_EQ(phase->slopeIsGiven()[i], 0);
                    EXPECT_EQ(phase->componentName()[i], c.name);
                }
                // The equilibrium object keeps K and Pa like the phases. It keeps Vc in the
                // record's cm3/mol, though, and also holds SG, carbon number and correlation code,
                // which the phases lack.
                EXPECT_DOUBLE_EQ(oil.criticalTemperature()[i], c.Tc + 273.15);
                EXPECT_DOUBLE_EQ(oil.criticalPressure()[i], c.Pc * 1e5);
                EXPECT_DOUBLE_EQ(oil.criticalVolumeCm3()[i], c.Vc);
                EXPECT_DOUBLE_EQ(oil.acentricFactor()[i], c.omega);
                EXPECT_DOUBLE_EQ(oil.componentMolarWeight()[i], c.mw);
                EXPECT_DOUBLE_EQ(oil.specificGravity()[i], c.SG);
                EXPECT_EQ(oil.carbonNumber()[i], c.nc);
                EXPECT_EQ(code_number(oil.correlationCodes()[i]), c.corr);
                EXPECT_EQ(oil.componentName()[i], c.name);
                // Record mole percent becomes a fraction: 25 % is stored as 0.25, both in the
                // engine's feed and in the interface's isopleth.
                EXPECT_DOUBLE_EQ(oil.feedComposition()[i], c.mole * 0.01);
                EXPECT_DOUBLE_EQ(ci.getIsoplethComposition(i), c.mole * 0.01);
            }
        }
    }
}

TEST(CalculationInterfaceLoading, GivenSlopeReachesBothPhaseModelsAndTheParameters)
{
    // The binary's second component, index 1, gets an explicit slope.
    std::vector<ComponentData> fluid = binary();
    FluidRecord record = fluidRecord(2, fluid);
    const double slope = 0.9;
    // The slope is written into that component's own dictionary inside the record's "components"
    // array before loading.
    record.arrayValue("components").at(1).toDictionary().setValue("slope", slope);
    CalculationInterface ci(FluidType::componentList, EquationOfState::pengRobinson);
    ASSERT_TRUE(ci.setModelFluid(FluidType::componentList, record));
    const double T = 350;
    for (ClaCubic0* phase : {ci.liquidModel(), ci.vapourModel()}) {
        // The first component has no slope in the record, so its flag stays 0 while index 1 is
        // flagged.
        EXPECT_EQ(phase->slopeIsGiven()[0], 0);
        EXPECT_EQ(phase->slopeIsGiven()[1], 1);
        EXPECT_DOUBLE_EQ(phase->givenSlope()[1], slope);
        // The attraction term of decane follows the given slope, not the one from omega.
        phase->temperature(T);
        // Pure-component parameters depend on the temperature set just before, so temperature has
        // to be set first.
        phase->calculate_parameters_of_pure_components();
        // The expected value uses the Peng-Robinson form a = 0.45724 (R Tc)^2 / Pc · (1 + m(1 −
        // √(T/Tc)))^2, with m taken as 0.9. At T = 350 K the root term stays above 1 whenever Tc
        // exceeds 350 K.
        const double Tc = fluid[1].Tc + 273.15, Pc = fluid[1].Pc * 1e5;
        const double root = 1 + slope * (1 - std::sqrt(T / Tc));
        EXPECT_NEAR(phase->aIj()[1][1], 0.45724 * std::pow(textbook::R * Tc, 2) / Pc * root * root,
                    1e-9 * phase->aIj()[1][1]);
    }
}

// On both fluid types 2 and 4, setThermodynamicModel loads a component record with model fluid
// type componentList, and the two components are read.
TEST(CalculationInterfaceLoading, ComponentFluidThroughSetThermodynamicModelTakesModelType2)
{
    for (int fluidType : {2, 4}) {
        CalculationInterface ci(fluidTypeFromNumber(fluidType), EquationOfState::pengRobinson);
        ci.setThermodynamicModel(fluidRecord(fluidType, binary()));
        EXPECT_TRUE(ci.isLoaded());
        EXPECT_EQ(engineOf(ci)->modelFluidType(), FluidType::componentList);
        EXPECT_EQ(ci.getNumberOfComponents(), 2);
    }
}

TEST(CalculationInterfaceLoading, AlphaBetaRecordSetsTheFieldsAndTheModelFluid)
{
    CalculationInterface ci(FluidType::alphaBeta, EquationOfState::pengRobinson);
    const FluidRecord record{{"fluidType", 1}, {"alpha", 0.7}, {"beta", 0.1},
                             {"CO2", 0.02},    {"N2", 0.01},   {"H2S", 0.005}};
    ci.setThermodynamicModel(record);
    // The record's alpha, beta and gas fractions fill the interface's fields and the engine's
    // model alike.
    EXPECT_EQ(ci.getAlpha(), 0.7);
    EXPECT_EQ(ci.getBeta(), 0.1);
    EXPECT_EQ(ci.getCO2(), 0.02);
    EXPECT_EQ(ci.getN2(), 0.01);
    EXPECT_EQ(ci.getH2S(), 0.005);
    const auto& model = static_cast<const Oil1&>(*engineOf(ci));
    EXPECT_EQ(model.getAlpha(), 0.7);
    EXPECT_EQ(model.getBeta(), 0.1);
    EXPECT_EQ(model.co2Fraction(), 0.02);
    EXPECT_EQ(model.n2Fraction(), 0.01);
    EXPECT_EQ(model.h2sFraction(), 0.005);

    // finalize hands later setter values over.
    ci.setAlpha(0.5);
    ci.setCO2(0.03);
    ci.finalize();
    EXPECT_EQ(model.getAlpha(), 0.5);
    EXPECT_EQ(model.co2Fraction(), 0.03);

    // Values whose distribution has negative mole fractions load nothing.
    ci.setAlpha(-0.5);
    const RecordingNotes notes(ci.notes());
    ci.finalize();
    EXPECT_NE(notes.text().toStdString().find("Fluid not loaded"), std::string::npos);
    EXPECT_FALSE(ci.isLoaded());
    EXPECT_EQ(model.getAlpha(), 0.5);
    ci.setAlpha(0.5);
    ci.finalize();
    EXPECT_TRUE(ci.isLoaded());
}

// The 17 model components written by the alpha-beta fluid generation.
std::vector<ComponentData> alphaBetaComponents(int count)
{
    const char* names[] = {"N2", "CO2", "H2S", "C1", "C2", "C3", "iC4", "nC4", "iC5",
                           "nC5", "C6", "C7", "C8", "C9", "C10", "Cn1", "Cn2"};
    std::vector<ComponentData> components;
    // Every numeric field after the name is a plain function of the index, so each component
    // differs and can be checked back by index. The mole share is 100/count percent, so 17
    // components take 100/17 each.
    for (int i = 0; i < count; ++i)
        components.push_back({names[i % 17], i, 100.0 / count, 16.0 + 14 * i, 0.7, -80.0 + 40 * i, -160.0 + 30 * i,
                              45.0 - 2 * i, 100.0 + 50 * i, 0.01 + 0.05 * i, 0});
    return components;
}

TEST(CalculationInterfaceLoading, AlphaBetaComponentListNeedsItsSeventeenComponents)
{
    // Too few (0, 16) and too many (18) components are all refused with a note naming 17
    // components.
    for (int count : {0, 16, 18}) {
        CalculationInterface ci(FluidType::alphaBeta, EquationOfState::pengRobinson);
        const RecordingNotes notes(ci.notes());
        EXPECT_FALSE(ci.setModelFluid(FluidType::alphaBeta, fluidRecord(1, alphaBetaComponents(count))));
        EXPECT_NE(notes.text().toStdString().find("17 components"), std::string::npos) << count;
        // The refused list writes nothing, so the engine keeps its initial 17 components but has
        // no loaded fluid to calculate with.
        EXPECT_EQ(ci.getNumberOfComponents(), 17);  // the model fluid is left as it was
        EXPECT_FALSE(ci.calculateSaturation(Temperature::fromCelsius(20), SaturationKind::bubblePoint).ok());
    }
    CalculationInterface ci(FluidType::alphaBeta, EquationOfState::pengRobinson);
    FluidRecord record = fluidRecord(1, alphaBetaComponents(17));
    record.setValue("alpha", 0.6);
    record.setValue("CO2", 0.04);
    EXPECT_TRUE(ci.setModelFluid(FluidType::alphaBeta, record));
    const auto& model = static_cast<const Oil1&>(*engineOf(ci));
    EXPECT_EQ(model.getAlpha(), 0.6);   // from the record
    EXPECT_EQ(model.co2Fraction(), 0.04);
    // Record values go only to the engine; the interface's own alpha is still its initial 0.
    EXPECT_EQ(ci.getAlpha(), 0.0);           // the interface's own fields stay
    // Each component's 100/17 mole percent becomes the fraction 1/17.
    EXPECT_DOUBLE_EQ(ci.getIsoplethComposition(3), 1.0 / 17);  // the record's mole percent
    // The equilibrium object's own data of the list, in its units.
    const std::vector<ComponentData> list = alphaBetaComponents(17);
    for (int i = 0; i < 17; ++i) {
        EXPECT_DOUBLE_EQ(engineOf(ci)->criticalVolumeCm3()[i], list[i].Vc);
        EXPECT_DOUBLE_EQ(engineOf(ci)->acentricFactor()[i], list[i].omega);
        EXPECT_DOUBLE_EQ(engineOf(ci)->componentMolarWeight()[i], list[i].mw);
        EXPECT_DOUBLE_EQ(engineOf(ci)->specificGravity()[i], list[i].SG);
        EXPECT_EQ(engineOf(ci)->carbonNumber()[i], list[i].nc);
    }
}

// The engine never takes an alpha-beta fluid whose gases reach the whole, whose numbers are
// not finite or whose alpha is past the model's physical fluids: the record, or the values finalize hands over, are refused with the reason.
TEST(CalculationInterfaceLoading, AlphaBetaFluidsWithGasesReachingTheWholeOrNonFiniteNumbersAreRefused)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char* title;
        double alpha, beta, CO2, N2, H2S;  // fractions
        const char* reason;
    };
    // Percent values appear in the reasons: a CO2 fraction of 1.5 is shown as 150 and an N2 of
    // -0.1 as -10. The gases 0.6 + 0.3 + 0.1 sum to exactly 1, which counts as reaching the whole.
    const Case cases[] = {
        {"alpha not a number", nan, 0.1, 0, 0, 0, "alpha parameter"},
        {"beta infinite", 0.6, std::numeric_limits<double>::infinity(), 0, 0, 0, "beta parameter"},
        {"gases make the whole", 0.6, 0.1, 0.6, 0.3, 0.1, "together make 100 %"},
        {"CO2 150 %", 0.6, 0.1, 1.5, 0, 0, "\u201c150\u201d is outside"},
        {"negative N2", 0.6, 0.1, 0, -0.1, 0, "\u201c-10\u201d is outside"},
        {"alpha past the physical fluids", 0.98, 0.1, 0, 0, 0, "\u201c0.98\u201d is outside the allowed range: above 0 and at most 0.967"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        CalculationInterface ci(FluidType::alphaBeta, EquationOfState::pengRobinson);
        FluidRecord record = fluidRecord(1, alphaBetaComponents(17));
        // The five values replace the record's own before loading.
        for (const auto& [key, value] :
             {std::pair{"alpha", c.alpha}, {"beta", c.beta}, {"CO2", c.CO2}, {"N2", c.N2}, {"H2S", c.H2S}})
            record.setValue(key, value);
        const RecordingNotes notes(ci.notes());
        EXPECT_FALSE(ci.setModelFluid(FluidType::alphaBeta, record));
        // The expected reason is passed through onScreen so it matches the notes, which are
        // written with the locale's mark.
        const QString reason = onScreen(c.reason);  // the values given, with the locale's mark
        EXPECT_TRUE(notes.text().contains(reason)) << notes.text().toStdString();
        EXPECT_FALSE(ci.isLoaded());

        // The same five values typed through the setters and handed over by finalize must be
        // refused with the same reason as the record.
        CalculationInterface typed(FluidType::alphaBeta, EquationOfState::pengRobinson);
        typed.setAlpha(c.alpha);
        typed.setBeta(c.beta);
        typed.setCO2(c.CO2);
        typed.setN2(c.N2);
        typed.setH2S(c.H2S);
        const RecordingNotes typedNotes(typed.notes());
        typed.finalize();
        EXPECT_TRUE(typedNotes.text().contains(reason)) << typedNotes.text().toStdString();
        EXPECT_FALSE(typed.isLoaded());
    }
}

// Each row spoils one critical property of a single component: zero, negative, missing or NaN
// pressure, and 0 K or missing temperature.
TEST(CalculationInterfaceLoading, ComponentWithoutCriticalDataIsRefusedByName)
{
    const struct Case {
        const char* what;
        const char* key;
        Value value;
    } cases[] = {
        {"zero critical pressure", "Pc", 0.0},
        {"negative critical pressure", "Pc", -3.0},
        {"absent critical pressure", "Pc", Value()},
        {"critical temperature at 0 K", "Tc", -273.15},
        {"absent critical temperature", "Tc", Value()},
        {"critical pressure not a number", "Pc", std::nan("")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CalculationInterface ci(FluidType::componentList, EquationOfState::pengRobinson);
        ASSERT_TRUE(ci.setModelFluid(FluidType::componentList, fluidRecord(2, binary())));
        FluidRecord bad = fluidRecord(2, nineComponentOil());
        // Index 4 of the nine-component oil is the component the note must name, "C3".
        bad.arrayValue("components").at(4).toDictionary().setValue(c.key, c.value);
        const RecordingNotes notes(ci.notes());
        EXPECT_FALSE(ci.setModelFluid(FluidType::componentList, bad));
        EXPECT_NE(notes.text().toStdString().find("\"C3\""), std::string::npos);
        EXPECT_FALSE(ci.isLoaded());
        EXPECT_EQ(ci.getNumberOfComponents(), 2);  // nothing of the refused record written
        // Although the binary is still held, isLoaded is false and a saturation calculation is
        // refused after the rejection.
        EXPECT_FALSE(ci.calculateSaturation(Temperature::fromCelsius(20), SaturationKind::bubblePoint).ok());
    }
}

// A property the engine needs that a component lacks would read as 0 (an acentric factor of
// 0 moves a dew point tenfold): such a fluid is refused naming the fluid, the component and
// the key.
TEST(CalculationInterfaceLoading, ComponentWithoutAPropertyTheEngineNeedsIsRefusedNamingIt)
{
    // Each of these four keys is removed in turn from the ninth component, index 8, which the note
    // names "C10".
    for (const char* key : {"omega", "mw", "Tc", "Pc"}) {
        SCOPED_TRACE(key);
        CalculationInterface ci(FluidType::componentList, EquationOfState::pengRobinson);
        FluidRecord lacking = fluidRecord(2, nineComponentOil());
        // The fluid is given a name so the note can be checked for it.
        lacking.setValue("name", "Oil B");
        lacking.arrayValue("components").at(8).toDictionary().remove(key);
        const RecordingNotes notes(ci.notes());
        EXPECT_FALSE(ci.setModelFluid(FluidType::componentList, lacking));
        const std::string said = notes.text().toStdString();
        EXPECT_NE(said.find("component \"C10\" of fluid \"Oil B\" has no \"" + std::string(key) + "\""),
                  std::string::npos)
            << said;
        EXPECT_FALSE(ci.isLoaded());
    }
}

// Not every correlation gives a critical volume, which the generalised interaction
// coefficients of the lighter components need: a component without one takes that of the
// alpha-beta model's correlation, Vc = 2.5558574518639996 Tc / Pc (m3/mol; Tc in K, Pc in Pa),
// and calculates as the same component given that volume, not as one of volume 0.
TEST(CalculationInterfaceLoading, ComponentWithoutCriticalVolumeTakesTheModelsCorrelation)
{
    // Loads the nine-component oil with the given value (or absence) for propane's Vc, and returns
    // the 60 °C bubble pressure in bar. value() assumes the calculation succeeds.
    const auto bubblePressure = [](const Value& vcOfPropane) {
        CalculationInterface ci(FluidType::componentList, EquationOfState::pengRobinson);
        FluidRecord fluid = fluidRecord(2, nineComponentOil());
        fluid.arrayValue("components").at(4).toDictionary().setValue("Vc", vcOfPropane);
        EXPECT_TRUE(ci.setModelFluid(FluidType::componentList, fluid));
        return ci.calculateSaturation(Temperature::fromCelsius(60), SaturationKind::bubblePoint).value().bar();
    };
    const double correlated = 2.5558574518639996 * (test::kC3.Tc + 273.15) / (test::kC3.Pc * 1e5) * 1e6;  // cm3/mol
    const double withoutVolume = bubblePressure(Value());
    EXPECT_GT(withoutVolume, 0);
    // A missing volume and the explicitly correlated one must agree to a relative 1e-9.
    EXPECT_NEAR(withoutVolume, bubblePressure(correlated), 1e-9 * withoutVolume);
    // A volume of 0 must move the bubble pressure by more than 1e-3 bar, so 0 is not what an
    // absent volume is taken as.
    EXPECT_GT(std::abs(withoutVolume - bubblePressure(0.0)), 1e-3) << "a volume of 0 is another fluid";
}

// A fluid of more components than the engine carries is refused with its count and the limit
// before any of its memory is taken; one of as many as it carries loads.
TEST(CalculationInterfaceLoading, FluidOfMoreComponentsThanTheLimitIsRefused)
{
    CalculationInterface ci(FluidType::componentList, EquationOfState::pengRobinson);
    ASSERT_TRUE(ci.setModelFluid(FluidType::componentList, fluidRecord(2, binary())));
    // kMaximumComponentCount + 1 copies of the binary's first component. The note text expects
    // 1001 and 1000, which ties this test to a limit of 1000.
    const std::vector<ComponentData> many(kMaximumComponentCount + 1, binary()[0]);
    const RecordingNotes notes(ci.notes());
    EXPECT_FALSE(ci.setModelFluid(FluidType::componentList, fluidRecord(2, many)));
    EXPECT_NE(notes.text().toStdString().find("1001 components, more than the 1000 a fluid may hold"),
              std::string::npos);
    EXPECT_EQ(ci.getNumberOfComponents(), 2);  // nothing of the refused record written

    // A fluid at exactly the limit is accepted, so the bound is inclusive.
    const std::vector<ComponentData> most(kMaximumComponentCount, binary()[0]);
    EXPECT_TRUE(ci.setModelFluid(FluidType::componentList, fluidRecord(2, most)));
    EXPECT_EQ(ci.getNumberOfComponents(), kMaximumComponentCount);
}

// After a record of another type, or without an engine, every calculation gives its
// failure value without reaching the engine.
TEST(CalculationInterfaceFailures, MismatchedTypeAndMissingEngineAnswerFailure)
{
    struct Setup {
        const char* what;
        int fluidType;
        FluidRecord record;
    };
    // Three rows give a record whose type differs from the interface's. The gamma-model row and
    // the no-type row match their record's type but build no engine.
    const Setup setups[] = {
        {"component fluid given an alpha-beta record", 2, FluidRecord{{"fluidType", 1}, {"alpha", 0.5}}},
        {"carbon-number fluid given a component record", 4, fluidRecord(2, binary())},
        {"alpha-beta fluid given a component record", 1, fluidRecord(2, binary())},
        {"gamma-model fluid", 3, fluidRecord(3, binary())},
        {"no fluid type", 0, fluidRecord(0, binary())},
    };
    for (const Setup& s : setups) {
        SCOPED_TRACE(s.what);
        CalculationInterface ci(fluidTypeFromNumber(s.fluidType), EquationOfState::pengRobinson);
        const RecordingNotes notes(ci.notes());
        // Capturing standard error shows the type mismatch is reported only through the notes.
        testing::internal::CaptureStderr();
        ci.setThermodynamicModel(s.record);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        // A matching type with no engine gives empty notes. A mismatch gives exactly the one line
        // "Error model fluid type".
        if (s.fluidType == s.record.intValue("fluidType"))
            EXPECT_EQ(notes.text(), "");
        else
            EXPECT_EQ(notes.text(), "Error model fluid type\n");
        EXPECT_FALSE(ci.isLoaded());

        EXPECT_FALSE(ci.calculateSaturation(Temperature::fromCelsius(20), SaturationKind::bubblePoint).ok());
        ci.setHomog(Homogenisation::toLiquid);
        // Homogenisation and bulk volume are set so the trapping-pressure call fails because of
        // the fluid, not because of missing inputs.
        ci.setBulkVolume(1e-4);
        const Outcome<Pressure> trapping = ci.calculateTrappingPressure(Temperature::fromKelvin(300));
        ASSERT_FALSE(trapping.ok());
        EXPECT_EQ(trapping.refusal().code, RefusalCode::badInput);
        FluidRecord liquid{{"name", "kept"}};
        const Oil::FlashResult flashed = ci.calculateFlash(Temperature::fromKelvin(300), Pressure::fromBar(50), liquid, std::nullopt);
        EXPECT_TRUE(flashed.failed());
        EXPECT_FALSE(flashNote(flashed)) << "nothing was flashed: no solve failed";
        EXPECT_EQ(liquid.keys(), QStringList{"name"});
        EXPECT_FALSE(ci.calculateBulkDensity(Temperature::fromKelvin(300), Pressure::fromBar(50), PhaseModel::liquid).densityFound());
        const Done stockTank = ci.calculateGOR();
        ASSERT_FALSE(stockTank.ok());
        EXPECT_EQ(stockTank.refusal().code, RefusalCode::badInput);
        for (int k = 0; k < 4; ++k) {
            EXPECT_TRUE(std::isnan(ci.getGOR()[k]));
            EXPECT_TRUE(std::isnan(ci.getAPI()[k]));
        }
        EXPECT_TRUE(std::isnan(ci.getCH4()));
        EXPECT_TRUE(std::isnan(ci.getStockTankC7plus()));
        // Only without an engine, as in the gamma and no-type rows, does the component count read
        // 0 and the per-component getters read NaN.
        if (!engineOf(ci)) {
            EXPECT_EQ(ci.getNumberOfComponents(), 0);
            EXPECT_TRUE(std::isnan(ci.getIsoplethComposition(0)));
            EXPECT_TRUE(std::isnan(ci.getC7plus()));
        }
    }
}

TEST(CalculationInterfaceFailures, EmptyComponentListLeavesTheFluidUnloaded)
{
    CalculationInterface ci(FluidType::componentList, EquationOfState::pengRobinson);
    // A record holding only its fluid type has no components, and is refused rather than loaded
    // empty.
    EXPECT_FALSE(ci.setModelFluid(FluidType::componentList, FluidRecord{{"fluidType", 2}}));
    EXPECT_FALSE(ci.isLoaded());
    EXPECT_FALSE(ci.calculateSaturation(Temperature::fromCelsius(20), SaturationKind::bubblePoint).ok());
}

TEST(CalculationInterfaceFailures, LoadedFluidGivenARecordOfAnotherTypeStopsAnswering)
{
    CalculationInterface ci(FluidType::componentList, EquationOfState::pengRobinson);
    // The binary loads and answers a 100 °C bubble point before the mismatching record arrives.
    ci.setThermodynamicModel(fluidRecord(2, binary()));
    ASSERT_TRUE(ci.calculateSaturation(Temperature::fromCelsius(100), SaturationKind::bubblePoint).ok());
    const RecordingNotes notes(ci.notes());
    testing::internal::CaptureStderr();
    // A type-4 record on the type-2 interface unloads the fluid. It adds only the mismatch note,
    // with nothing on standard error.
    ci.setThermodynamicModel(fluidRecord(4, binary()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(notes.text(), "Error model fluid type\n");
    EXPECT_FALSE(ci.calculateSaturation(Temperature::fromCelsius(100), SaturationKind::bubblePoint).ok());
}

TEST(CalculationInterfaceLoading, SecondRecordReplacesTheFirst)
{
    CalculationInterface ci(FluidType::componentList, EquationOfState::srk);
    // Nine components are loaded first under SRK, so the second load must shrink every array down
    // to two.
    ASSERT_TRUE(ci.setModelFluid(FluidType::componentList, fluidRecord(2, nineComponentOil())));
    ASSERT_TRUE(ci.setModelFluid(FluidType::componentList, fluidRecord(2, binary())));
    EXPECT_EQ(ci.getNumberOfComponents(), 2);
    // The phase models shrink along with the interface.
    EXPECT_EQ(ci.liquidModel()->componentCount(), 2);
    EXPECT_EQ(engineOf(ci)->componentName()[1], "C10");
    // The binary's second component, C10, is 60 mole percent, stored as 0.6.
    EXPECT_DOUBLE_EQ(ci.getIsoplethComposition(1), 0.6);
}

// Why a fluid is not loaded reaches the installed writer as one whole line; with no writer it
// is dropped, never printed on standard error.
TEST(CalculationInterfaceLoading, ARefusedFluidIsOneLineForTheWriterAndNothingWithoutOne)
{
    FluidRecord bad = fluidRecord(2, nineComponentOil());
    // Propane, at index 4, loses its critical pressure, which makes the record refused.
    bad.arrayValue("components").at(4).toDictionary().remove("Pc");
    {
        CalculationInterface ci(FluidType::componentList, EquationOfState::pengRobinson);
        const RecordingNotes notes(ci.notes());
        EXPECT_FALSE(ci.setModelFluid(FluidType::componentList, bad));
        // The reason arrives as exactly one line that starts "Fluid not loaded: " and ends in
        // ".\n", with no other newline inside.
        ASSERT_EQ(notes.lines().size(), 1);
        EXPECT_TRUE(notes.lines().front().startsWith(QStringLiteral("Fluid not loaded: "))) << notes.text().toStdString();
        EXPECT_TRUE(notes.lines().front().endsWith(QStringLiteral(".\n"))) << notes.text().toStdString();
        EXPECT_EQ(notes.lines().front().count(u'\n'), 1);
    }
    // No RecordingNotes is installed here, and the refusal must still leave standard error empty.
    CalculationInterface ci(FluidType::componentList, EquationOfState::pengRobinson);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ci.setModelFluid(FluidType::componentList, bad));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// What the engine keeps but a reader should know of (a component without a name has no data; a
// Peng-Robinson slope below 0 from a large acentric factor) goes to the notes, not to
// standard error, with the numbers in the reader's locale.
TEST(CalculationInterfaceLoading, OddComponentsAreTold)
{
    ComponentData heavy = withMole(test::kC10, 60);
    // With omega = 6 the slope is 0.37464 + 9.25356 − 9.71712 = −0.08892.
    heavy.omega = 6;  // m = 0.37464 + 1.54226 omega - 0.26992 omega^2 < 0
    ComponentData unnamed = withMole(test::kC10, 60);
    unnamed.name = "";
    const double slope = 0.37464 + 1.54226 * 6 - 0.26992 * 36;
    struct Case {
        const char* what;
        EquationOfState eos;
        std::vector<ComponentData> fluid;
        QString note;
    };
    // The expected notes are exact texts. %f prints the slope as -0.088920 before onScreen swaps
    // in the locale's mark. SRK and the plain binary expect no note at all.
    const Case cases[] = {
        {"negative slope", EquationOfState::pengRobinson, {withMole(test::kC1, 40), heavy},
         onScreen(QString::asprintf("Slope %f of component 1 (C10) below 0 (omega = 6.000000)\n", slope))},
        {"no slope polynomial below 0 in SRK", EquationOfState::srk, {withMole(test::kC1, 40), heavy}, QString()},
        {"no name", EquationOfState::pengRobinson, {withMole(test::kC1, 40), unnamed},
         QStringLiteral("Component 1 has no name: its data are not read\n")},
        {"plain fluid", EquationOfState::pengRobinson, binary(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CalculationInterface ci(FluidType::componentList, c.eos);
        const RecordingNotes notes(ci.notes());
        // Capturing standard error shows the odd components are reported only through the notes.
        testing::internal::CaptureStderr();
        (void)ci.setModelFluid(FluidType::componentList, fluidRecord(2, c.fluid));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        // Equality with an empty QString means the plain cases must write nothing to the notes.
        EXPECT_EQ(notes.text(), c.note);
    }
}

// A missing saturation point is worded as the isochores word it ("no dew point at 86.87 °C: ..."),
// as the sentence that opens a log line.
TEST(CalculationInterfaceLoading, AMissingSaturationPointIsWordedAsTheIsochoresWordIt)
{
    // No record is ever loaded, so both saturation calls are refused as badInput.
    CalculationInterface ci(FluidType::componentList, EquationOfState::pengRobinson);
    const Outcome<SaturationPressure> bubble = ci.saturationPressure(Temperature::fromCelsius(20), SaturationKind::bubblePoint);
    ASSERT_FALSE(bubble);
    EXPECT_EQ(bubble.refusal().code, RefusalCode::badInput);
    // The temperature is printed with two decimals in °C, so -5.5 appears as "-5.50" in the
    // dew-point sentence below.
    EXPECT_EQ(bubble.refusal().sentence, onScreen("No bubble point at 20.00 \u00b0C: no fluid is loaded."));
    const Outcome<Pressure> dew = ci.calculateSaturation(Temperature::fromCelsius(-5.5), SaturationKind::dewPoint);
    ASSERT_FALSE(dew);
    EXPECT_EQ(dew.refusal().sentence, onScreen("No dew point at -5.50 \u00b0C: no fluid is loaded."));
}

} // namespace
} // namespace quorvel
