// A cold hydrogen-sulphide-rich fluid with a heavy end: its vapour-liquid split is not stable,
// a heavy liquid splits off it. The flash says that a third phase appears at this state, in
// its answer and in the log's flash report, where the textbook finds the split unstable too.
#include "support/LibraryFluids.h"
#include "support/SaturationChecks.h"

#include "calc/PropertyReports.h"
#include "support/comma_locale.h"

#include <QLocale>
#include <QString>

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace quorvel {
namespace {

// The cold hydrogen-sulphide-rich fluid and the state where its split is not stable.
class ThirdPhaseFlash : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ci.setModelFluid(FluidType::componentList,
                                     test::libraryFluid({{"H2S", 92.6}, {"CO2", 0.217}, {"C1", 1.23}, {"iC4", 0.584},
                                                         {"C10", 1.27}, {"C24", 2.39}, {"C30", 1.76}})));
    }

    static constexpr double T = 246.0, P = 6.10;  // K, bar
    CalculationInterface ci{FluidType::componentList, EquationOfState::pengRobinson};
};

// The state as the reader's locale writes it, two decimals.
std::string stateInLocale(double celsius, double bar)
{
    const QLocale locale;
    return QStringLiteral("%1°C and %2 bar")
        .arg(locale.toString(celsius, 'f', 2), locale.toString(bar, 'f', 2))
        .toStdString();
}

TEST_F(ThirdPhaseFlash, SaidInTheAnswerAndTheReport)
{
    const test::Feed feed = test::normalisedFeed(ci);
    const auto mixture = test::textbookMixtureOf(feed, EquationOfState::pengRobinson);

    const Oil::FlashResult answer = ci.flash(Temperature::fromKelvin(T), Pressure::fromBar(P));
    const std::string note = flashNote(answer).value_or(QString()).toStdString();
    ASSERT_TRUE(answer.twoPhases()) << note;
    ASSERT_TRUE(answer->third_phase);
    EXPECT_EQ(answer.temperature(), Temperature::fromKelvin(T));
    EXPECT_EQ(answer.pressure(), Pressure::fromBar(P));
    EXPECT_NE(note.find("A third phase appears at " + stateInLocale(T - 273.15, P) + ": "), std::string::npos) << note;
    // The textbook's tangent-plane test finds a phase splitting off the split's liquid.
    std::vector<double> x;
    for (int i = 0; i < ci.getNumberOfComponents(); ++i)
        if (ci.getIsoplethComposition(i) > 0)
            x.push_back(answer->liquid_composition[i]);
    EXPECT_FALSE(textbook::isStable(mixture, T, P * 1e5, x, test::kPhaseMargin));

    const std::string report = flashPropertiesReport(ci, Temperature::fromKelvin(T), Pressure::fromBar(P));
    EXPECT_NE(report.find(note), std::string::npos) << report;
}

// Under a locale whose decimal mark is a comma, one flash report writes every number with it:
// the conditions and the note on the third phase alike.
TEST_F(ThirdPhaseFlash, ReportWritesEveryNumberInTheLocalesForm)
{
    const CommaLocale comma;
    if (!comma.active())
        GTEST_SKIP() << comma.why().toStdString();
    const std::string report = flashPropertiesReport(ci, Temperature::fromKelvin(T), Pressure::fromBar(P));
    EXPECT_NE(report.find("246,00 K"), std::string::npos) << report;
    EXPECT_NE(report.find("A third phase appears at -27,15°C and 6,10 bar"), std::string::npos) << report;
    const std::regex pointMark(R"(\d\.\d)");
    EXPECT_FALSE(std::regex_search(report, pointMark)) << report;
}


// States of hydrogen-sulphide- and carbon-dioxide-rich fluids with a heavy end, on a grid about
// where two liquids, or a liquid and a gas, or three phases are stable: the flash answers what
// the textbook finds, each phase taken by the lowest-Gibbs-energy split both of whose phases
// pass the textbook's tangent-plane test from every component nearly pure. One phase where the
// textbook feed is stable; the stable two-phase split where there is one, with no third phase
// said; a third phase said where no split of two is stable, and the phase it says splits off one
// the textbook finds splitting off.
struct GridCase {
    const char* name;
    std::vector<test::LibraryPart> parts;
    double lowT, highT;  // °C
    double lowP, highP;  // bar
    int temperatures, pressures;
};

void PrintTo(const GridCase& c, std::ostream* os) { *os << c.name; }

class StatesAboutTwoLiquids : public testing::TestWithParam<GridCase> {};

