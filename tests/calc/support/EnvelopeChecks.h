#pragma once

// Checks of a traced envelope's branches against the textbook: the critical points it can
// reach, its first stretch, the textbook saturation pressure at a temperature and the pressure
// the branch is drawn at there, and each dew point of a branch on the boundary of stability.

#include "calc/CIsopleth.h"

#include "LoadedFluid.h"
#include "SaturationChecks.h"
#include "TextbookCriticalPoint.h"
#include "TextbookFlash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace quorvel::test {

inline constexpr double kCelsiusZero = 273.15;  // K
// The critical points an envelope can reach: above the branches' lowest end (-150 degrees
// Celsius) and below the tracer's pressure ceiling.
inline constexpr double kLowestCriticalT = -149;    // degrees Celsius
inline constexpr double kHighestCriticalP = 2000;   // bar
// Where the textbook's bubble curve is followed up from in search of a three-phase point.
inline constexpr double kLowestThreePhaseSearchT = -101;  // degrees Celsius

// The textbook critical points of the feed that an envelope can reach: in its range, and
// where the feed is stable (the criticality conditions also hold at points inside the
// two-phase region, where another phase lowers the Gibbs energy).
inline std::vector<textbook::CriticalPoint> reachableCriticalPoints(const textbook::PengRobinsonMixture& mixture,
                                                                    const Feed& feed)
{
    std::vector<textbook::CriticalPoint> reachable;
    for (const textbook::CriticalPoint& point : textbook::criticalPoints(mixture, feed.z))
        if (point.T - kCelsiusZero > kLowestCriticalT && point.P / 1e5 < kHighestCriticalP
            && textbook::isStable(mixture, point.T, point.P, feed.z))
            reachable.push_back(point);
    return reachable;
}

// The leading ordinary points of a branch: its first stretch.
inline std::vector<const CIsoplethPoint*> firstStretch(const CIsopleth& branch)
{
    std::vector<const CIsoplethPoint*> points;
    for (const auto& point : branch.points()) {
        if (!point->isOrdinary())
            break;
        points.push_back(point.get());
    }
    return points;
}

// The stretches of ordinary points of a branch, in order: a break point ends each.
inline std::vector<std::vector<const CIsoplethPoint*>> stretchesOf(const CIsopleth& branch)
{
    std::vector<std::vector<const CIsoplethPoint*>> stretches(1);
    for (const auto& point : branch.points()) {
        if (point->isOrdinary())
            stretches.back().push_back(point.get());
        else if (!stretches.back().empty())
            stretches.emplace_back();
    }
    if (stretches.back().empty())
        stretches.pop_back();
    return stretches;
}

// Whether the textbook feed is two-phase at P (bar) next to a branch's point: by the textbook's
// tangent-plane test, or by a split of lower Gibbs energy than the feed that the textbook's flash
// reaches from the point's own incipient phase (the test's trials can miss that phase where the
// curve folds back on itself).
inline bool twoPhaseBeside(const textbook::PengRobinsonMixture& mixture, const Feed& feed, const CIsopleth& branch,
                           const CIsoplethPoint& point, double P)
{
    const double T = point.T() + kCelsiusZero;
    if (!textbook::isStable(mixture, T, P * 1e5, feed.z))
        return true;
    std::vector<double> K;
    for (std::size_t i = 0, k = 0; i < branch.xref().size(); ++i)
        if (branch.xref()[i] > 0)
            K.push_back(point.otherz()[i] / feed.z[k++]);
    const double incipientShare = 1e-3;
    const std::optional<textbook::Flash> split = textbook::flashFrom(
        mixture, T, P * 1e5, feed.z, K,
        branch.homog() == Homogenisation::toLiquid ? incipientShare : 1 - incipientShare);
    return split && textbook::splitGibbsEnergy(mixture, T, P * 1e5, feed.z, *split) < 0;
}

