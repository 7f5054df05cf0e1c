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

// What the textbook feed is at a state: one phase, two (a split both of whose phases are
// stable), or three or more (unstable, with no stable split into two).
enum class TextbookPhases { one, two, threeOrMore };

inline const char* nameOf(TextbookPhases phases)
{
    return phases == TextbookPhases::one ? "one phase" : phases == TextbookPhases::two ? "two phases" : "three phases";
}

inline TextbookPhases textbookPhasesAt(const textbook::PengRobinsonMixture& mixture, const Feed& feed, double T, double P)
{
    if (textbook::isStable(mixture, T, P, feed.z))
        return TextbookPhases::one;
    return textbook::stableSplit(mixture, T, P, feed.z) ? TextbookPhases::two : TextbookPhases::threeOrMore;
}

// How far (bar) a place the log names may lie from the textbook's.
inline constexpr double kNamedPlace = 0.1;

// Whether three phases meet at P (Pa) for the textbook feed at T (K), to within kNamedPlace: the
// feed has three phases or more on one side and not on the other.
inline ::testing::AssertionResult threePhasesMeetAt(const textbook::PengRobinsonMixture& mixture, const Feed& feed,
                                                    double T, double P)
{
    const TextbookPhases below = textbookPhasesAt(mixture, feed, T, P - kNamedPlace * 1e5);
    const TextbookPhases above = textbookPhasesAt(mixture, feed, T, P + kNamedPlace * 1e5);
    if ((below == TextbookPhases::threeOrMore) != (above == TextbookPhases::threeOrMore))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << P / 1e5 << " bar: the textbook feed has " << nameOf(below) << " "
                                         << kNamedPlace << " bar below and " << nameOf(above) << " above";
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
// decimal mark, small ones with their exponent.
inline std::vector<double> pressuresIn(const std::string& text)
{
    std::vector<double> pressures;
    const std::regex number(R"(([0-9]+[.,][0-9]+(?:e[-+][0-9]+)?) bar)");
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
