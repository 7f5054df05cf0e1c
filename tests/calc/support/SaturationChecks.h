#pragma once

// Checks of a saturation pressure against the textbook's tangent-plane test on both sides of
// it, and the pressures a sentence of the log names.

#include "LoadedFluid.h"
#include "TextbookFlash.h"
#include "records/Outcome.h"
#include "support/screen_numbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <type_traits>
#include <vector>

namespace quorvel::test {

// Distance from a saturation pressure at which the textbook test tells the sides apart: relative,
// and at least the rounding of a pressure the log prints to 0.01 bar.
inline constexpr double kSide = 1e-3;
inline constexpr double kPrintedRounding = 0.006;  // bar

// Whether P (bar) lies where the textbook feed turns from unstable to stable: stable just above
// it when stableAbove, just below it otherwise.
inline ::testing::AssertionResult onTheTextbookBoundary(const textbook::PengRobinsonMixture& mixture,
                                                        const Feed& feed, double T, double P, bool stableAbove)
{
    const double side = std::max(P * kSide, kPrintedRounding);
    const double above = (P + side) * 1e5, below = (P - side) * 1e5;
    const bool stableUp = textbook::isStable(mixture, T, above, feed.z);
    const bool stableDown = textbook::isStable(mixture, T, below, feed.z);
    if (stableUp == stableAbove && stableDown == !stableAbove)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << P << " bar: the textbook feed is " << (stableUp ? "stable" : "unstable")
                                         << " above and " << (stableDown ? "stable" : "unstable") << " below";
}

// Whether three phases meet at P (Pa) for the textbook feed at T (K): a gas lighter than the feed
// splits off it a thousandth below P, a liquid heavier than the feed a thousandth above.
inline ::testing::AssertionResult threePhasesMeetAt(const textbook::PengRobinsonMixture& mixture, const Feed& feed,
                                                    double T, double P)
{
    const auto gas = textbook::incipientPhase(mixture, T, P * (1 - kSide), feed.z);
    const auto liquid = textbook::incipientPhase(mixture, T, P * (1 + kSide), feed.z);
    const double feedWeight = molarWeightOf(feed.species, feed.z);
    if (!gas || molarWeightOf(feed.species, *gas) >= feedWeight)
        return ::testing::AssertionFailure() << P / 1e5 << " bar: no gas lighter than the feed splits off below";
    if (!liquid || molarWeightOf(feed.species, *liquid) <= feedWeight)
        return ::testing::AssertionFailure() << P / 1e5 << " bar: no liquid heavier than the feed splits off above";
    return ::testing::AssertionSuccess();
}

// Whether the textbook feed at T (K) is unstable at every pressure from `from` to `to` (bar) in
// steps of `step`: no bubble point has a stable liquid above it there.
inline ::testing::AssertionResult unstableAtEveryPressure(const textbook::PengRobinsonMixture& mixture,
                                                          const Feed& feed, double T, double from, double to,
                                                          double step)
{
    for (double bar = from; bar <= to; bar += step)
        if (textbook::isStable(mixture, T, bar * 1e5, feed.z))
            return ::testing::AssertionFailure() << "the feed is stable at " << bar << " bar";
    return ::testing::AssertionSuccess();
}

// The pressures (bar) a sentence of the log names, in its order, written with the screen's
// decimal mark.
inline std::vector<double> pressuresIn(const std::string& text)
{
    std::vector<double> pressures;
    const std::regex number(R"(([0-9]+[.,][0-9]+) bar)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), number); it != std::sregex_iterator(); ++it)
        pressures.push_back(screenNumber(QString::fromStdString((*it)[1])));
    return pressures;
}

inline std::vector<double> pressuresIn(const QString& text)
{
    return pressuresIn(text.toStdString());
}

// What a saturation outcome says, for a failure message: its refusal, or the pressure found.
template <class T>
std::string toldBy(const Outcome<T>& outcome)
{
    if (!outcome)
        return outcome.refusal().sentence.toStdString();
    if constexpr (std::is_same_v<T, double>)
        return std::to_string(outcome.value()) + " bar";
    else
        return std::to_string(outcome->pressure.bar()) + " bar";
}

}  // namespace quorvel::test