// The answer's liquid and vapour over the components present, as the textbook takes them.
std::pair<std::vector<double>, std::vector<double>> presentPhases(const CalculationInterface& ci,
                                                                  const Oil::FlashResult& answer)
{
    std::vector<double> x, y;
    for (int i = 0; i < ci.getNumberOfComponents(); ++i)
        if (ci.getIsoplethComposition(i) > 0) {
            x.push_back(answer->liquid_composition[i]);
            y.push_back(answer->vapour_composition[i]);
        }
    return {x, y};
}

// What the textbook finds wrong with a third phase's note, empty when nothing. The flash tests its
// liquid first: a phase splitting off the liquid is said where the textbook finds the liquid
// unstable, lighter or heavier than it as the textbook's phase is; one off the vapour only where
// the textbook finds the liquid stable and the vapour not.
std::string thirdPhaseObjection(const test::Feed& feed, const textbook::PengRobinsonMixture& mixture,
                                const CalculationInterface& ci, double T, double P, const Oil::FlashResult& answer)
{
    using ThirdPhase = Oil::ThirdPhase;
    const auto [x, y] = presentPhases(ci, answer);
    const ThirdPhase said = *answer->third_phase;
    const bool offVapour = said == ThirdPhase::lighterOffVapour || said == ThirdPhase::liquidOffVapour;
    const bool lighter = said == ThirdPhase::lighterOffVapour || said == ThirdPhase::lighterOffLiquid;
    const auto offLiquid = textbook::incipientPhase(mixture, T, P, x, test::kPhaseMargin);
    if (offVapour && offLiquid)
        return "a phase said to split off the vapour where the textbook's splits off the liquid";
    const std::vector<double>& phase = offVapour ? y : x;
    const auto off = offVapour ? textbook::incipientPhase(mixture, T, P, y, test::kPhaseMargin) : offLiquid;
    if (!off)
        return std::string("the textbook finds the ") + (offVapour ? "vapour" : "liquid") + " stable";
    if ((test::molarWeightOf(feed.species, *off) < test::molarWeightOf(feed.species, phase)) != lighter)
        return std::string("a ") + (lighter ? "lighter" : "heavier") + " phase said where the textbook's is "
               + (lighter ? "heavier" : "lighter");
    return {};
}

TEST_P(StatesAboutTwoLiquids, AnswerTheTextbooksPhases)
{
    const GridCase& grid = GetParam();
    CalculationInterface ci(FluidType::componentList, EquationOfState::pengRobinson);
    ASSERT_TRUE(ci.setModelFluid(FluidType::componentList, test::libraryFluid(grid.parts)));
    const test::Feed feed = test::normalisedFeed(ci);
    const auto mixture = test::textbookMixtureOf(feed, EquationOfState::pengRobinson);
    std::vector<std::string> faults;
    int states = 0;
    for (int i = 0; i < grid.temperatures; ++i)
        for (int j = 0; j < grid.pressures; ++j) {
            ++states;
            const double t = grid.lowT + (grid.highT - grid.lowT) * i / std::max(1, grid.temperatures - 1);
            const double bar = grid.lowP * std::pow(grid.highP / grid.lowP, double(j) / std::max(1, grid.pressures - 1));
            const double T = t + 273.15, P = bar * 1e5;
            const Oil::FlashResult answer = ci.flash(Temperature::fromKelvin(T), Pressure::fromBar(bar));
            std::ostringstream at;
            at << t << " °C, " << bar << " bar: ";
            const test::TextbookPhases expected = test::textbookPhasesAt(mixture, feed, T, P);
            if (!answer.twoPhases() && answer.failure() != equilibrium_failure::one_phase) {
                faults.push_back(at.str() + "refused (" + flashNote(answer).value_or(QString()).toStdString() + ")");
                continue;
            }
            if (expected == test::TextbookPhases::one) {
                if (answer.twoPhases())
                    faults.push_back(at.str() + "two phases where the textbook feed is stable");
                continue;
            }
            if (!answer.twoPhases()) {
                faults.push_back(at.str() + "one phase where the textbook has " + test::nameOf(expected));
                continue;
            }
            if (answer->third_phase.has_value() != (expected == test::TextbookPhases::threeOrMore)) {
                faults.push_back(at.str() + (answer->third_phase ? "a third phase said" : "no third phase said")
                                 + " where the textbook has " + test::nameOf(expected) + " (" + flashNote(answer).value_or(QString()).toStdString() + ")");
                continue;
            }
            const std::string objection = answer->third_phase
                                              ? thirdPhaseObjection(feed, mixture, ci, T, P, answer)
                                              : test::textbookObjection(mixture, feed, ci, T, P, answer, 1e-6);
            if (!objection.empty())
                faults.push_back(at.str() + objection + " (" + flashNote(answer).value_or(QString()).toStdString() + ")");
        }
    std::ostringstream listed;
    for (std::size_t k = 0; k < std::min<std::size_t>(faults.size(), 15); ++k)
        listed << faults[k] << '\n';
    EXPECT_TRUE(faults.empty()) << faults.size() << " of " << states << " states:\n" << listed.str();
}

