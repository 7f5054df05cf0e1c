/*
 * Checks what each numbered correlation code and each set of codes writes into a component record,
 * using a C8 cut whose starting values every write visibly changes. A set's members run in turn,
 * each on what the previous one left, and the set is rolled back as a whole if any member refuses.
 * The remaining tests cover naming a component, which fills its data and then applies a code, and
 * the fluid-wide correlation, which touches only heavy fractions and counts those it cannot
 * characterise. They also cover the fluid-type classification by mole fractions, and the dropping
 * of a stored alpha slope once a later write replaces omega.
 */
#include "characterisation/Correlations.h"

#include "support/correlation_outcome.h"
#include "support/recording_log.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

using namespace quorvel;

// A characterised C8 cut whose values no correlation reproduces exactly, so that every
// key a code writes shows as changed.
Dictionary characterisedC8()
{
    // "corr" starts at 999, which the table below never expects, so writing "corr" always counts
    // as a change.
    return Dictionary{{"name", "C8"}, {"nc", 8},      {"mole", 5.0},  {"mw", 110.0},  {"SG", 0.76},
                      {"Tb", 120.0}, {"Tc", 300.0}, {"Pc", 25.0},   {"Vc", 500.0},  {"omega", 0.5},
                      {"corr", 999}};
}

// Collects keys added, removed or holding a different value. Example: before {a:1, b:2}, after
// {a:1, b:3, c:4} gives {b, c}.
QSet<QString> changedKeys(const Dictionary& before, const Dictionary& after)
{
    QSet<QString> changed;
    for (const QString& key : after.keys())
        if (!before.contains(key) || !before.value(key).isEqualTo(after.value(key)))
            changed.insert(key);
    // The first loop walks only the keys of after, so a key that was removed is caught here.
    for (const QString& key : before.keys())
        if (!after.contains(key))
            changed.insert(key);
    return changed;
}

TEST(CorrelationCodes, EachCodeWritesExactlyItsKeysAndCorr)
{
    // One row per code: the keys it must change, and the number it leaves in "corr".
    struct Case
    {
        int code;
        QSet<QString> keys;  // besides "corr"
        // For a set (codes above 100) this is one member's number, never the set's own: 112 leaves
        // 6, the last of 15, 12, 6.
        int corr;
    };
    // The seven keys written by the codes that derive everything from the name's carbon number.
    const QSet<QString> table{"mw", "Tc", "Pc", "Vc", "SG", "Tb", "omega"};
    const QSet<QString> tbCriticalOmega{"Tb", "Tc", "Pc", "omega"};
    const QSet<QString> tbCriticalMwOmega{"Tb", "Tc", "Pc", "Vc", "mw", "omega"};
    const Case cases[] = {
        {0, table, 0},
        {1, {"Tc", "Pc", "Vc", "Tb", "omega"}, 1},
        {2, {"Tc", "Pc", "Vc", "mw", "omega"}, 2},
        {3, table, 3},
        {4, table, 4},
        {5, {"Tc", "Pc", "Vc", "Tb"}, 5},
        {6, {"omega"}, 6},
        {7, tbCriticalOmega, 7},
        {8, {"Tb", "Tc", "Pc"}, 8},
        {9, {"Tc", "Pc"}, 9},
        {10, {"Tc", "Pc", "omega"}, 10},
        {11, {"Tc", "Pc", "omega", "Vc"}, 11},
        {12, {"Tc", "Pc", "Vc", "mw"}, 12},
        {13, table, 13},
        {14, {"Tc", "Pc", "omega", "slope"}, 14},
        {15, {"Tb"}, 15},
        {16, {"Tb"}, 16},
        {101, {"Tc", "Pc", "Vc", "Tb", "omega"}, 6},
        {102, tbCriticalOmega, 7},
        {103, tbCriticalOmega, 6},
        {104, {"Tc", "Pc", "omega"}, 10},
        {105, {"Tc", "Pc", "omega", "Vc"}, 11},
        {106, {"Tc", "Pc", "Vc", "Tb", "omega"}, 1},
        {107, table, 3},
        {108, table, 4},
        {109, table, 0},
        {110, tbCriticalOmega, 6},
        {111, tbCriticalMwOmega, 2},
        {112, tbCriticalMwOmega, 6},
        {113, tbCriticalOmega, 6},
        {114, tbCriticalMwOmega, 2},
        {115, tbCriticalMwOmega, 6},
        {116, table, 13},
        {117, {"Tc", "Pc", "omega", "slope"}, 14},
    };
    // Which single correlation writes each key, from the table's own rows for 0 to 16.
    const auto writtenBy = [&cases](int code, const QString& key) {
        // Looks up a single code's row, so it is meaningful only for 0 to 16; any other code
        // writes nothing.
        for (const Case& single : cases)
            if (single.code == code)
                return single.keys.contains(key);
        return false;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const Dictionary before = characterisedC8();
        Dictionary component = before.copy();
        // An ASSERT failure here ends the whole test, not only this row.
        ASSERT_TRUE(applyCorrelation(component, correlationCodeFromNumber(c.code)));
        QSet<QString> expected = c.keys;
        expected.insert("corr");
        // Every write is credited in "sources", which the starting record lacks, so it always
        // shows as added.
        expected.insert("sources");
        EXPECT_EQ(changedKeys(before, component), expected);
        EXPECT_EQ(component.intValue("corr"), c.corr);
        EXPECT_TRUE(component.value("corr").isInt());
        // Each key is credited to the correlation that wrote it last: in a set, not always its last one.
        QList<int> members{c.code};
        // A set is expanded into its members in their run order; a single code is its own only
        // member.
        if (c.code > 100) {
            members.clear();
            for (const CorrelationCode member : correlationsOfSet(correlationCodeFromNumber(c.code)))
                members << code_number(member);
        }
        // Keeps the last member that writes the key. For 112 (15, 12, 6), "Tb" is credited to 15,
        // "Tc" and "mw" to 12, and "omega" to 6.
        for (const QString& key : c.keys) {
            int last = -1;
            for (const int member : members)
                if (writtenBy(member, key))
                    last = member;
            EXPECT_EQ(recordedPropertySource(component, key), QStringLiteral("correlation %1").arg(last)) << key.toStdString();
        }
        // One source entry per written key and no more, so no key the code left alone gains a
        // credit.
        EXPECT_EQ(component.dictionaryValue("sources").keys().size(), c.keys.size()) << "no key it did not write";
    }
    // These codes fall below 0, just past 16, between the singles and the sets, just past 117, and
    // far out. Each is refused, and the record must stay exactly as it was.
    for (const int code : {-1, 17, 100, 118, 1000}) {
        const Dictionary before = characterisedC8();
        Dictionary component = before.copy();
        EXPECT_EQ(outcomeText(applyCorrelation(component, correlationCodeFromNumber(code))),
                  unknownCorrelationCode().sentence)
            << code;
        EXPECT_TRUE(component.isEqualTo(before)) << code;
    }
}

