#pragma once

#include "thermo/FeedStability.h"
#include "thermo/Oil.h"

#include <functional>
#include <optional>
#include <vector>

namespace quorvel {

struct SolveSettings;

// The saturation point of a feed at a temperature: solved from the ideal-mixture start, searched
// down a ladder of pressures where the feed's tangent-plane test tells a phase splitting off, and
// followed along its curve next to the critical point. It drives the equilibrium solver it is
// given, whose current state is the point answered, and keeps nothing between calls.
class SaturationSearch {
public:
    // A flash of the feed at T and P, for where three phases meet.
    using Flash = std::function<Oil::FlashResult(Temperature, Pressure)>;
    using SaturationPoint = Oil::SaturationPoint;
    using SaturationFound = Oil::SaturationFound;
    using SaturationMissed = Oil::SaturationMissed;
    using SaturationMiss = Oil::SaturationMiss;
    using DewChoice = Oil::DewChoice;

    // Over the solver's feed, tested between its phase models by the stability test given.
    SaturationSearch(Quenta& solver, FeedStability& stability, Flash flash);

    // The bubble or dew point at T; see Oil::saturationPoint.
    [[nodiscard]] SaturationPoint saturationPoint(Temperature T, SaturationKind kind, DewChoice choice);
    // The saturation point of the kind at T solved from `from` within the bracket of `from` and
    // `other` widened by a thousandth; see Oil::saturationWithin.
    [[nodiscard]] std::optional<Solution> saturationWithin(Temperature T, SaturationKind kind, Pressure from,
                                                           Pressure other, const std::vector<double>& incipient);
    // A bubble point found, carried on to the smallest residual; see Oil::refinedBubblePoint.
    [[nodiscard]] Solution refinedBubblePoint(const Solution& found);
    // Where three phases stop meeting above the bubble point at P; see Oil::threePhasePressureAbove.
    [[nodiscard]] std::optional<Pressure> threePhasePressureAbove(Temperature T, Pressure P);
    // The bubble point at T solved from the ideal-mixture compositions at each start pressure of
    // the ladder in turn, down to the first that converges: the answer of the last solve.
    static SolveResult bubblePointFromLadder(Quenta& solver, Temperature T);

private:
    using FeedState = FeedStability::FeedState;

