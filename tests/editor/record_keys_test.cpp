// The keys of the fluid, component and inclusion records against the spellings the document
// files hold, listed here apart from the code: a constant misspelt alike where a record is
// written and where it is read would otherwise pass every round trip and lose the value of
// every file written before. Then the records the system creates hold listed keys only.
#include "app/InclusionRecord.h"
#include "editor/FluidRecord.h"
#include "records/FluidRecordKeys.h"
#include "records/InclusionRecordKeys.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace quorvel;

namespace {

// The constant is held by reference, so it must outlive the initializer list that holds the
// Spelling.
struct Spelling
{
    const QString& constant;
    const char* stored;
};

void expectSpelledAsStored(std::initializer_list<Spelling> spellings)
{
    // Both sides are compared as std::string, so a failure prints the constant and the stored
    // spelling side by side.
    for (const Spelling& s : spellings)
        EXPECT_EQ(s.constant.toStdString(), s.stored);
}

// Turning the keys into an ordered set makes the comparisons independent of key order.
std::set<QString> keysOf(const Dictionary& record)
{
    const QStringList keys = record.keys();
    return {keys.begin(), keys.end()};
}

}  // namespace

TEST(RecordKeys, InclusionAndVolumeKeysAreSpelledAsTheFilesHoldThem)
{
    // The literals are the exact spellings the files hold, and case counts, so "Th" and "th" are
    // different keys.
    expectSpelledAsStored({{inclusionkey::name, "name"},
                           {inclusionkey::Th, "Th"},
                           {inclusionkey::Fv, "Fv"},
                           {inclusionkey::Tv, "Tv"},
                           {inclusionkey::homog, "homog"},
                           {inclusionkey::CO2, "CO2"},
                           {inclusionkey::N2, "N2"},
                           {inclusionkey::H2S, "H2S"},
                           {inclusionkey::type0, "type0"},
                           {inclusionkey::type1, "type1"},
                           {inclusionkey::comment, "comment"},
                           {inclusionkey::volumes, "volumes"},
                           {volumekey::Tvol, "Tvol"},
                           {volumekey::Fvol, "Fvol"},
                           {volumekey::code, "code"},
                           {homogvalue::liquid, "liquid"},
                           {homogvalue::gas, "gas"}});
}

TEST(RecordKeys, FluidKeysAreSpelledAsTheFilesHoldThem)
{
    using namespace fluidkey;
    // Several stored spellings differ from the constant's name: eos is "EOS", c7plus is "C7+",
    // sgC7plus is "SGC7+", gor is "GOR" and pcal is "Pcal".
    expectSpelledAsStored({{name, "name"},    {comment, "comment"}, {fluidType, "fluidType"}, {eos, "EOS"},
                           {components, "components"}, {tsat, "Tsat"}, {satPhase, "satPhase"}, {psat, "Psat"},
                           {bulkMw, "bulkMw"}, {c7plus, "C7+"},     {mwC7plus, "mwC7+"},     {sgC7plus, "SGC7+"},
                           {gor, "GOR"},       {api, "API"},        {texp, "Texp"},          {pexp, "Pexp"},
                           {hexp, "hexp"},     {alpha, "alpha"},    {beta, "beta"},          {delta, "delta"},
                           {CO2, "CO2"},       {N2, "N2"},          {H2S, "H2S"},            {C1, "C1"},
                           {C2, "C2"},         {C3, "C3"},          {C4, "C4"},              {C5, "C5"},
                           {C6, "C6"},         {pcal, "Pcal"},      {fvcal, "fvcal"},        {ardx, "ardx"},
                           {aadx, "aadx"},     {rmsx, "rmsx"},      {ardp, "ardp"},          {aadp, "aadp"},
                           {kij, "kij"}});
    // The i-th API method must map to "API" followed by i. The loop follows kApiMethods.size(), so
    // the six literals must cover every listed method.
    const char* const apiKeys[] = {"API0", "API1", "API2", "API3", "API4", "API5"};
    for (std::size_t i = 0; i < kApiMethods.size(); ++i)
        EXPECT_EQ(apiMethod(kApiMethods[i]).toStdString(), apiKeys[i]);
}

TEST(RecordKeys, ComponentKeysAreSpelledAsTheFilesHoldThem)
{
    using namespace componentkey;
    expectSpelledAsStored({{name, "name"},
                           {nc, "nc"},
                           {mole, "mole"},
                           {mw, "mw"},
                           {sg, "SG"},
                           {tc, "Tc"},
                           {tb, "Tb"},
                           {pc, "Pc"},
                           {vc, "Vc"},
                           {omega, "omega"},
                           {corr, "corr"},
                           {slope, "slope"},
                           {sources, "sources"}});
}

TEST(RecordKeys, ANewInclusionHoldsTheListedKeysAndItsTwoReadings)
{
    const Dictionary inclusion = newInclusionRecord();
    // A new inclusion holds exactly these twelve keys, no more and no fewer.
    EXPECT_EQ(keysOf(inclusion), (std::set<QString>{"name", "Th", "Fv", "Tv", "homog", "CO2", "N2", "H2S", "type0",
                                                    "type1", "comment", "volumes"}));
    const Array volumes = inclusion.arrayValue("volumes");
    // It starts with two volume readings, and each reading holds exactly Tvol, Fvol and code.
    ASSERT_EQ(volumes.size(), 2);
    for (const Value& point : volumes)
        EXPECT_EQ(keysOf(point.toDictionary()), (std::set<QString>{"Tvol", "Fvol", "code"}));
    // The readers take the stored spelling.
    EXPECT_EQ(homogenisationOf(Dictionary{{"homog", "liquid"}}), Homogenisation::toLiquid);
    EXPECT_EQ(homogenisationOf(Dictionary{{"homog", "gas"}}), Homogenisation::toVapour);
    EXPECT_TRUE(isPetroleumInclusion(Dictionary{{"type0", "Oil"}}));
}

TEST(RecordKeys, ANewFluidAndItsComponentHoldListedKeysOnly)
{
    const Dictionary fluid = makeNewFluid(true);
    // makeNewFluid(true) gives exactly five fluid keys and a single component holding 100 percent
    // of the mole.
    EXPECT_EQ(keysOf(fluid), (std::set<QString>{"name", "comment", "fluidType", "EOS", "components"}));
    const std::set<QString> componentKeys{"name", "nc",    "mole", "mw",   "SG",    "Tc",     "Tb",
                                          "Pc",   "Vc",    "omega", "corr", "slope", "sources"};
    const Array components = fluid.arrayValue("components");
    ASSERT_EQ(components.size(), 1);
    const std::set<QString> c1 = keysOf(components.at(0).toDictionary());
    // The component must hold these seven keys, while SG, Tb, Vc, corr, slope and sources are
    // allowed but not required. Any key outside the thirteen listed fails the test.
    for (const char* key : {"name", "nc", "mole", "mw", "Tc", "Pc", "omega"})
        EXPECT_TRUE(c1.count(key)) << key;
    for (const QString& key : c1)
        EXPECT_TRUE(componentKeys.count(key)) << key.toStdString();
    EXPECT_EQ(components.at(0).toDictionary().doubleValue("mole"), 100);
}
