#pragma once

// The fluid loaded in a calculation interface as the textbook Peng-Robinson mixture of the
// tests takes it, and the textbook saturation point of a diagram's branch at a temperature,
// followed along the textbook's saturation curve from the branch's points: they only start it.

#include "TextbookPengRobinson.h"

#include "calc/CIsopleth.h"

#include <optional>
#include <vector>

namespace quorvel {
class CalculationInterface;
}

namespace quorvel::textbook {

// The components present in the loaded fluid's feed, and their mole fractions.
struct Feed {
    std::vector<Species> species;
    std::vector<double> z;
};
Feed feedOf(const CalculationInterface& ci);

// The mole fractions of a phase of the loaded fluid (one per component) of the components
// present in its feed, in the order of Feed.
std::vector<double> presentFractions(const CalculationInterface& ci, const std::vector<double>& fractions);

// The sum of |w_i - z_i|.
double distanceFromFeed(const std::vector<double>& w, const std::vector<double>& z);

struct SaturationPoint {
    double P;                        // Pa
    std::vector<double> incipient;   // in the order of Feed
};
// The bubble (bubble) or dew point at T (K) followed along the curve from the branch's ordinary
// points nearest T, at least awayFromT (K) from it and with an incipient phase at least
// `plain` from the feed, the first few in turn; the first whose incipient phase at T is
// `plain` from the feed too. Nothing where none is.
std::optional<SaturationPoint> saturationPointAlongBranch(const CalculationInterface& ci, const Feed& feed,
                                                          const CIsopleth& branch, double T, bool bubble,
                                                          double awayFromT, double plain);

}  // namespace quorvel::textbook
