#pragma once

#include "calc/CalculationInterface.h"

#include <memory>
#include <optional>
#include <vector>

namespace quorvel {

class CIsopleth;
class CIsoplethPoint;
class CPhaseDiagram;

// The phase envelope of a fluid (degrees Celsius, bar), traced with the engine of a calculation
// interface: the bubble-point (liquid) and dew-point (vapour) branches by predictor-corrector
// continuation, the liquid-liquid-gas segment and the second dew segment that complete them,
// then the envelope's extremes.
class EnvelopeTracer {
public:
    // The tracer keeps a reference to the interface.
    explicit EnvelopeTracer(CalculationInterface& calculation);
    virtual ~EnvelopeTracer() = default;
    EnvelopeTracer(const EnvelopeTracer&) = delete;
    EnvelopeTracer& operator=(const EnvelopeTracer&) = delete;

    // Loads the record into the interface and traces its envelope into a new diagram (null
    // when neither branch has a point).
    EnvelopeTrace trace(const FluidRecord& record, std::shared_ptr<CPhaseDiagram>* diagram);

    // First point of the branch named by `branch`.
    [[nodiscard]] equilibrium_failure firstIsoplethPoint();
    // Next point of the current branch.
    [[nodiscard]] virtual step_code nextIsoplethPoint();
    // First point of the liquid-liquid-gas segment, searched from startT by heating at
    // 1500 bar.
    // Both steps are virtual so that a test can force the rare codes of the continuation.
    [[nodiscard]] virtual equilibrium_failure firstLLGIsoplethPoint(Temperature startT);
    // The point the last first or next point found: where the branch stands. A step that
    // finds none leaves it where it was.
    [[nodiscard]] Temperature T() const { return pointT; }
    [[nodiscard]] Pressure P() const { return pointP; }

    [[nodiscard]] EnvelopeBranch getBranch() const { return branch; }
    void setBranch(EnvelopeBranch value) { branch = value; }
    // Whether the liquid branch's first point was found by the low-temperature start.
    [[nodiscard]] bool isLowTemperatureStart() const { return lowTemperatureStart; }
    // Factor of the continuation step of the current branch.
    [[nodiscard]] double getStep() const { return step; }
    // Equilibrium failure of the last step.
    [[nodiscard]] equilibrium_failure getError() const { return error; }
    // The two-phase point the last first point or step that found one reached.
    [[nodiscard]] const SolveResult& lastPoint() const { return reached; }

private:
    bool isEngineReady() const { return oil && calculation.isLoaded(); }