    const std::vector<double>& feed() const { return solver.feedComposition(); }
    // The state of the feed at T and P by the test of ln phi alone.
    FeedState feedStateAt(Temperature T, Pressure P);
    // The saturation point as the solves and searches find it, before its kind is checked
    // against the critical temperature.
    SaturationPoint saturationPointOfEitherKind(Temperature T, SaturationKind kind, DewChoice choice);
    // Whether a saturation point found next to the critical point lies on the other side of its
    // temperature than points of the kind do (a bubble point above it, a dew point below it).
    bool pastCriticalTemperature(SaturationKind kind, const Solution& point);
    // Whether T lies above the critical temperature of the feed, solved from T and P.
    bool aboveCriticalTemperature(Temperature T, Pressure P);
    // The dew point of the kind asked for at T: the upper one of a retrograde gas unless the
    // ideal-mixture start is asked for.
    SaturationPoint dewPointOf(Temperature T, DewChoice choice);
    SaturationPoint searchBubblePoint(Temperature T);
    std::optional<Solution> bubblePointComingDownTo(Temperature T, Pressure P);
    // The saturation point of the kind at T followed along its curve from one solved a little
    // away from T (a bubble point below it, an upper dew point above it), each step started from
    // the ln K and ln P extrapolated from the points before: next to the critical point, where
    // the solves and searches at T miss it. Nothing where the curve does not reach T; and
    // nothing, said so, where T lies past the critical temperature from the start (the curve goes
    // on there as the other kind).
    struct CurveOutcome {
        std::optional<Solution> point;
        bool beyondCriticalPoint = false;
    };
    CurveOutcome saturationAlongCurve(Temperature T, SaturationKind kind);
    // Between two pressures (bar) where the feed is stable, a liquid at `high` and a gas at `low`:
    // a pressure where it is not, inside a band of two phases narrower than the ladder's rungs,
    // found by bisection on where the feed turns from liquid to gas. None where there is none.
    std::optional<double> unstablePressureBetween(Temperature T, double high, double low);
    // Where a saturation solve starts: the point of the kind at T, from P with the incipient
    // phase given, the other phase the one given or else the feed.
    struct SaturationStart {
        Temperature T;
        SaturationKind kind;
        Pressure P;
        const std::vector<double>& incipient;
        const std::vector<double>* other = nullptr;
    };
    struct PressureRange {
        double lowest, highest;  // bar
    };
    // The saturation point solved from the start with the settings given, every iterate within
    // the range where one is given; nothing where the solve does not converge.
    std::optional<Solution> solveSaturationFrom(const SaturationStart& start, const SolveSettings& settings,
                                                std::optional<PressureRange> within);
    // The outcome and state of a solve made before as the current ones, its phases described.
    void takeBack(const Solution& result);
    // No saturation point, for the reason given, the failure code set.
    SaturationPoint noSaturationPoint(SaturationMissed miss);
    // A pressure of the bubble-point ladder: the feed's state there and the phase it releases
    // (empty where it is stable).
    struct LadderRung {
        FeedState state = FeedState::unknown;
        std::vector<double> released;
    };
    // The bubble point between the pressures lower, where the feed releases a gas, and upper
    // (bar), where it does not, narrowed by bisection on the feed's state and then solved.
    struct PressureRung {
        double P;
        const LadderRung& rung;
    };
    SaturationPoint bubblePointBetween(Temperature T, const PressureRung& lower, const PressureRung& upper);
    SaturationPoint searchDewPoints(Temperature T);
    // The lower dew point of a retrograde gas whose upper one is at `upper`, searched down the
    // ladder of pressures to where the feed is stable again; none where none is.
    std::optional<Pressure> lowerDewPressure(Temperature T, Pressure upper);
    // A saturation point between the pressures unstable (bar), where the feed is not stable, and
    // stable, where it is: the phase released next to it (a lighter one at a bubble point, a
    // heavier one at a dew point; unknown where the test could not tell) and its composition.
    struct Boundary {
        double unstable, stable;
        FeedState released;
        std::vector<double> incipient;
    };
    Boundary narrowBoundary(Temperature T, double unstable, double stable);
    // Halves the boundary's bracket to the width (relative to its pressures), its incipient phase
    // the last unstable trial's; false where the test cannot tell or, with keepKind, where the
    // phase released changes kind.
    [[nodiscard]] bool halveBoundary(Temperature T, Boundary& boundary, double width, bool keepKind);
    // The saturation point of the boundary's kind solved within it from its unstable end, when
    // its incipient phase is of that kind.
    std::optional<Solution> saturationAt(Temperature T, const Boundary& boundary);
    // The saturation point the boundary closes on, where the solve from it fails: the feed with
    // its incipient phase at the pressure where it turns stable; nothing where the test cannot tell.
    std::optional<Solution> saturationOnTheBoundary(Temperature T, Boundary boundary);
    SaturationPoint otherKindInstead(const std::optional<Solution>& other);
    // Whether the incipient phase of the saturation point just solved is of its kind: a gas
    // lighter than the feed at a bubble point, a liquid heavier than it at a dew point.
    bool incipientPhaseOfItsKind(SaturationKind kind) const;
    // Where three phases start meeting below P: the highest pressure below it at which the flash
    // finds a third phase (the gas separating from two liquids); none down to a sixth of P.
    std::optional<Pressure> threePhasesStartBelow(Temperature T, Pressure P);
    // Whether the flash at T and P finds a third phase splitting off its two.
    bool threePhasesAt(Temperature T, Pressure P);

    Quenta& solver;
    FeedStability& stability;
    Flash flash;
};

}  // namespace quorvel