INSTANTIATE_TEST_SUITE_P(
    Fluids, StatesAboutTwoLiquids,
    testing::Values(GridCase{"HydrogenSulphideMethaneC25", {{"H2S", 58}, {"C1", 21.6}, {"C25", 20.4}},
                             -70, -40, 15, 400, 7, 9},
                    GridCase{"CarbonDioxideHydrogenSulphideC24", {{"CO2", 55.3}, {"H2S", 43.9}, {"C24", 0.8}},
                             -27.37, -26.37, 10.09, 10.69, 5, 5},
                    // Of more than the most nearly pure trials a test runs: a lighter, hydrogen-sulphide-
                    // rich liquid splits off the liquid, found from hydrogen sulphide nearly pure alone.
                    GridCase{"HydrogenSulphideWithThirtyOthers",
                             {{"H2S", 59.4667}, {"C28", 1.39251}, {"C27", 1.01681}, {"C12", 0.639207},
                              {"nC5", 2.71392}, {"C3", 1.77797}, {"nC4", 0.157559}, {"C10", 1.47804},
                              {"CO2", 1.07669}, {"C15", 1.27924}, {"C30", 2.07121}, {"C13", 0.904554},
                              {"C2", 2.72856}, {"C17", 1.49175}, {"C8", 0.151059}, {"C29", 2.16719}, {"C6", 2.11073},
                              {"C14", 2.317}, {"C11", 0.496459}, {"C20", 0.418771}, {"C16", 2.17416},
                              {"C9", 1.65386}, {"C23", 0.261792}, {"C1", 2.29402}, {"N2", 2.28951}, {"iC4", 2.76969},
                              {"C22", 1.68631}, {"iC5", 0.50219}, {"C25", 0.160016}, {"C19", 0.173987},
                              {"C18", 0.178611}},
                             -68.15, -68.15, 1.67955, 1.67955, 1, 1},
                    GridCase{"HydrogenSulphideWithThirtyThreeOthers",
                             {{"H2S", 79.2875}, {"C23", 0.676333}, {"C24", 0.803478}, {"C22", 0.759733},
                              {"C27", 0.921683}, {"C7", 1.322}, {"C17", 0.404562}, {"C19", 0.407938},
                              {"iC5", 0.555995}, {"C10", 0.724813}, {"C16", 0.28961}, {"C29", 0.313646},
                              {"C2", 0.21508}, {"C15", 1.05281}, {"iC4", 0.637869}, {"C6", 0.269753},
                              {"C1", 0.470469}, {"N2", 0.224272}, {"C30", 1.01183}, {"C21", 0.962772},
                              {"C13", 0.247928}, {"nC5", 0.30851}, {"C12", 1.10087}, {"CO2", 0.46933},
                              {"C28", 1.06894}, {"nC4", 0.319467}, {"C18", 0.563179}, {"C26", 0.399782},
                              {"C9", 0.179814}, {"C3", 0.466209}, {"C25", 0.194182}, {"C11", 1.32436},
                              {"C8", 0.683248}, {"C14", 1.36202}},
                             -38.15, -38.15, 2.82089, 2.82089, 1, 1}),
    [](const testing::TestParamInfo<GridCase>& info) { return std::string(info.param.name); });

// Gases with a heavy end, split into a gas and a liquid both of which the textbook finds stable.
// The split's solve leaves the fugacities of its phases a little apart (the heavy end is a trace
// in the gas): a trial from the gas that ends on the liquid lies a hair below the tangent plane
// there, and is that liquid, not a third phase; where they are left a few per cent apart, the
// trial ends a little off the liquid, and its split with the gas is the answer's own. The flash
// answers the textbook's split with no third phase said.
struct StableSplitCase {
    const char* name;
    EquationOfState eos;
    std::vector<test::LibraryPart> parts;
    double T;  // K
    double P;  // bar
    InteractionCoefficients kij = InteractionCoefficients::own;
};

void PrintTo(const StableSplitCase& c, std::ostream* os) { *os << c.name; }

