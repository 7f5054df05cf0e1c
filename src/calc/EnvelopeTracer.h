#pragma once

#include "calc/CalculationInterface.h"
#include "thermo/CriticalPoint.h"
#include "thermo/PhaseStability.h"
#include "thermo/SaturationCurve.h"

#include <memory>
#include <optional>
#include <vector>

namespace quorvel {

class CIsopleth;
class CIsoplethPoint;
class CPhaseDiagram;

// The phase envelope of a fluid (degrees Celsius, bar), traced with the engine of a calculation
// interface from what the fluid has: its saturation curve followed by continuation in ln K, ln T
// and ln P (SaturationCurve) from the low-pressure end of each branch, through the critical
// points it meets, and from beside a critical point no such trace reached. Every point traced is
// judged: it is drawn where the feed is stable beside its incipient phase, both on their roots
// of lower Gibbs energy; where a second liquid appears the branch breaks, its ends found to a
// hundredth of a kelvin, and the trace says where. Then the envelope's extremes: the critical
// points, from the criticality conditions, and the highest pressures and temperatures of the
// branches.
class EnvelopeTracer {
public:
    // The tracer keeps a reference to the interface.
    explicit EnvelopeTracer(CalculationInterface& calculation);
    EnvelopeTracer(const EnvelopeTracer&) = delete;
    EnvelopeTracer& operator=(const EnvelopeTracer&) = delete;

    // Loads the record into the interface and traces its envelope into a new diagram (null
    // when neither branch has a point).
    EnvelopeTrace trace(const FluidRecord& record, std::shared_ptr<CPhaseDiagram>* diagram);

    // The low-pressure end of the saturation curves (Pa), the lowest temperature of every
    // branch (K) and the highest pressure (Pa).
    static constexpr double kLowestPressure = 1000;
    static constexpr double kLowestTemperature = 123.15;
    static constexpr double kHighestPressure = 2e8;

private:
    // Why a point traced is not drawn: another phase splits off the feed there, a phase is not
    // on its root of lower Gibbs energy, or the feed splits above a bubble point.
    enum class Verdict : std::int8_t { drawn, secondPhase, otherRoot, otherSide };
    // A point of a traced curve: on which side of the critical points it lies and whether it is drawn.
    struct CurvePoint {
        CurvePoint(SaturationCurve::Point at, bool bubble, Verdict verdict = Verdict::drawn, bool nearCritical = false)
            : at(std::move(at)), bubble(bubble), verdict(verdict), nearCritical(nearCritical)
        {
        }
        SaturationCurve::Point at;
        bool bubble = false;  // the incipient phase is the lighter
        Verdict verdict = Verdict::drawn;
        // On the way to a critical point, where the phases differ ever less.
        bool nearCritical = false;
        // The critical point the curve passes after this point, when it is drawn.
        std::shared_ptr<const CriticalPointSolution> criticalAfter;
        // Drawn, and its stability test found nothing near another phase; or drawn between two
        // such without a test of its own.
        bool clear = false;
        [[nodiscard]] bool drawn() const { return verdict == Verdict::drawn; }
    };
    // How a trace ended.
    enum class TraceEnd : std::int8_t { lowEnd, ceiling, failed, metAnother, full };
    struct Trace {
        std::vector<CurvePoint> points;
        TraceEnd end = TraceEnd::failed;
    };

    // ---- Tracing (EnvelopeTracer.cpp)
    // The saturation point of a branch's low-pressure end: at the lowest pressure, or at the
    // lowest temperature where the curve reaches it first.
    std::optional<SaturationCurve::Point> lowEnd(bool bubble);
    // The curve followed from the start given (on the side given) until it leaves the range,
    // fails or meets the end of one of the traces so far.
    Trace follow(const SaturationCurve::Point& start, bool bubble);
    // Whether the point lies on the end of a trace that ended there.
    [[nodiscard]] bool isTraceEnd(const SaturationCurve::Point& point) const;
    // Traces started beside each stable critical point the traces so far did not pass.
    void traceFromCriticalPoints();

