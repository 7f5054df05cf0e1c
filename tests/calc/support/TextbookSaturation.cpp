/*
 * Finds a bubble or dew pressure of a feed at T (K) by following the textbook saturation curve
 * from points of an engine isopleth branch. Branch points, in °C and bar, are filtered and ordered
 * by nearness in temperature, and at most four are tried as starts. The first result whose
 * incipient phase stays at least `plain` from the feed is returned.
 */
#include "TextbookSaturation.h"

#include <algorithm>
#include <cmath>

namespace quorvel::test {

namespace {

constexpr double kKelvinOffset = 273.15;
constexpr double kPascalPerBar = 1e5;
constexpr std::size_t kStartsTried = 4;

}  // namespace

std::vector<double> presentFractions(const CalculationInterface& ci, const std::vector<double>& fractions)
{
    std::vector<double> present;
    // Keeps only components with a positive isopleth composition, in component order.
    for (int i = 0; i < ci.getNumberOfComponents(); ++i)
        if (ci.getIsoplethComposition(i) > 0)
            present.push_back(fractions[i]);
    return present;
}

double distanceFromFeed(const std::vector<double>& w, const std::vector<double>& z)
{
    double distance = 0;
    // Sum of absolute differences; w must be at least as long as z.
    for (std::size_t i = 0; i < z.size(); ++i)
        distance += std::fabs(w[i] - z[i]);
    return distance;
}

std::optional<SaturationPoint> saturationPointAlongBranch(const CalculationInterface& ci, const Feed& feed,
                                                          const CIsopleth& branch, double T, bool bubble,
                                                          double awayFromT, double plain)
{
    const double Th = T - kKelvinOffset;
    std::vector<IsoplethPointPtr> starts;
    // A start must lie at least awayFromT from T and have an incipient phase at least `plain` from
    // the feed.
    for (const IsoplethPointPtr& point : branch.points())
        if (point && point->isOrdinary() && std::fabs(point->T() - Th) >= awayFromT
            && distanceFromFeed(presentFractions(ci, point->otherz()), feed.z) >= plain)
            starts.push_back(point);
    // Nearest temperature first: with Th = 50, points at 48 and 55 order as 48, 55.
    std::sort(starts.begin(), starts.end(),
              [&](const auto& a, const auto& b) { return std::fabs(a->T() - Th) < std::fabs(b->T() - Th); });
    const textbook::PengRobinsonMixture mixture(feed.species);
    for (std::size_t k = 0; k < starts.size() && k < kStartsTried; ++k) {
        SaturationPoint found;
        const std::optional<double> P = mixture.saturationPressureAlongCurve(
            T, feed.z, bubble, starts[k]->T() + kKelvinOffset, starts[k]->P() * kPascalPerBar,
            presentFractions(ci, starts[k]->otherz()), &found.incipient);
        // A result whose incipient phase has closed in on the feed is skipped.
        if (P && distanceFromFeed(found.incipient, feed.z) >= plain) {
            found.P = *P;
            return found;
        }
    }
    return std::nullopt;
}

}  // namespace quorvel::test