class StatesWithAStableSplit : public testing::TestWithParam<StableSplitCase> {};

TEST_P(StatesWithAStableSplit, AnswerItWithNoThirdPhase)
{
    const StableSplitCase& c = GetParam();
    CalculationInterface ci(FluidType::componentList, c.eos);
    ci.setInteractionCoefficients(c.kij);
    ASSERT_TRUE(ci.setModelFluid(FluidType::componentList, test::libraryFluid(c.parts)));
    const test::Feed feed = test::normalisedFeed(ci);
    const auto mixture = test::textbookMixtureOf(feed, c.eos,
                                                 c.kij == InteractionCoefficients::none ? textbook::Interaction::none
                                                                                        : textbook::Interaction::correlated);
    const double P = c.P * 1e5;
    // The textbook's proof of instability: far above a solver's tolerance.
    constexpr double kPlainInstability = 1e-6;
    ASSERT_TRUE(test::textbookHasTwoPhases(mixture, c.T, P, feed.z, kPlainInstability));
    const Oil::FlashResult answer = ci.flash(Temperature::fromKelvin(c.T), Pressure::fromBar(c.P));
    ASSERT_TRUE(answer.twoPhases()) << flashNote(answer).value_or(QString()).toStdString();
    EXPECT_FALSE(answer->third_phase) << flashNote(answer).value_or(QString()).toStdString();
    EXPECT_EQ(test::textbookObjection(mixture, feed, ci, c.T, P, answer, 1e-6), "");
    // Each fraction, a trace in the gas too, where its fugacity is the other phase's, to the
    // few millionths in ln f the split's solve leaves.
    const auto [x, y] = presentPhases(ci, answer);
    EXPECT_LT(test::largestFugacityDifference(mixture, c.T, P, x, y), 1e-4);
}

INSTANTIATE_TEST_SUITE_P(
    Gases, StatesWithAStableSplit,
    testing::Values(
        StableSplitCase{"NitrogenC29", EquationOfState::pengRobinson, {{"N2", 86.6217}, {"C29", 13.3783}}, 234.589, 1.59876},
        StableSplitCase{"NitrogenC6C29", EquationOfState::pengRobinson, {{"N2", 60.3882}, {"C6", 7.94652}, {"C29", 31.6653}},
                        423.723, 5.02884},
        StableSplitCase{"NitrogenWithPropaneToC21", EquationOfState::pengRobinson,
                        {{"N2", 73.0035}, {"C21", 8.43056}, {"iC5", 4.85061}, {"C13", 11.6132}, {"C3", 2.10216}}, 265.851,
                        13.7697},
        StableSplitCase{"CarbonDioxideWithEthaneToC30", EquationOfState::srk,
                        {{"CO2", 86.7359}, {"C2", 4.35608}, {"C30", 1.45915}, {"C3", 2.5818}, {"C12", 1.87638},
                         {"C25", 2.31152}, {"C9", 0.679162}},
                        209.958, 1.93402},
        StableSplitCase{"HydrogenSulphideWithMethaneToC29", EquationOfState::srk,
                        {{"H2S", 41.3458}, {"C2", 1.05304}, {"C1", 6.08691}, {"C29", 7.0066}, {"C7", 7.08604}, {"C22", 7.14452},
                         {"C16", 4.58547}, {"C8", 6.50269}, {"iC5", 7.46846}, {"C21", 6.34776}, {"C28", 5.37266}},
                        235.805, 7.77796, InteractionCoefficients::none},
        // Its heaviest components a trace in the gas, some 1e-22 of their fraction in the liquid,
        // below what the material balances resolve: at these digits the solve left one of them 0.
        StableSplitCase{"NitrogenWithIsopentaneToC29", EquationOfState::srk,
                        {{"N2", 78.713363024802845}, {"C12", 1.0536963475931409}, {"C21", 2.105349914015159},
                         {"C23", 2.0137469398801899}, {"C15", 1.8235192954396346}, {"C10", 1.79055799576049},
                         {"C8", 0.16699143939211925}, {"C29", 0.97113521031531369}, {"C16", 1.6394387270065249},
                         {"C28", 3.067788521718108}, {"C6", 2.1808247694962772}, {"iC5", 0.83902261017428448},
                         {"C22", 0.70903572415586202}, {"C26", 1.6458360582548579}, {"C25", 1.2796934219951943}},
                        200.06474203510797, 10.81926513217044, InteractionCoefficients::none}),
    [](const testing::TestParamInfo<StableSplitCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvel
