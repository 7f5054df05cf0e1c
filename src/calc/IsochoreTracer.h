#pragma once

#include "calc/CalculationInterface.h"
#include "numeric/Quantities.h"
#include "thermo/PhaseStability.h"
#include "thermo/SolveSettings.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quorvel {

class CIsochor;
class CIsopleth;
class CIsoplethPoint;
class CPhaseDiagram;

// The isochores of an inclusion that homogenises at Th as homog says, traced with the engine
// of a calculation interface loaded with the diagram's fluid: the two-phase isochore from the
// homogenisation point down the inside of the diagram's branch of that homogenisation, then
// the one-phase isochore beyond it. The points handed out are in degrees Celsius and bar, as
// the isochore records hold them.
class IsochoreTracer {
public:
    // Ph: the homogenisation pressure where Th meets the branch twice (none to take the
    // branch's own). The tracer keeps references to the interface and the diagram's branch.
    IsochoreTracer(CalculationInterface& calculation, const CPhaseDiagram& diagram, Temperature Th,
                   std::optional<Pressure> Ph, Homogenisation homog);
    ~IsochoreTracer();
    IsochoreTracer(const IsochoreTracer&) = delete;
    IsochoreTracer& operator=(const IsochoreTracer&) = delete;

    // The homogenisation point, or why no isochore starts at Th, in the words of the alert.
    [[nodiscard]] Done firstIsochor2Point();
    [[nodiscard]] step_code nextIsochor2Point();  // new_point, failed (no new point) or end_of_curve
    void firstIsochor1Point();
    // new_point, end_of_curve, or failed without a new point where the pressure is not
    // positive or the fluid is no longer one phase.
    [[nodiscard]] step_code nextIsochor1Point();
    // The point the last first or next point reached: where the isochore stands.
    [[nodiscard]] Temperature T() const { return mT; }
    [[nodiscard]] Pressure P() const { return mP; }

