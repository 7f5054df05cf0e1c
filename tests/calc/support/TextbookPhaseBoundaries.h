#pragma once

// Where the textbook feed changes from one phase to two along the pressure at a temperature,
// and of which kind each change is; and the pressure at which a gas starts to separate from
// the feed split into two liquids. Built on the textbook tangent-plane test and flash alone.

#include "TextbookFlash.h"

#include <optional>
#include <vector>

namespace quorvel::textbook {

// A pressure where the textbook feed turns from unstable to stable.
struct SaturationBoundary {
    double P;            // Pa, to a millionth
    bool stableAbove;    // one phase above it, two below
    bool lighterSplits;  // the phase splitting off on the two-phase side is lighter than the feed
    // A bubble point: stable above, a gas splits off below.
    bool bubble() const { return stableAbove && lighterSplits; }
    // A dew point: the phase splitting off is a liquid heavier than the feed, above or below.
    bool dew() const { return !lighterSplits; }
};

// The boundaries of feed z at T (K) between fromP and toP (Pa): the test is made on a
// logarithmic ladder of `perDecade` rungs a decade and each change of verdict between rungs is
// bisected. A two-phase band narrower than a rung can be missed.
std::vector<SaturationBoundary> saturationBoundaries(const PengRobinsonMixture& mixture, double T,
                                                     const std::vector<double>& z, double fromP, double toP,
                                                     int perDecade = 25);

// The pressure (Pa) at T (K) at which a gas starts to separate from feed z split into two
// liquids: the feed is unstable to a heavier liquid at `above` (Pa), where its two-liquid
// split is followed down in pressure until one of its phases is unstable, and that change is
// bisected to a thousandth of a bar. Nothing where the feed has no two-liquid split at `above`,
// or the split is lost before a gas appears, within `reach` (Pa) below `above`.
std::optional<double> gasAppearsFromTwoLiquids(const PengRobinsonMixture& mixture, double T,
                                               const std::vector<double>& z, double above, double reach);

}  // namespace quorvel::textbook