// A set runs its correlations on what the previous one left: 112's Twu reads the
// Pedersen boiling point and Edmister the Twu critical properties.
TEST(CorrelationCodes, SetsChainTheirCorrelations)
{
    Dictionary chained = characterisedC8();
    (void)applyCorrelation(chained, correlationCodeFromNumber(112));
    Dictionary stepwise = characterisedC8();
    for (const int code : {15, 12, 6})
        (void)applyCorrelation(stepwise, correlationCodeFromNumber(code));
    // Whole-record equality, so "corr" and the credited sources must match the step-by-step run
    // too.
    EXPECT_TRUE(chained.isEqualTo(stepwise));

    Dictionary single = characterisedC8();
    Dictionary set = characterisedC8();
    (void)applyCorrelation(single, correlationCodeFromNumber(13));
    (void)applyCorrelation(set, correlationCodeFromNumber(116));
    // Set 116 behaves exactly like code 13 on its own, as its table row also says.
    EXPECT_TRUE(single.isEqualTo(set));
}

// A set whose later correlation fails is undone as a whole: Pedersen's boiling point of
// a 3000 g/mol cut lies beyond Twu's reach, and the record keeps its own "Tb" too.
TEST(CorrelationCodes, SetThatFailsPartWayLeavesTheRecordUnchanged)
{
    Dictionary heavy = characterisedC8();
    heavy.setValue("mw", 3000.0);
    heavy.setValue("SG", 1.0);
    const Dictionary before = heavy.copy();
    EXPECT_EQ(outcomeText(applyCorrelation(heavy, correlationCodeFromNumber(112))),
              noValidCorrelationResult().sentence);
    // The earlier members' writes, such as the first member's "Tb", are discarded along with the
    // failing one.
    EXPECT_TRUE(heavy.isEqualTo(before));

    Dictionary plusFraction = characterisedC8();
    plusFraction.setValue("nc", 3005);  // a C5+: Pedersen's Tb is fine, Jianzhong refuses
    const Dictionary plusBefore = plusFraction.copy();
    EXPECT_EQ(outcomeText(applyCorrelation(plusFraction, correlationCodeFromNumber(111))),
              outsideCorrelationRange().sentence);
    EXPECT_TRUE(plusFraction.isEqualTo(plusBefore));
}

