#pragma once

// The textbook saturation point of a diagram's branch at a temperature, followed along the
// textbook's saturation curve from the branch's points (they only start it), and the phases
// of the loaded fluid as the textbook mixture takes them.

#include "LoadedFluid.h"

#include "calc/CIsopleth.h"

#include <optional>
#include <vector>

namespace quorvel::test {

// The mole fractions of a phase of the loaded fluid (one per component) of the components
// present in its feed, in the order of Feed.
std::vector<double> presentFractions(const CalculationInterface& ci, const std::vector<double>& fractions);

// The sum of |w_i - z_i|.
double distanceFromFeed(const std::vector<double>& w, const std::vector<double>& z);

struct SaturationPoint {
    double P;                       // Pa
    std::vector<double> incipient;  // in the order of Feed
};
// The bubble (bubble) or dew point at T (K) followed along the curve from the branch's ordinary
// points nearest T, at least awayFromT (K) from it and with an incipient phase at least
// `plain` from the feed, the first few in turn; the first whose incipient phase at T is
// `plain` from the feed too. Nothing where none is.
std::optional<SaturationPoint> saturationPointAlongBranch(const CalculationInterface& ci, const Feed& feed,
                                                          const CIsopleth& branch, double T, bool bubble,
                                                          double awayFromT, double plain);

}  // namespace quorvel::test