    [[nodiscard]] Pressure Ph() const { return Pressure::fromBar(mPh); }  // solved by the first point
    [[nodiscard]] double bulkVolume() const { return mBulkVolume; }  // m3/mol, of the homogeneous fluid
    // Of the homogeneous fluid at Th and Ph, found with the first point.
    [[nodiscard]] const Oil::BulkProperties& bulkProperties() const { return mBulk; }
    // The two-phase point of the last two-phase point found.
    [[nodiscard]] const Solution& lastPoint() const { return mReached; }
    // After a failed next two-phase point: how many of the last points handed out turned out
    // to lie past the two-phase region's end, to be taken back.
    [[nodiscard]] int withdrawnPoints() const { return mWithdrawn; }
    // After a failed next two-phase point: the state nearest the last point kept whose split
    // the stability test found unstable (a third phase appears there); nothing where the
    // two-phase part ended for another reason.
    [[nodiscard]] const std::optional<EquilibriumState>& thirdPhaseAt() const { return mThirdPhase; }
    // After a new two-phase point past a third phase: how many of the last points handed out are
    // taken back, and the band of three phases passed, from the last point kept to the new one,
    // where one is. Told once: the next call has nothing.
    struct ThirdPhaseBand {
        int withdrawn = 0;
        std::optional<std::pair<EquilibriumState, EquilibriumState>> from_to;
    };
    [[nodiscard]] std::optional<ThirdPhaseBand> takePassedBand() { return std::exchange(mPassedBand, std::nullopt); }

private:
    bool homogenisesToLiquid() const { return mHomog == Homogenisation::toLiquid; }
    // Start values of the isochore's first point from the branch points bracketing Th
    // (null when none do: the nearest point below); false when there is nothing to start from.
    bool setIsochorStart(std::shared_ptr<CIsoplethPoint> first, std::shared_ptr<CIsoplethPoint> second);
    // Start values at a branch point, a saturation point itself: its temperature, pressure
    // and incipient phase.
    bool setStartAt(const CIsoplethPoint& point);
    double saturationVapourFraction() const;  // 0 at a bubble point, 1 at a dew point
    // Whether a solve converged on a saturation point with a second phase, not on the feed.
    bool reachesSecondPhase(const Solution& saturation) const;
    // The saturation point of the homogenisation type at Th between the branch points
    // bracketing it (null when none do): solved from the start values between them, or else
    // followed from either point, the nearer first.
    [[nodiscard]] std::optional<Solution> saturationBetween(const std::shared_ptr<CIsoplethPoint>& first,
                                                            const std::shared_ptr<CIsoplethPoint>& second);
    // The saturation point at Th followed from a branch point in temperature steps, each
    // halved where its solve fails or finds no second phase, down to the smallest step.
    [[nodiscard]] std::optional<Solution> followSaturationFrom(const CIsoplethPoint& point);
    // The saturation point at Th beyond the branch's highest temperature, where the branch
    // ends or turns back: followed from that point, and on the liquid branch the bubble point
    // the calculations and reports solve too; a bubble point only where the liquid stays one
    // phase when compressed a little. Refused, saying why, where there is none.
    [[nodiscard]] Outcome<Solution> saturationBeyondBranch();
    // The saturation point at Th on the branch, between the branch points bracketing Th or
    // beyond the branch's highest temperature: sought with the engine's tolerances, then,
    // where that finds none, with those of a critical point's neighbourhood, kept for the
    // rest of the isochore.
    [[nodiscard]] Outcome<Solution> homogenisationPoint(bool beyondBranch,
                                                                 const std::shared_ptr<CIsoplethPoint>& first,
                                                                 const std::shared_ptr<CIsoplethPoint>& second);
    // The bubble point at Th as the calculations and reports solve it (reported), where it is the
    // one found from the branch; else the one found, carried on to the smallest residual where it
    // can be. Either is the engine's current state.
    [[nodiscard]] Solution reportedBubblePoint(const Solution& found, const Oil::SaturationPoint& reported);
    // The bubble point at Th as the calculations and reports solve it: with the engine's own
    // settings, whatever the tracer solves with.
    [[nodiscard]] Oil::SaturationPoint calculationsBubblePoint();
    // Where the bubble point found at P has a liquid that splits when compressed: the
    // calculations' bubble point, where its liquid stays one phase; else Th refused for the
    // second liquid, at the pressure the calculations name.
    [[nodiscard]] Outcome<Solution> calculationsBubblePointOrSecondLiquid(Pressure P);
    // The engine solves with the settings of a critical point's neighbourhood from here on
    // until the tracer goes.
    void solveNearCritically(const SolveSettings& settings);
    // The isochore's start at its homogenisation point, a saturation point at Th.
    void startAt(Solution homogenisation);
    // The isochore of a fluid of one component: its homogenisation point is the vapour
    // pressure at Th, and its two-phase points lie down the vapour-pressure curve.
    [[nodiscard]] Done firstSoleComponentPoint();
    [[nodiscard]] step_code nextSoleComponentPoint();
    // The first two-phase step from the homogenisation point. Next to the critical point the
    // vanishing phase grows steeply and a full step overshoots the two-phase region: the step
    // starts afresh from Th with half the factor each time, down to the smallest factor; none
    // where no step reaches a two-phase equilibrium.
    [[nodiscard]] std::optional<Solution> leaveHomogenisationPoint();
    // The next two-phase point from the last one, the step halved while the solve fails or
    // reaches no two-phase equilibrium, down to the smallest factor; none where it stays so.
    [[nodiscard]] std::optional<Solution> stepAlongTwoPhaseIsochore();
    // Where the isochore's own solve cannot leave the homogenisation point, as next to a
    // critical point: the engine's flash at T (K) and the pressure (Pa, solved from P) at
    // which its split fills the inclusion's molar volume; none where it finds no split.
    [[nodiscard]] std::optional<Solution> flashOnIsochoreAt(double T, double P);
    // The next flashed point down in temperature from the last, the step halved while none
    // is found, down to the smallest step, and doubled after each point found.
    [[nodiscard]] std::optional<Solution> stepByFlashes();
    step_code nextFlashedPoint(std::optional<Solution> outcome);
    // The first flashed point of the isochore down in temperature from `from` (a point kept)
    // where a stable split fills the inclusion's molar volume again past a band of three phases;
    // the band is told with the withdrawn points, and the isochore may go on below the
    // branches. None where there is none within the search's span.
    [[nodiscard]] std::optional<Solution> pastThirdPhase(const EquilibriumState& from, int withdrawn);
    // Where the split followed ends: the isochore flashed on from `from` (a point kept), past a
    // band of three phases or a change of the stable pair of phases, which is told; none where no
    // stable split fills the inclusion below it.
    [[nodiscard]] std::optional<Solution> flashedOnFrom(const EquilibriumState& from);
    // The tangent-plane verdict on the feed at T (K) and P (Pa); marginal: stable, but with a
    // trial that lowered the Gibbs energy a little, as next to a critical point.
    enum class FeedStability { stable, marginal, unstable };
    // Wilson's trials, or each component nearly pure besides, where a second liquid may split off.
    FeedStability feedStabilityAt(Temperature T, double P, PhaseStability::Trials trials);
    // Whether the liquid of a bubble point splits when compressed a little: a second liquid
    // appears there, and the bubble point is no homogenisation point.
    [[nodiscard]] bool compressedLiquidSplits(const Solution& saturation);
    // Th refused for a second liquid where the bubble point found at P (bar) has a liquid that
    // splits when compressed and three phases meet there or above it, named at the pressure where
    // they stop meeting; none where no three phases meet there (a point inside a two-phase
    // region, not on its edge).
    [[nodiscard]] std::optional<Refusal> secondLiquidAbove(Pressure P);
    // Th refused for the reason the calculations found no bubble point, where it names a place:
    // the dew point the fluid has instead, or where a second liquid makes three phases meet.
    [[nodiscard]] std::optional<Refusal> placeNamed(const Oil::SaturationPoint& missed);
    // Why a Th below the branch's lowest temperature has no homogenisation point: a second
    // liquid, where the bubble curve followed down to Th has a liquid that splits when
    // compressed; else Th is too low.
    [[nodiscard]] Refusal belowBranchRefusal();
    // Why Th well above the branch's highest temperature has no isochore: too high, or, where
    // the liquid branch ends short of a critical point and the bubble curve followed on from its
    // end to Th has a liquid that splits when compressed, a second liquid appearing there.
    [[nodiscard]] Refusal aboveBranchRefusal();
    // Whether a solve reached a point of the two-phase isochore: converged on a split of lower
    // Gibbs energy than the feed's (or so near a critical point that only the tangent-plane
    // test on the feed can tell) into two phases neither of which splits again, as one would
    // where three phases coexist or a stabler split exists. The phases are tested where they
    // have moved enough since the last point tested; where that test fails, the points
    // handed out since are tested and those that fail are withdrawn.
    bool isNewTwoPhasePoint(const std::optional<SolveResult>& outcome);
    bool feedSplitsAt(const EquilibriumState& state);
    // What the stability tests make of a state the two-phase isochore reached: a split into two
    // phases that stay so, the feed one phase there (the two-phase part ends), or a split one
    // of whose phases splits again (a third phase, or a stabler split).
    enum class PointVerdict { twoPhases, onePhase, thirdPhase };
    PointVerdict verdictOn(const EquilibriumState& state);
    // Whether a point goes back in temperature against the two-phase isochore's way: at one
    // temperature and volume the stable state is one, and a solve that turns back has passed
    // the fold where the split it followed ends.
    bool turnsBack(const EquilibriumState& state) const;
    // Tests the points handed out untested, bisecting for the first that fails, and sets how
    // many are withdrawn from it on.
    void withdrawFailingPoints();
    // The end of the two-phase part is the state given: the state nearest the last point kept
    // whose split failed is noted where a third phase failed it, forgotten where the feed is one
    // phase there.
    void endsAt(const EquilibriumState& state, PointVerdict verdict);
    // The largest change of the molar vapour fraction or of a phase's mole fraction.
    static double changeBetween(const EquilibriumState& a, const EquilibriumState& b);
    // Whether the point the isochore stands on lies past the diagram's extent, where it ends.
    bool isPastTheLimits() const;
    // Whether the isochore's fluid is one phase at T (K) and P (Pa); the homogeneous phase
    // model is left at the isochore's composition, volume and T.
    bool isOnePhaseAt(Temperature T, double P);