// Whether a branch's point lies on the textbook's boundary as onTheTextbookBoundary has it, the
// two-phase side as twoPhaseBeside has it.
inline ::testing::AssertionResult pointOnTheTextbookBoundary(const textbook::PengRobinsonMixture& mixture,
                                                             const Feed& feed, const CIsopleth& branch,
                                                             const CIsoplethPoint& point, bool stableAbove)
{
    const double T = point.T() + kCelsiusZero;
    ::testing::AssertionResult plain = onTheTextbookBoundary(mixture, feed, T, point.P(), stableAbove);
    if (plain)
        return plain;
    const double side = std::max(point.P() * kSide, kPrintedRounding);
    const double stableP = stableAbove ? point.P() + side : point.P() - side;
    const double splitP = stableAbove ? point.P() - side : point.P() + side;
    if (textbook::isStable(mixture, T, stableP * 1e5, feed.z) && twoPhaseBeside(mixture, feed, branch, point, splitP))
        return ::testing::AssertionSuccess();
    return plain;
}

// The textbook's pressure (bar) at T (K) between a pressure where the feed is two-phase and
// one where it is stable, to 1e-4 bar; nothing where the two are not so.
inline std::optional<double> textbookSaturationPressure(const textbook::PengRobinsonMixture& mixture,
                                                        const Feed& feed, double T, double unstable, double stable)
{
    if (textbook::isStable(mixture, T, unstable * 1e5, feed.z) || !textbook::isStable(mixture, T, stable * 1e5, feed.z))
        return std::nullopt;
    while (std::fabs(stable - unstable) > 1e-4) {
        const double P = (stable + unstable) / 2;
        (textbook::isStable(mixture, T, P * 1e5, feed.z) ? stable : unstable) = P;
    }
    return stable;
}

// The pressure (bar) a branch is drawn at at T (degrees Celsius): on its last segment across T.
inline std::optional<double> drawnPressureAt(const std::vector<const CIsoplethPoint*>& points, double T)
{
    std::optional<double> drawn;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const CIsoplethPoint& a = *points[i - 1];
        const CIsoplethPoint& b = *points[i];
        if ((a.T() - T) * (b.T() - T) <= 0 && a.T() != b.T())
            drawn = a.P() + (b.P() - a.P()) * (T - a.T()) / (b.T() - a.T());
    }
    return drawn;
}

inline constexpr double kHighestThreePhaseT = -60;  // degrees Celsius

