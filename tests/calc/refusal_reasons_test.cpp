// Every refusal of a homogenisation temperature and of a saturation point says something about
// the fluid: that it has no bubble (or dew) point at the temperature, that the temperature lies
// outside the range where it has one, that a second liquid appears at a named place. Each is
// held against the textbook mixture of the loaded fluid: its tangent-plane test along the
// pressure at that temperature and, for a second liquid, the pressure at which a gas starts to
// separate from its two liquids. Where the call answers instead, the answer must be a textbook
// saturation point of the kind asked for.
#include "calc/CIsochor.h"
#include "calc/CPhaseDiagram.h"
#include "calc/CalculationInterface.h"

#include "support/IsochoreCalls.h"
#include "support/LibraryFluids.h"
#include "support/LoadedFluid.h"
#include "support/PublishedCondensates.h"
#include "support/SaturationChecks.h"
#include "support/TestFluids.h"
#include "support/EnvelopeChecks.h"
#include "support/TextbookCriticalPoint.h"
#include "support/TextbookPhaseBoundaries.h"

#include "support/screen_numbers.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace quorvel {
namespace {

using namespace test;

constexpr double kKelvin = 273.15;
// The pressures the program searches and draws over (bar).
constexpr double kLowestP = 0.01;
constexpr double kHighestP = 2000;
// The saturation search's range (bar), which its refusals name.
constexpr double kSearchFrom = 1;
constexpr double kSearchTo = 1500;
// A named three-phase place is the textbook's to these.
constexpr double kPlaceT = 0.1;  // K
constexpr double kPlaceP = 0.1;  // bar
// How far above a named second-liquid pressure the textbook's two liquids are looked for, and
// how far below it the pressure at which a gas separates from them (Pa).
constexpr double kTwoLiquidsAbove = 0.5e5;
constexpr double kGasBelowReach = 30e5;

enum class Call { liquidTh, vapourTh, bubblePoint, dewPoint };

struct RefusalCase {
    std::string name;
    std::function<FluidRecord()> fluid;
    FluidType type = FluidType::componentList;
    EquationOfState eos = EquationOfState::pengRobinson;
    InteractionCoefficients kij = InteractionCoefficients::own;
    Call call = Call::liquidTh;
    double T = 0;                    // degrees Celsius; from the textbook critical point when `fromTc`
    bool fromTc = false;
    std::string expected = "";       // a refusal due here: a part of its sentence; empty: either
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

FluidRecord components(const std::vector<ComponentData>& parts)
{
    return fluidRecord(code_number(FluidType::componentList), parts);
}

FluidRecord alphaBeta(double alpha, double beta)
{
    return FluidRecord{{"name", "alpha-beta"}, {"fluidType", code_number(FluidType::alphaBeta)},
                       {"alpha", alpha}, {"beta", beta}, {"CO2", 0.0}, {"N2", 0.0}, {"H2S", 0.0}};
}

// What a call answered: a pressure (bar) or a refusal's sentence.
struct Said {
    std::optional<double> P;
    QString sentence;
};

bool bubbleKind(Call call) { return call == Call::liquidTh || call == Call::bubblePoint; }

std::string listed(const std::vector<textbook::SaturationBoundary>& boundaries)
{
    std::ostringstream text;
    text << "the textbook's boundaries:";
    for (const auto& b : boundaries)
        text << ' ' << b.P / 1e5 << " bar (" << (b.bubble() ? "bubble" : b.dew() ? "dew" : "other") << ')';
    if (boundaries.empty())
        text << " none";
    return text.str();
}

// The numbers a sentence names after `after`, as the screen shows them.
std::vector<double> numbersAfter(const QString& sentence, const QString& after)
{
    std::vector<double> numbers;
    const qsizetype at = sentence.indexOf(after);
    if (at < 0)
        return numbers;
    static const QRegularExpression number(QStringLiteral("-?[0-9]+([.,][0-9]+)?"));
    for (auto it = number.globalMatch(sentence.mid(at + after.size())); it.hasNext();)
        numbers.push_back(screenNumber(it.next().captured(0)));
    return numbers;
}

// Whether P (bar) is a textbook saturation point of the kind at T (K): a boundary of the
// textbook's found on a fine ladder within a hundredth of P, within a thousandth of it (or the
// rounding of a printed pressure).
::testing::AssertionResult saturationPointOfKind(const textbook::PengRobinsonMixture& mixture, const Feed& feed,
                                                 double T, double P, bool bubble)
{
    constexpr int kFineLadder = 2000;  // rungs a decade
    const std::vector<textbook::SaturationBoundary> near =
        textbook::saturationBoundaries(mixture, T, feed.z, P * 0.99e5, P * 1.01e5, kFineLadder);
    const double side = std::max(P * kSide, std::min(kPrintedRounding, P * 1e-2));
    for (const auto& b : near)
        if (std::fabs(b.P / 1e5 - P) < side && (bubble ? b.bubble() : b.dew()))
            return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "answered " << P << " bar; near it " << listed(near);
}

::testing::AssertionResult trueByTheTextbook(const Said& said, Call call, const textbook::PengRobinsonMixture& mixture,
                                             const Feed& feed, double T)
{
    const bool bubble = bubbleKind(call);
    if (said.P)
        return saturationPointOfKind(mixture, feed, T, *said.P, bubble);
    const auto inRange = [&](double from, double to) {
        return textbook::saturationBoundaries(mixture, T, feed.z, from * 1e5, to * 1e5);
    };
    const std::vector<textbook::SaturationBoundary> all = inRange(kLowestP, kHighestP);
    const auto ofKind = [&](const textbook::SaturationBoundary& b) { return bubble ? b.bubble() : b.dew(); };
    const bool hasOfKind = std::any_of(all.begin(), all.end(), ofKind);
    const QString& s = said.sentence;
    const auto fail = [&] { return ::testing::AssertionFailure() << '"' << s.toStdString() << "\": "; };
    if (s.contains(QStringLiteral("a second liquid appears at"))) {
        const std::vector<double> place = numbersAfter(s, QStringLiteral("a second liquid appears at"));
        if (place.size() < 2)
            return fail() << "names no place";
        if (std::fabs(place[0] + kKelvin - T) > kPlaceT)
            return fail() << "names another temperature";
        const std::optional<double> gas = textbook::gasAppearsFromTwoLiquids(mixture, T, feed.z,
                                                                             place[1] * 1e5 + kTwoLiquidsAbove,
                                                                             kGasBelowReach + kTwoLiquidsAbove);
        if (gas) {
            if (std::fabs(*gas / 1e5 - place[1]) > kPlaceP)
                return fail() << "the textbook's gas separates from its two liquids at " << *gas / 1e5 << " bar";
        } else if (!threePhasesMeetAt(mixture, feed, T, place[1] * 1e5)) {
            // The lighter liquid may be the first phase the textbook's test finds splitting off
            // the feed, where its search for the two liquids starts: three phases meet there all
            // the same.
            return fail() << "the textbook finds no gas separating from two liquids there, nor three phases meeting; "
                          << listed(all);
        }
        if (hasOfKind)
            return fail() << "the textbook has a bubble point; " << listed(all);
        return ::testing::AssertionSuccess();
    }
    if (s.contains(QStringLiteral("could not be solved")))
        return fail() << "gives no reason; " << listed(all);
    if (s.contains(QStringLiteral("no gas separates from the fluid between"))) {
        for (const auto& b : inRange(kSearchFrom, kSearchTo))
            if (b.lighterSplits)
                return fail() << "the textbook's gas separates at " << b.P / 1e5 << " bar";
        return ::testing::AssertionSuccess();
    }
    if (s.contains(QStringLiteral("no liquid drops out of the fluid between"))) {
        for (const auto& b : inRange(kSearchFrom, kSearchTo))
            if (!b.lighterSplits)
                return fail() << "the textbook's liquid drops out at " << b.P / 1e5 << " bar";
        return ::testing::AssertionSuccess();
    }
    // Every other refusal says the fluid has no point of the kind at T.
    if (hasOfKind)
        return fail() << "the textbook has one; " << listed(all);
    const QString instead = bubble ? QStringLiteral("a dew point here instead, at") : QStringLiteral("a bubble point here instead, at");
    if (s.contains(instead)) {
        const std::vector<double> other = numbersAfter(s, instead);
        const bool found = !other.empty() && std::any_of(all.begin(), all.end(), [&](const auto& b) {
            return (bubble ? b.dew() : b.bubble()) && std::fabs(b.P / 1e5 - other[0]) < std::max(other[0] * kSide, kPrintedRounding);
        });
        if (!found)
            return fail() << "the textbook has no such point; " << listed(all);
    }
    return ::testing::AssertionSuccess();
}

Said said(const Outcome<Pressure>& outcome)
{
    if (outcome)
        return {outcome->bar(), {}};
    return {std::nullopt, outcome.refusal().sentence};
}

class RefusalReasons : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusalReasons, AreTrueByTheTextbook)
{
    const RefusalCase& c = GetParam();
    CalculationInterface ci(c.type, c.eos);
    ci.setInteractionCoefficients(c.kij);
    const Envelope traced = traceEnvelope(ci, c.fluid());
    const Feed feed = normalisedFeed(ci);
    const textbook::PengRobinsonMixture mixture =
        textbookMixtureOf(feed, c.eos,
                          c.kij == InteractionCoefficients::none ? textbook::Interaction::none
                                                                 : textbook::Interaction::correlated);
    double Th = c.T;
    if (c.fromTc) {
        const std::vector<textbook::CriticalPoint> critical = reachableCriticalPoints(mixture, feed);
        ASSERT_FALSE(critical.empty());
        Th += std::max_element(critical.begin(), critical.end(), [](const auto& a, const auto& b) {
                  return a.T < b.T;
              })->T - kKelvin;
    }
    Said answer;
    if (c.call == Call::liquidTh || c.call == Call::vapourTh) {
        const Outcome<Isochores> made =
            ci.calculateIsochors(traced.diagram, nullptr, Temperature::fromCelsius(Th), std::nullopt,
                                 c.call == Call::liquidTh ? Homogenisation::toLiquid : Homogenisation::toVapour);
        if (made) {
            ASSERT_TRUE(made->biphasic);
            answer.P = made->biphasic->Ph();
        } else {
            answer.sentence = made.refusal().sentence;
        }
    } else {
        answer = said(ci.calculateSaturation(Temperature::fromCelsius(Th),
                                             c.call == Call::bubblePoint ? SaturationKind::bubblePoint
                                                                         : SaturationKind::dewPoint));
    }
    if (!c.expected.empty()) {
        EXPECT_TRUE(!answer.P && answer.sentence.contains(QString::fromStdString(c.expected)))
            << (answer.P ? std::to_string(*answer.P) + " bar" : answer.sentence.toStdString());
    }
    EXPECT_TRUE(trueByTheTextbook(answer, c.call, mixture, feed, Th + kKelvin));
}

std::vector<RefusalCase> refusalCases()
{
    const auto c1c2 = [] { return components({withMole(kC1, 99), withMole(kC2, 1)}); };
    const auto c1c2c10 = [](double c1, double c2, double c10) {
        return [=] { return components({withMole(kC1, c1), withMole(kC2, c2), withMole(kC10, c10)}); };
    };
    const auto pr = EquationOfState::pengRobinson;
    const auto srk = EquationOfState::srk;
    const auto own = InteractionCoefficients::own;
    const auto condensate = [] { return components(nineComponentCondensate()); };
    const auto oil = [] { return components(nineComponentOil()); };
    const auto list = FluidType::componentList;
    const auto riazi = [] { return components(riaziDaubertOil()); };
    const auto wetGas = [] {
        return libraryFluid({{"C1", 97.8}, {"H2S", 0.365}, {"C2", 0.25}, {"C3", 0.159}, {"nC4", 0.119},
                             {"iC5", 0.592}, {"nC5", 0.0628}, {"C7", 0.165}, {"C13", 0.156}, {"C20", 0.372}});
    };
    return {
        // Methane with 1 % ethane has a bubble curve a few kelvin below its critical point.
        {"MethaneEthaneLiquidAtMinus90", c1c2, list, pr, own, Call::liquidTh, -90},
        {"MethaneEthaneLiquidAtMinus88", c1c2, list, pr, own, Call::liquidTh, -88},
        {"MethaneCarbonDioxideLiquidBelowTc", [] { return components({withMole(kC1, 98), withMole(kCO2, 2)}); }, list, pr, own, Call::liquidTh, -2, true},
        {"NitrogenMethaneEthaneButaneLiquidBelowTc", [] { return components({withMole(kN2, 30), withMole(kC1, 60), withMole(kC2, 5), withMole(knC4, 5)}); }, list, pr, own, Call::liquidTh, -8, true},
        {"MethaneDecaneNoKijLiquidBelowTc", [] { return components({withMole(kC1, 95), withMole(kC10, 5)}); }, list, pr, InteractionCoefficients::none, Call::liquidTh, -8, true},
        {"MethaneEthaneLiquidAboveTc", c1c2, list, pr, own, Call::liquidTh, 20, true, "too high"},
        {"MethaneEthaneVapourAboveCricondentherm", c1c2, list, pr, own, Call::vapourTh, 0, false, "too high"},
        {"MethaneEthaneDewAtRoomTemperature", c1c2, list, pr, own, Call::dewPoint, 20, false, "no liquid drops out"},
        // The Kenyon-Behie condensate's bubble curve runs below -49 degrees Celsius in SRK.
        {"KenyonBehieSrkLiquidAtMinus60", kenyonBehieCondensate, list, srk, own, Call::liquidTh, -60},
        {"KenyonBehieSrkLiquidAtMinus70", kenyonBehieCondensate, list, srk, own, Call::liquidTh, -70},
        // Its liquid meets a second liquid at -65 degrees Celsius; above that the bubble curve
        // goes on to the critical point.
        {"MethaneEthaneDecane63LiquidAtMinus60", c1c2c10(63, 27, 10), list, pr, own, Call::liquidTh, -60},
        {"MethaneEthaneDecane63LiquidAt0", c1c2c10(63, 27, 10), list, pr, own, Call::liquidTh, 0},
        {"MethaneEthaneDecane63LiquidAt85", c1c2c10(63, 27, 10), list, pr, own, Call::liquidTh, 85},
        // The bubble pressure falls below the lowest pressure drawn long before -140 degrees Celsius.
        {"PropaneDecaneLiquidAtMinus140", [] { return components({withMole(kC3, 5), withMole(kC10, 95)}); }, list, pr, own, Call::liquidTh, -140, false, "too low"},
        // A wet gas: below about -110 degrees Celsius a bubble point and a dew point far below
        // an atmosphere; above, an upper dew point of a few hundred bar.
        {"WetGasDewAtMinus135", wetGas, list, pr, own, Call::dewPoint, -135, false, "a bubble point here instead, at"},
        {"WetGasDewAtMinus90", wetGas, list, pr, own, Call::dewPoint, -90},
        {"WetGasDewAtZero", wetGas, list, pr, own, Call::dewPoint, 0},
        {"DecaneEicosaneBubbleAtRoomTemperature", [] { return libraryFluid({{"C10", 95}, {"C20", 5}}); }, list, pr, own, Call::bubblePoint, 20},
        {"OilLowerDewAt100", oil, list, pr, own, Call::dewPoint, 100},
        // Below their critical temperatures the highest boundary of these is a bubble point, and a
        // dew point lies far below it: the feed turns to a gas there, one phase below it. The dew
        // point is the lower one, not a bubble point instead.
        {"CarbonDioxideNonadecaneSrkLowerDewAt400", [] { return libraryFluid({{"CO2", 56.51}, {"C19", 43.49}}); }, list, srk, own, Call::dewPoint, 400},
        {"SulphurRichPrLowerDewAt400", [] { return libraryFluid({{"H2S", 67.71}, {"C17", 21.26}, {"C24", 11.03}}); }, list, pr, own, Call::dewPoint, 400},
        {"NitrogenRichSrkNoKijLowerDewAt400", [] { return libraryFluid({{"N2", 72.8}, {"C6", 7.77}, {"C24", 19.43}}); }, list, srk, InteractionCoefficients::none, Call::dewPoint, 400},
        {"PentaneHexaneSrkLowerDewAt210", [] { return libraryFluid({{"N2", 7.32}, {"C20", 0.457}, {"C6", 34.8}, {"iC5", 57.42}}); }, list, srk, own, Call::dewPoint, 210},
        {"OilBubbleJustAboveTc", oil, list, pr, own, Call::bubblePoint, 0.001, true},
        {"OilBubbleAboveTc", oil, list, pr, own, Call::bubblePoint, 0.1, true},
        // Above the condensate's critical point its upper boundary is a dew point.
        {"CondensateBubbleAboveTc", condensate, list, pr, own, Call::bubblePoint, 0.1, true, "a dew point here instead, at"},
        {"CondensateLiquidAboveTc", condensate, list, pr, own, Call::liquidTh, 0.5, true, "No bubble point"},
        // Just above the condensate's critical point the bubble-point call answers a dew point, or
        // gives up.
        {"CondensateBubbleJustAboveTc", condensate, list, pr, own, Call::bubblePoint, 0.001, true},
        {"CondensateBubbleHundredthAboveTc", condensate, list, pr, own, Call::bubblePoint, 0.01, true},
        // A liquid Th a kelvin above the oil's critical point has only dew points: no second liquid.
        {"AlphaBetaLiquidAboveTc", [] { return alphaBeta(0.7, 0.1); }, FluidType::alphaBeta, pr, own, Call::liquidTh, 236.3},
        {"AlphaBetaLiquidFurtherAboveTc", [] { return alphaBeta(0.7, 0.1); }, FluidType::alphaBeta, pr, own, Call::liquidTh, 236.9},
        // Methane with 20 % ethane and 2 % decane: its compressed liquid splits off a heavier
        // liquid (no gas) where its feed turns stable; the place named is where a gas separates
        // from the two liquids.
        {"MethaneEthaneDecane78LiquidAtMinus80", c1c2c10(78, 20, 2), list, pr, own, Call::liquidTh, -80, false, "a second liquid appears"},
        {"MethaneEthaneDecane78LiquidAtMinus72", c1c2c10(78, 20, 2), list, pr, own, Call::liquidTh, -72, false, "a second liquid appears"},
        // Riazi and Daubert's oil splits into two liquids when compressed; below them a gas
        // separates, at the pressure named.
        {"RiaziDaubertLiquidAt0", riazi, list, pr, own, Call::liquidTh, 0, false, "a second liquid appears"},
        {"RiaziDaubertLiquidAtMinus30", riazi, list, pr, own, Call::liquidTh, -30, false, "a second liquid appears"},
        {"RiaziDaubertBubbleAt0", riazi, list, pr, own, Call::bubblePoint, 0, false, "a second liquid appears"},
        {"RiaziDaubertNoKijLiquidAt0", riazi, list, pr, InteractionCoefficients::none, Call::liquidTh, 0, false, "a second liquid appears"},
        {"RiaziDaubertNoKijLiquidAtMinus30", riazi, list, pr, InteractionCoefficients::none, Call::liquidTh, -30, false, "a second liquid appears"},
        {"RiaziDaubertSrkLiquidAtMinus30", riazi, list, srk, own, Call::liquidTh, -30, false, "a second liquid appears"},
    };
}

INSTANTIATE_TEST_SUITE_P(Refusals, RefusalReasons, ::testing::ValuesIn(refusalCases()),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

}  // namespace
}  // namespace quorvel