    CalculationInterface& mCalculation;
    Oil* mOil;  // null without an engine
    // The engine's settings for the tracer's solves (its own until a critical point is near),
    // the engine's own given back when the tracer goes; none without an engine.
    std::optional<ScopedSolveSettings> mSolveSettings;
    const CIsopleth* mIsopleth;  // the branch of the homogenisation type, or null
    Temperature mThAsGiven;  // Th as the engine takes it
    double mTh;  // degrees Celsius, as the branch's points
    double mPh;  // bar; 0 until solved where none was given
    Homogenisation mHomog;
    double mTmin = 0;  // degrees Celsius
    double mTmax = 0;  // K
    double mPmax = 0;  // bar
    double mStep = 1;  // factor of the continuation step
    Temperature mT = Temperature::fromKelvin(0);  // where the isochore stands
    Pressure mP = Pressure::fromBar(0);
    Temperature mFirstT = Temperature::fromKelvin(0);  // of the two-phase isochore's first point
    // Whether the two-phase isochore's first step from its first point went up; unknown
    // until a step is made.
    std::optional<bool> mTwoPhaseRanUpwards;
    double mBulkVolume = 0;
    Oil::BulkProperties mBulk;
    Solution mReached;  // of the two-phase isochore's last point
    std::optional<int> mSoleComponent;  // the fluid's component, where it has one alone
    FluidPhase* mOnePhase = nullptr;  // the homogeneous fluid's phase model, on the one-phase isochore
    // The two-phase isochore's last point whose phases were tested, the points handed out
    // since without a test, whether the last point reached was tested, whether each point is
    // tested from now on (past a failed test), and the points to withdraw.
    std::optional<EquilibriumState> mVerified;
    std::vector<EquilibriumState> mUntested;
    bool mTested = false;
    bool mTestEveryPoint = false;
    int mWithdrawn = 0;
    // Since the last point kept: the state nearest it whose phases failed the stability test
    // because a third phase (or a stabler split) appears there.
    std::optional<EquilibriumState> mThirdPhase;
    // Whether the last refusal of the homogenisation point named why and where (a dew point
    // instead, a second liquid): no other tolerances change that.
    bool mPlaceNamed = false;
    // Whether the two-phase points are flashed, the temperature step (K), and the state of
    // the point before the last.
    bool mByFlashes = false;
    double mFlashStep = 0;
    std::optional<EquilibriumState> mBeforeReached;
    // The last point handed out that stands (the homogenisation point to begin with), the band
    // passed to be told, the bands passed, and whether the last flashed step met a third phase.
    std::optional<EquilibriumState> mLastKept;
    std::optional<ThirdPhaseBand> mPassedBand;
    int mBandsPassed = 0;
};

// The two-phase isochore of the inclusion homogenising at Th as homog says and the one-phase
// isochore beyond it, appended to the diagram's lists; or why Th is refused, with nothing
// added. Loads the diagram's fluid into the interface first. What the log should tell (the
// dew point chosen, an isochore of its homogenisation point alone) goes to the interface's
// notes.
[[nodiscard]] Outcome<Isochores> traceIsochores(CalculationInterface& calculation,
                                               const std::shared_ptr<CPhaseDiagram>& diagram,
                                               const InclusionRecord* inclusion, Temperature Th,
                                               std::optional<Pressure> Ph, Homogenisation homog);

} // namespace quorvel