    // Envelope extremes (EnvelopeExtremes.cpp). A saturation state in engine units: K, Pa,
    // liquid and vapour mole fractions.
    struct SaturationState {
        double T = 0, P = 0;
        std::vector<double> x, y;
    };
    struct CriticalState {
        double T = 0, P = 0;  // K, Pa
    };
    // Saturation points next to the critical point, by their progress towards it (see
    // CriticalProgress), in the order of their distance from it on each branch.
    struct CriticalSamples {
        struct Sample {
            double progress, T, P;  // K, Pa
            // The branch point of a sample closer to the critical point than the branch's end.
            std::shared_ptr<CIsoplethPoint> point;
        };
        std::vector<Sample> bubble, dew;
        // T and P interpolated at progress 0, leaving out the given number of the farthest
        // points of each branch.
        [[nodiscard]] CriticalState valueAtZero(std::size_t leaveOut) const;
    };
    class CriticalProgress;
    // Inserts the cricondenbar and the cricondentherm into the branch that holds them;
    // answers the critical point between the branches' ends when it could be pinned down.
    // A liquid branch stopped by a third phase is traced on from the critical point solved
    // next to the dew branch's end.
    std::optional<CriticalState> refineEnvelopeExtremes(CIsopleth* liquid, CIsopleth* vapour, bool liquidStopped);
    // Removes the points a low start's first solve and the steps from it took before the branch
    // reached its bubble curve: where the liquid of a point splits in two when compressed, the
    // feed is not one phase above it. Nothing where no point of the first stretch is plain;
    // answers whether one is.
    [[nodiscard]] bool dropStrayStart(CIsopleth& liquid) const;
    // Where no point of a low start's first stretch is plain, the stable state there has three
    // phases all along: the stretch is replaced by the ordinary bubble curve from the floor up to
    // where its liquid splits when compressed (see bubbleCurveUpToASecondLiquid). Answers that
    // three-phase point; nothing, and the stretch kept, where the curve meets no second liquid.
    [[nodiscard]] std::optional<EnvelopePlace> bubbleCurveInPlaceOfTheStart(CIsopleth& liquid);
    // Removes the first points of a liquid branch that did not start low whose liquid splits in
    // two when compressed: the stable state there has three phases, and they are no bubble
    // points. The branch starts at the bubble point closest to the last of them, to the smallest
    // step. Answers the stretch left out; nothing where the first point is plain or none is.
    [[nodiscard]] std::optional<ThreePhaseStretch> startAboveASecondLiquid(CIsopleth& liquid);
    // Removes the dew points of a branch's first stretch from the first one past its highest
    // pressure where the feed compressed splits off a second liquid: the stable state there has
    // three phases. Where the bubble curve meets a second liquid between the last kept and that
    // one, the branch ends on the dew point at its temperature. Answers the branch's new end;
    // nothing where no point is left out. For branches that close on no critical point.
    [[nodiscard]] std::optional<EnvelopePlace> stopDewBranchAtASecondLiquid(CIsopleth& vapour);
    // Whether the liquid of a bubble point splits in two when compressed.
    [[nodiscard]] bool splitsWhenCompressed(const SaturationState& bubble) const;
    // The bubble points below the first point of a liquid branch that started low, down to the
    // floor of such a branch, inserted before it: the branch is traced upwards from its first
    // point, and the ideal-mixture start finds none much colder. Above the floor they end where
    // the solve loses the branch or a second liquid turns it back; for the latter, answers the
    // stretch from the three-phase point where the ordinary bubble curve below (see
    // bubbleCurveUpToASecondLiquid) meets that liquid to the branch's first point.
    [[nodiscard]] std::optional<ThreePhaseStretch> bubbleBranchBelowItsStart(CIsopleth& liquid);
    // The ordinary bubble curve from the saturation point at the floor up to where its liquid
    // splits when compressed, below the temperature ceiling (K); nothing where it reaches the
    // ceiling, or is lost, before a second liquid appears.
    std::vector<std::shared_ptr<CIsoplethPoint>> bubbleCurveUpToASecondLiquid(double ceiling);
    // Puts the bubble curve below a second liquid, when one was found, first on the liquid
    // branch, apart from the rest: the branch still ends on its critical point, where the
    // document closes the diagram. Called once the critical point is placed on the branch's
    // first stretch.
    void drawLowerBubbleCurve(CIsopleth& liquid) const;
    // The bubble points from the critical point solved next to the dew branch's end down to the
    // liquid branch's last point, inserted after it; answers the critical point.
    std::optional<CriticalState> bubbleBranchFromCriticalPoint(CIsopleth& liquid, CIsopleth& vapour);
    // Whether a solved bubble point lies on the other side of the critical point from the dew
    // branch's end, and is no trivial solution.
    [[nodiscard]] bool bubbleSide(const SaturationState& bubble, const SaturationState& dew) const;
    // Whether a bubble point solved is no trivial solution and lies near the pressure predicted (Pa).
    [[nodiscard]] bool isPlainBubblePoint(const SaturationState& bubble, double predictedP) const;
    // The highest pressure (inPressure) or temperature of a branch between its walked points.
    void refineBranchMaximum(CIsopleth& branch, bool liquidBranch, bool inPressure);
    // The critical point where the branches' first stretches meet, read on saturation points
    // solved on both sides of it; nothing when the branches do not close in on one point.
    // Where a branch's end is too far from it for a straight line, the points solved between
    // are added to the branch.
    std::optional<CriticalState> refineCriticalPoint(CIsopleth& liquid, CIsopleth& vapour);
    // Appends to the branch's first stretch the samples between its end and the critical point,
    // from the end on, when one lies off the straight line from the end to it.
    static void drawBranchTo(CIsopleth& branch, const std::vector<CriticalSamples::Sample>& samples,
                             const CriticalState& critical);
    // Saturation points of one branch on either side of its last point, the branch followed
    // from its last two points (walked, before last and last) to the critical point estimated;
    // the points the solves miss or that land elsewhere are left out.
    std::vector<CriticalSamples::Sample> criticalSamples(const CIsoplethPoint& last,
                                                         const std::vector<CriticalSamples::Sample>& walked,
                                                         bool liquidBranch, const CriticalProgress& progress,
                                                         const CriticalState& estimate);
    std::optional<double> branchSlopeAt(std::vector<SaturationState>& known, bool liquidBranch,
                                        bool fixedTemperature, double value);
    // The bubble or dew point at a temperature (K) or pressure (Pa) from the start given;
    // what the solve reached goes to lastSolved, and with its phase volumes to reached.
    bool solveSaturation(const SaturationState& start, bool liquidBranch, bool fixedTemperature, double value);
    SaturationState stateOf(const CIsoplethPoint& point, bool liquidBranch) const;