// The textbook's three-phase point on the ordinary bubble curve: followed up from the floor (its
// bubble point there between the pressures (bar) `unstable` and `stable`) to -60 degrees Celsius,
// the first temperature where the liquid of its bubble point splits when compressed by a
// thousandth, bisected to 1e-3 K. Nothing where the curve is lost first. The phase tested is the
// feed itself, known exactly, so the margin only stands above rounding: next to the three-phase
// point the second liquid lowers the Gibbs energy by less than a solver's tolerance.
inline constexpr double kFeedMargin = 1e-12;
struct ThreePhasePoint {
    double T, P;  // K, Pa
};
inline std::optional<ThreePhasePoint> textbookThreePhasePoint(const textbook::PengRobinsonMixture& mixture,
                                                              const Feed& feed, double unstable, double stable)
{
    const auto liquidSplits = [&](double T, double& P, std::vector<double>& vapour) {
        const std::optional<double> bubble = mixture.saturationPressureFrom(T, feed.z, true, P, vapour, &vapour);
        if (!bubble)
            return std::optional<bool>{};
        P = *bubble;
        return std::optional<bool>{!textbook::isStable(mixture, T, P * (1 + 1e-3), feed.z, kFeedMargin)};
    };
    double T = kLowestThreePhaseSearchT + kCelsiusZero;
    const std::optional<double> start = textbookSaturationPressure(mixture, feed, T, unstable, stable);
    if (!start)
        return std::nullopt;
    double P = *start * 1e5;
    std::optional<std::vector<double>> vapour = textbook::incipientPhase(mixture, T, P * (1 - 1e-3), feed.z);
    if (!vapour)
        return std::nullopt;
    double sum = 0;
    for (double w : *vapour)
        sum += w;
    for (double& w : *vapour)
        w /= sum;
    // Steps of a quarter kelvin, halved where the curve is not found one step on or the solve
    // lands on another stretch of it (it folds back there, next to the three-phase point): the
    // pressure moves by no more than twice its last change.
    double lastChange = HUGE_VAL;  // Pa per K
    for (double step = 0.25; T < kHighestThreePhaseT + kCelsiusZero;) {
        double nextP = P;
        std::vector<double> nextVapour = *vapour;
        const std::optional<bool> splits = liquidSplits(T + step, nextP, nextVapour);
        if (!splits || std::fabs(nextP - P) > 2 * lastChange * step) {
            if ((step /= 2) < 1e-3)
                return std::nullopt;
            continue;
        }
        if (!*splits) {
            lastChange = std::fabs(nextP - P) / step;
            T += step;
            P = nextP;
            *vapour = nextVapour;
            continue;
        }
        // Between T and T + step.
        double high = T + step;
        while (high - T > 1e-3) {
            const double middle = (T + high) / 2;
            double middleP = P;
            std::vector<double> middleVapour = *vapour;
            const std::optional<bool> split = liquidSplits(middle, middleP, middleVapour);
            if (!split)
                return std::nullopt;
            if (*split)
                high = middle;
            else {
                T = middle;
                P = middleP;
                *vapour = middleVapour;
            }
        }
        return ThreePhasePoint{T, P};
    }
    return std::nullopt;
}

// Checks each dew point of a branch's first stretch on the textbook's boundary, stable above
// the upper (retrograde) ones and below the lower ones, but those within `awayFromCricondentherm`
// of the cricondentherm (where both sides are one phase) and `awayFromCritical` of the critical
// temperature Tc (degrees Celsius; where the textbook cannot tell the sides apart at 1e-3 of the
// pressure). Answers how many upper and lower points it checked.
struct DewPointsChecked {
    int upper = 0, lower = 0;
};

inline DewPointsChecked checkDewPointsOnTheTextbookBoundary(const std::vector<const CIsoplethPoint*>& dew, double Tc,
                                                            const textbook::PengRobinsonMixture& mixture,
                                                            const Feed& feed, double awayFromCricondentherm,
                                                            double awayFromCritical)
{
    DewPointsChecked checked;
    if (dew.empty())
        return checked;
    const auto cricondentherm =
        std::max_element(dew.begin(), dew.end(), [](auto a, auto b) { return a->T() < b->T(); });
    const auto cricondenbar = std::max_element(dew.begin(), dew.end(), [](auto a, auto b) { return a->P() < b->P(); });
    for (auto at = dew.begin(); at != dew.end(); ++at) {
        const CIsoplethPoint* point = *at;
        if (std::fabs(point->T() - (*cricondentherm)->T()) < awayFromCricondentherm
            || std::fabs(point->T() - Tc) < awayFromCritical)
            continue;
        // The upper points lie on the cricondenbar's side of the cricondentherm along the
        // curve, even where it falls below the cricondentherm's pressure at low temperatures.
        const bool isUpper = cricondenbar == cricondentherm ? point->P() > (*cricondentherm)->P()
                                                            : (at > cricondentherm) == (cricondenbar > cricondentherm);
        (isUpper ? checked.upper : checked.lower) += 1;
        EXPECT_TRUE(onTheTextbookBoundary(mixture, feed, point->T() + kCelsiusZero, point->P(), isUpper))
            << (isUpper ? "upper" : "lower") << " dew point at " << point->T() << " degrees Celsius";
    }
    return checked;
}

}  // namespace quorvel::test
