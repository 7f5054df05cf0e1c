// Flashes of fluids that plainly have two phases, where the equilibrium solve from the
// ideal-mixture start loses its way (CO2-rich and pentane-rich fluids with a trace of heavy
// oil, hot): the flash answers them, as the textbook does.
#include "support/LibraryFluids.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using test::LibraryPart;

struct PlainTwoPhaseState {
    EquationOfState eos;
    std::vector<LibraryPart> parts;
    double T;  // degrees C
    double P;  // bar
};

const PlainTwoPhaseState kStates[] = {
    {EquationOfState::srk,
     {{"CO2", 95.5}, {"N2", 0.668}, {"iC4", 1.71}, {"nC4", 0.169}, {"iC5", 0.326}, {"C7", 1.01}, {"C11", 0.025},
      {"C24", 0.578}},
     264.64, 43.40},
    {EquationOfState::pengRobinson,
     {{"nC5", 94.2}, {"CO2", 2.94}, {"N2", 0.332}, {"C3", 0.149}, {"iC4", 0.139}, {"C14", 0.0323}, {"C20", 0.134},
      {"C24", 2.11}},
     295.92, 45.31},
    {EquationOfState::pengRobinson,
     {{"H2S", 8.13}, {"iC5", 40.6}, {"C8", 0.0175}, {"C9", 22.1}, {"C10", 2.89}, {"C14", 11.8}, {"C15", 6.73},
      {"C24", 7.71}},
     391.43, 19.52},
    {EquationOfState::srk, {{"H2S", 98.4345}, {"C9", 1.21936}, {"C15", 0.346093}}, 202.268 - 273.15, 4.37513},
    {EquationOfState::srk, {{"C9", 0.063309}, {"C24", 0.218067}, {"iC5", 55.7257}, {"iC4", 33.6625}, {"C20", 0.124314}, {"C2", 10.2061}}, 488.194 - 273.15, 4.95504},
};

TEST(FlashFallback, TwoPhasesWhereTheTextbookFindsThem)
{
    for (const PlainTwoPhaseState& s : kStates) {
        CalculationInterface ci(FluidType::componentList, s.eos);
        ASSERT_TRUE(ci.setModelFluid(FluidType::componentList, test::libraryFluid(s.parts)));
        const test::Feed feed = test::normalisedFeed(ci);
        const auto mixture = test::textbookMixtureOf(feed, s.eos);
        const double T = s.T + 273.15;
        ASSERT_FALSE(textbook::isStable(mixture, T, s.P * 1e5, feed.z)) << s.T << " °C";

        const Oil::FlashResult answer = ci.flash(Temperature::fromKelvin(T), Pressure::fromBar(s.P));
        ASSERT_TRUE(answer.twoPhases()) << s.T << " °C: " << flashNote(answer).value_or(QString()).toStdString();
        EXPECT_FALSE(answer->third_phase) << s.T << " °C: " << flashNote(answer).value_or(QString()).toStdString();
        EXPECT_EQ(test::textbookObjection(mixture, feed, ci, T, s.P * 1e5, answer, 1e-6), "") << s.T << " °C";
    }
}

}  // namespace
}  // namespace quorvel
