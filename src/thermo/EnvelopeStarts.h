#pragma once

#include "thermo/FeedStability.h"
#include "thermo/Oil.h"

namespace quorvel {

// The first points of the phase envelope of a feed: the first bubble point and the first dew
// point from the ideal-mixture start at a few temperatures, and a further dew point searched by
// flashes. It drives the equilibrium solver it is given, whose current state is the point
// answered (saved where found), and keeps nothing between calls.
class EnvelopeStarts {
public:
    using FirstBubblePoint = Oil::FirstBubblePoint;
    using FurtherDewPoint = Oil::FurtherDewPoint;
    using DewSearch = Oil::DewSearch;
    using FailedStep = Oil::FailedStep;

    explicit EnvelopeStarts(Quenta& solver) : solver(solver) {}

    // See Oil::firstLiquidIsoplethPoint, Oil::firstGasIsoplethPoint, Oil::otherGasIsoplethPoint
    // and Oil::searchGasIsoplethByFlash.
    [[nodiscard]] FirstBubblePoint firstLiquidIsoplethPoint();
    [[nodiscard]] SolveResult firstGasIsoplethPoint();
    [[nodiscard]] FurtherDewPoint otherGasIsoplethPoint(DewSearch asked, Temperature T, Pressure P, const double* y);
    void searchGasIsoplethByFlash(Temperature T, Pressure P, const double* y);
    // What a failed isopleth step met, read from the phases the models were left with and the
    // index of methane in the feed (-1 for none); see Oil::checkLLG.
    [[nodiscard]] static FailedStep failedStepMet(const PhaseModels& models, int methane);

private:
    void bubblePointFromFlashSearch();

    Quenta& solver;
};

}  // namespace quorvel
