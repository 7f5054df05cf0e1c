// Flashes of a seeded set of fluids of the built-in library at random states, a third of them
// next to a saturation pressure, against the textbook solver: no refusal where the textbook
// finds a stable two-phase split, every two-phase answer an equilibrium of the textbook equations
// within 1e-6, none with an unstable phase unless the flash says a third phase appears, and no
// third phase said where the textbook has a stable two-phase split. The same with the engine's
// interaction coefficients and with none.
#include "support/RandomStates.h"

#include <gtest/gtest.h>

#include <sstream>

namespace quorvel {
namespace {

constexpr unsigned kSeed = 75;
constexpr int kFluids = 100;
constexpr int kStatesPerFluid = 30;
// The textbook's proof of instability: its trial lowers the Gibbs energy by more than this, far
// above a solver's tolerance (next to a critical point the tests of both sides stop short).
constexpr double kPlainInstability = 1e-6;

std::string nameOf(const test::RandomFluid& fluid, const test::RandomFluid::State& state)
{
    std::ostringstream text;
    text << (fluid.eos == EquationOfState::srk ? "SRK" : "PR");
    for (const test::LibraryPart& part : fluid.parts)
        text << ' ' << part.name << ' ' << part.mole;
    text << " at " << state.T << " K, " << state.P << " bar";
    return text.str();
}

struct Coefficients {
    InteractionCoefficients engine;
    textbook::Interaction textbook;
};

class RandomStateFlash : public testing::TestWithParam<Coefficients> {};

TEST_P(RandomStateFlash, AnswersAsTheTextbook)
{
    int flashed = 0, twoPhase = 0;
    std::vector<std::string> faults;
    for (test::RandomFluid& fluid : test::randomFluids(kSeed, kFluids, kStatesPerFluid)) {
        CalculationInterface ci(FluidType::componentList, fluid.eos);
        ci.setInteractionCoefficients(GetParam().engine);
        ASSERT_TRUE(ci.setModelFluid(FluidType::componentList, test::libraryFluid(fluid.parts)));
        const test::Feed feed = test::normalisedFeed(ci);
        const auto mixture = test::textbookMixtureOf(feed, fluid.eos, GetParam().textbook);
        test::moveNextToSaturation(fluid, mixture, feed.z, kSeed);
        for (const test::RandomFluid::State& state : fluid.states) {
            ++flashed;
            const double P = state.P * 1e5;
            const Oil::FlashResult answer = ci.flash(Temperature::fromKelvin(state.T), Pressure::fromBar(state.P));
            if (!answer.twoPhases()) {
                if (test::textbookHasTwoPhases(mixture, state.T, P, feed.z, kPlainInstability))
                    faults.push_back(nameOf(fluid, state) + ": no two phases (" + flashNote(answer).value_or(QString()).toStdString() + ")");
                continue;
            }
            ++twoPhase;
            if (answer->third_phase) {
                if (test::textbookHasTwoPhases(mixture, state.T, P, feed.z, kPlainInstability))
                    faults.push_back(nameOf(fluid, state) + ": a third phase said where the textbook's split is stable ("
                                     + flashNote(answer).value_or(QString()).toStdString() + ")");
                continue;
            }
            if (const std::string objection = test::textbookObjection(mixture, feed, ci, state.T, P, answer, 1e-6);
                !objection.empty())
                faults.push_back(nameOf(fluid, state) + ": " + objection);
        }
    }
    std::ostringstream listed;
    for (std::size_t k = 0; k < std::min<std::size_t>(faults.size(), 20); ++k)
        listed << faults[k] << '\n';
    EXPECT_TRUE(faults.empty()) << faults.size() << " of " << flashed << " states (" << twoPhase
                                << " two-phase):\n" << listed.str();
}

INSTANTIATE_TEST_SUITE_P(Kij, RandomStateFlash,
                         testing::Values(Coefficients{InteractionCoefficients::own, textbook::Interaction::correlated},
                                         Coefficients{InteractionCoefficients::none, textbook::Interaction::none}),
                         [](const testing::TestParamInfo<Coefficients>& info) {
                             return info.param.engine == InteractionCoefficients::own ? "Correlated" : "None";
                         });

}  // namespace
}  // namespace quorvel