    // ---- Judging and extremes (EnvelopeExtremes.cpp)
    [[nodiscard]] Verdict judge(const SaturationCurve::Point& point, bool bubble, bool nearCritical) const;
    // The verdict on a point that needs no stability test: a phase off its root of lower Gibbs
    // energy, or a bubble point with two phases above it.
    [[nodiscard]] static std::optional<Verdict> verdictWithoutTest(const SaturationCurve::Point& point, bool bubble,
                                                                   bool nearCritical);
    // The verdict on a point between two clear of another phase: drawn, and clear itself, where
    // it needs no test.
    static Verdict verdictBetweenClear(CurvePoint& point);
    // Whether the stability test just made of a point drawn found nothing near another phase.
    [[nodiscard]] bool clearOfAnotherPhase(const SaturationCurve::Point& point) const;
    // Judges every point of the trace; those next to a critical point, up to the first whose
    // phases differ enough to be told apart anywhere, are near it.
    void judgePoints(Trace& trace) const;
    // Each end of a drawn stretch next to a point not drawn, moved to within a hundredth of a
    // kelvin of where the verdict changes, by bisection along the curve.
    void sharpenStretchEnds(Trace& trace) const;
    // The point between a and b (in X) at the share u of the way, solved on the curve, from
    // `nearer` where a point solved between them is given.
    [[nodiscard]] std::optional<SaturationCurve::Point> between(const SaturationCurve::Point& a,
                                                                const SaturationCurve::Point& b, double u,
                                                                const SaturationCurve::Point* nearer = nullptr) const;
    // Puts the point before the one at `at`, or in the place of a drawn neighbour next to it;
    // answers where it is.
    static std::size_t insertBetween(std::vector<CurvePoint>& points, std::size_t at, CurvePoint point);
    // The highest pressure and temperature between two drawn points of a trace where the branch turns.
    void refineExtremes(Trace& trace) const;
    // The critical point where two drawn neighbours of a trace lie on its two sides, from the
    // criticality conditions.
    [[nodiscard]] std::optional<CriticalPointSolution> criticalPointBetween(const CurvePoint& a, const CurvePoint& b) const;
    // Each critical point the trace passes between two drawn points, given to the one before,
    // with points solved between it and its neighbours where a straight line would stray from
    // the curve.
    void closeOnCriticalPoints(Trace& trace) const;

    // ---- The diagram (EnvelopeTracer.cpp)
    // What lies beyond an end of a drawn stretch along its trace: points not drawn, for the
    // verdict of the nearest, the farthest of them given; nothing at the trace's end or across a
    // critical point.
    struct StretchEnd {
        std::optional<Verdict> verdict;
        const CurvePoint* farthest = nullptr;
    };
    struct Stretch {
        // In the order drawn: towards the critical point it closes on, or from its colder end.
        std::vector<const CurvePoint*> points;
        StretchEnd before, after;
        std::shared_ptr<const CriticalPointSolution> critical;  // it closes on
    };
    std::vector<Stretch> stretchesOf(bool bubble) const;
    std::shared_ptr<CIsopleth> branchOf(std::vector<Stretch>& stretches, Homogenisation homog) const;
    std::shared_ptr<CIsoplethPoint> isoplethPoint(const SaturationCurve::Point& point, bool bubble) const;
    std::shared_ptr<CIsoplethPoint> criticalIsoplethPoint(const CriticalPointSolution& critical) const;
    std::shared_ptr<CPhaseDiagram> makeDiagram(const FluidRecord& record, const std::shared_ptr<CIsopleth>& liquid,
                                               const std::shared_ptr<CIsopleth>& vapour) const;
    // What the trace says of the stretches of both branches.
    void describeBreaks(const std::vector<Stretch>& bubble, const std::vector<Stretch>& dew, EnvelopeTrace& told) const;

    // The one component of the feed, when it has one alone.
    [[nodiscard]] std::optional<int> onlyComponent() const;
    // How the vapour-pressure curve of a fluid of one component was traced, or why it has no
    // point: the equation gives the component no critical point, or no saturation point below it.
    enum class VapourPressureCurve : std::int8_t { traced, noCriticalPoint, noSaturationPoint };
    // The envelope of a fluid of one component: its vapour-pressure curve, each point a bubble
    // and a dew point, into both branches up to the critical point of the equation.
    [[nodiscard]] VapourPressureCurve traceVapourPressureCurve(int component, CIsopleth& liquid,
                                                               CIsopleth& vapour) const;

    // The stability test of the calculation's models, made at the first point judged and kept
    // with its trials' storage from point to point.
    PhaseStability& stabilityTest() const;

    CalculationInterface& calculation;
    std::vector<double> feed;  // one per component
    std::unique_ptr<SaturationCurve> curve;
    struct KeptStability {
        std::unique_ptr<PhaseStability> test;
        const ClaCubic0* liquid = nullptr;  // the models it was made for
        const ClaCubic0* vapour = nullptr;
    };
    mutable KeptStability kept_stability;
    std::vector<Trace> traces;
};

}  // namespace quorvel