TEST(ComponentNaming, NamesThenCharacterisesByCode)
{
    Dictionary c1;
    (void)setComponentName("C1", c1, correlationCodeFromNumber(5));
    EXPECT_EQ(c1.intValue("corr"), 5);
    EXPECT_NEAR(c1.doubleValue("Tc"), 190.555 - 273.15, 1e-12);  // built-in, no Riazi-Daubert

    Dictionary c7{{"mole", 3.0}, {"mw", 96.0}, {"SG", 0.727}};
    // Naming fills "nc" from the name, keeps the caller's "mole", and leaves "corr" at 6, the
    // number the set stores.
    EXPECT_TRUE(setComponentName("C7", c7, correlationCodeFromNumber(101)));
    EXPECT_EQ(c7.intValue("nc"), 7);
    EXPECT_EQ(c7.intValue("corr"), 6);
    EXPECT_NEAR(c7.doubleValue("Tc"), 262.080, 5e-4);
    EXPECT_NEAR(c7.doubleValue("omega"), 0.36924, 5e-5);
    EXPECT_EQ(c7.doubleValue("mole"), 3.0);

    // An empty record named C7 takes its molar weight 95 from the code's carbon-number data.
    Dictionary cut;
    EXPECT_TRUE(setComponentName("C7", cut, correlationCodeFromNumber(13)));
    EXPECT_EQ(cut.doubleValue("mw"), 95);
    // Renaming re-characterises.
    EXPECT_TRUE(setComponentName("C9", cut, correlationCodeFromNumber(0)));
    EXPECT_EQ(cut.stringValue("name"), "C9");
    // Renaming replaces the molar weight from C7's 95 with C9's 128, instead of keeping the old
    // value.
    EXPECT_EQ(cut.doubleValue("mw"), 128);
    EXPECT_EQ(cut.intValue("corr"), 0);

    // A name with no carbon number is refused, but only after "name" and "nc" (0) have been
    // written.
    Dictionary methane;
    EXPECT_EQ(outcomeText(setComponentName("CH4", methane, correlationCodeFromNumber(0))),
              outsideCorrelationRange().sentence);
    EXPECT_EQ(methane.keys(), (QStringList{"name", "nc"}));
    EXPECT_EQ(methane.intValue("nc"), 0);
}

// Builds a fluid named "Test" whose components are characterised by code 0 through their names.
// Refusals are ignored, so a name such as CH4 still enters with just its name, nc and mole.
Dictionary fluidOf(std::initializer_list<std::pair<const char*, double>> components)
{
    Array list;
    for (const auto& [name, mole] : components) {
        Dictionary component;
        (void)setComponentName(name, component, correlationCodeFromNumber(0));
        component.setValue("mole", mole);
        list.append(component);
    }
    return Dictionary{{"name", "Test"}, {"components", list}};
}

// The whole-fluid correlation characterises the heavy fractions only; iC4 and iC5 keep
// their built-in data, and a component the code cannot characterise is left as it was
// and reported.
TEST(FluidCorrelation, CharacterisesHeavyFractionsAndReportsThoseItCannot)
{
    Dictionary fluid = fluidOf({{"N2", 1},  {"CO2", 1},  {"H2S", 1},  {"C1", 40}, {"C2", 5},  {"C3", 4},
                                {"iC4", 2}, {"nC4", 2},  {"iC5", 2},  {"C5", 2},  {"C6", 2},  {"C7", 10},
                                {"C20", 8}, {"C7+", 10}, {"Cn2", 5},  {"C50+", 5}});
    const Dictionary before = fluid.deepCopy();
    RecordingLog log;
    // The return value counts heavy fractions left uncharacterised: only C50+ here.
    EXPECT_EQ(applyFluidCorrelation(fluid, CorrelationCode::katzFiroozabadi, log), 1);

    const Array components = fluid.arrayValue("components");
    const Array original = before.arrayValue("components");
    for (int i = 0; i < components.size(); ++i) {
        const Dictionary component = components.at(i).toDictionary();
        const QString name = component.stringValue("name");
        // Only these four change; gases, light ends, iC4, iC5 and the refused C50+ must compare
        // equal to the copy.
        const bool characterised = QStringList{"C7", "C20", "C7+", "Cn2"}.contains(name);
        EXPECT_EQ(component.isEqualTo(original.at(i).toDictionary()), !characterised) << name.toStdString();
        if (characterised) {
            // The whole-fluid correlation stores 3, the same number code 3 stores in the table.
            EXPECT_EQ(component.intValue("corr"), 3) << name.toStdString();
        }
    }
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().first().contains("C50+")) << log.lines().first().toStdString();
    // Each reported component gives exactly one log line, ending in a newline.
    EXPECT_TRUE(log.lines().first().endsWith("\n"));

    // An unknown code changes nothing and says so for each heavy fraction.
    const Dictionary second = fluid.deepCopy();
    // An unknown code fails on all five heavy fractions (C7, C20, C7+, Cn2, C50+), adding five
    // lines to the one already logged.
    EXPECT_EQ(applyFluidCorrelation(second, correlationCodeFromNumber(200), log), 5);
    EXPECT_TRUE(second.isEqualTo(fluid));
    EXPECT_EQ(log.lines().size(), 6);
    // A record without components has nothing to characterise and reports 0.
    EXPECT_EQ(applyFluidCorrelation(Dictionary{}, CorrelationCode::katzFiroozabadi, log), 0);
}

TEST(McCainClassification, ByTheHeavyAndLightMoleFractions)
{
    struct Case
    {
        Dictionary fluid;
        const char* type;
    };
    // A lower-case "c1" is not recognised as methane and counts as heavy. An all-zero fluid cannot
    // be classified.
    const Case cases[] = {
        {fluidOf({{"C1", 20}, {"C7+", 80}}), "Low shrinkage oil"},
        {fluidOf({{"C1", 30}, {"C10", 70}}), "Low shrinkage oil"},
        {fluidOf({{"C1", 60}, {"C2", 10}, {"C7+", 30}}), "Ordinary black oil"},
        {fluidOf({{"C1", 75}, {"nC4", 12.5}, {"Cn1", 12.5}}), "Volatile oil"},
        {fluidOf({{"C1", 92}, {"C2", 8}}), "Dry gas"},
        {fluidOf({{"N2", 50}, {"CH4", 41}, {"CO2", 9}}), "Dry gas"},
        {fluidOf({{"C1", 85}, {"C3", 10}, {"C7+", 5}}), "Gas condensate"},
        {fluidOf({{"c1", 100}}), "Low shrinkage oil"},  // lower case counts as heavy
        // No amount of anything is no fluid to classify.
        {Dictionary{}, "not calculated"},
        {fluidOf({{"C1", 0}, {"C7+", 0}}), "not calculated"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(getMcCainFluidType(c.fluid), c.type) << c.fluid.arrayValue("components").size();
}

// Stamataki's slope of the alpha function replaces the one omega gives: once another correlation
// or the built-in data write another omega, that slope, made for the former omega, goes with it.
TEST(CorrelationCodes, AnotherOmegaDropsTheSlopeMadeForTheFormerOne)
{
    Dictionary component = characterisedC8();
    ASSERT_TRUE(applyCorrelation(component, CorrelationCode::stamataki));
    ASSERT_TRUE(component.contains("slope"));
    // Copied while "slope" is still present, so renaming can be checked on the same starting
    // point.
    Dictionary renamed = component.copy();
    ASSERT_TRUE(applyCorrelation(component, CorrelationCode(101)));  // Riazi-Daubert, then Edmister's omega
    EXPECT_FALSE(component.contains("slope"));
    // Dropping the slope also removes its credit in the sources.
    EXPECT_TRUE(recordedPropertySource(component, "slope").isEmpty());
    // Naming as C3 writes the built-in omega, which must take the slope away.
    ASSERT_TRUE(setComponentName("C3", renamed, CorrelationCode::jianzhong0));
    EXPECT_FALSE(renamed.contains("slope")) << "C3's built-in omega";
    Dictionary tbOnly = characterisedC8();
    ASSERT_TRUE(applyCorrelation(tbOnly, CorrelationCode::stamataki));
    // This correlation writes no omega, so the slope made for the current omega stays.
    ASSERT_TRUE(applyCorrelation(tbOnly, CorrelationCode::whitsonTb));
    EXPECT_TRUE(tbOnly.contains("slope")) << "a correlation writing no omega keeps it";
}
}  // namespace