    // The one component of the feed, when it has one alone.
    [[nodiscard]] std::optional<int> onlyComponent() const;
    // The envelope of a fluid of one component: its vapour-pressure curve, each point a bubble
    // and a dew point, into both branches up to the critical point of the equation, which it
    // answers; nothing when the curve has no point.
    std::optional<CriticalState> traceVapourPressureCurve(int component, CIsopleth& liquid, CIsopleth& vapour);

    // The diagram of the branches traced, closed at the critical point when there is one.
    std::shared_ptr<CPhaseDiagram> makeDiagram(const FluidRecord& record, const std::shared_ptr<CIsopleth>& liquid,
                                               const std::shared_ptr<CIsopleth>& vapour,
                                               const std::optional<CriticalState>& critical);

    // Point of an envelope branch at the state last reached.
    std::shared_ptr<CIsoplethPoint> isoplethPoint(Temperature T, Pressure P, bool liquidBranch) const;
    // The point found becomes where the branch stands.
    void standAt(const EquilibriumState& state);
    // Heats the flash at 1500 bar from the saved state (start, just solved) until no vapour
    // is left, then solves the bubble point there; solve_failed when the fluid turns into one
    // vapour phase, or no such temperature is reached.
    [[nodiscard]] SolveResult heatUntilLiquid(const EquilibriumState& start);

    static constexpr double kLowStartFloor = -101;  // degrees Celsius, every branch of a low start

    CalculationInterface& calculation;
    Oil* oil;  // the interface's engine, null without one
    EnvelopeBranch branch = EnvelopeBranch::bubblePoint;
    bool lowTemperatureStart = false;  // of the liquid branch's first point
    double step = 0;
    Temperature pointT = Temperature::fromKelvin(0);
    Pressure pointP = Pressure::fromBar(0);
    equilibrium_failure error = equilibrium_failure::none;
    std::vector<double> isoplethFeed;  // the envelope's feed while its extremes are refined
    SaturationState lastSolved;        // the state the last solveSaturation reached
    SolveResult reached;               // the last two-phase point found, the next point's values
    std::optional<ThreePhaseStretch> threePhaseStretch;  // of the last trace
    // Between the ordinary bubble curve below a low start and the branch's first point.
    std::optional<ThreePhaseStretch> lowerThreePhaseStretch;
    std::vector<std::shared_ptr<CIsoplethPoint>> lowerBubbleCurve;  // its bubble curve
    // Below the first point of a liquid branch whose first steps met a second liquid.
    std::optional<ThreePhaseStretch> startThreePhaseStretch;
    // Where the bubble curve that replaced a low start lying wholly in three phases meets a
    // second liquid: the liquid branch stops there.
    std::optional<EnvelopePlace> secondLiquidOnTheBubbleCurve;
    // Where a second liquid stops the dew branch's first stretch.
    std::optional<EnvelopePlace> secondLiquidOnTheDewCurve;
};

} // namespace quorvel
