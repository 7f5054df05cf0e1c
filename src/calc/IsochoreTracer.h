#pragma once

#include "calc/CalculationInterface.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorvel {

class CIsochor;
class CIsopleth;
class CIsoplethPoint;
class CPhaseDiagram;

// The isochores of an inclusion that homogenises at Th (degrees Celsius) as homog says, traced
// with the engine of a calculation interface loaded with the diagram's fluid: the two-phase
// isochore from the homogenisation point down the inside of the diagram's branch of that
// homogenisation, then the one-phase isochore beyond it. Pressures in bar.
class IsochoreTracer {
public:
    // Ph: the homogenisation pressure where Th meets the branch twice (0 to take the branch's
    // own). The tracer keeps references to the interface and the diagram's branch.
    IsochoreTracer(CalculationInterface& calculation, const CPhaseDiagram& diagram, double Th, double Ph,
                   Homogenisation homog);
    IsochoreTracer(const IsochoreTracer&) = delete;
    IsochoreTracer& operator=(const IsochoreTracer&) = delete;

    [[nodiscard]] isochor_result firstIsochor2Point(double* T, double* P);  // started or a failure
    [[nodiscard]] step_code nextIsochor2Point(double* T, double* P);        // new_point, failed or end_of_curve
    void firstIsochor1Point(double* T, double* P);
    // new_point, end_of_curve, or failed without a point where the pressure is not positive
    // or the fluid is no longer one phase.
    [[nodiscard]] step_code nextIsochor1Point(double* T, double* P);

    [[nodiscard]] double Th() const { return mTh; }                  // degrees Celsius
    [[nodiscard]] double Ph() const { return mPh; }                  // bar, solved by the first point
    [[nodiscard]] double bulkVolume() const { return mBulkVolume; }  // m3/mol, of the homogeneous fluid
    // Of the homogeneous fluid at Th and Ph, found with the first point.
    [[nodiscard]] const Oil::BulkProperties& bulkProperties() const { return mBulk; }
    // The two-phase point of the last two-phase point found.
    [[nodiscard]] const SolveResult& lastPoint() const { return mReached; }

private:
    bool homogenisesToLiquid() const { return mHomog == Homogenisation::toLiquid; }
    // Start values of the isochore's first point from the branch points bracketing Th
    // (null when none do); false when there is nothing to start from.
    bool setIsochorStart(std::shared_ptr<CIsoplethPoint> first, std::shared_ptr<CIsoplethPoint> second,
                         bool& twoCrossings);
    // The first two-phase step from the homogenisation point. Next to the critical point the
    // vanishing phase grows steeply and a full step overshoots the two-phase region: the step
    // starts afresh from Th with half the factor each time, down to the smallest factor.
    [[nodiscard]] std::optional<SolveResult> leaveHomogenisationPoint();
    // Whether the isochore's fluid is one phase at T (K) and P (Pa); the homogeneous phase
    // model is left at the isochore's composition, volume and T.
    bool isOnePhaseAt(double T, double P);

    CalculationInterface& mCalculation;
    Oil* mOil;  // null without an engine
    const CIsopleth* mIsopleth;  // the branch of the homogenisation type, or null
    double mTh;
    double mPh;
    Homogenisation mHomog;
    double mTmin = 0;  // degrees Celsius
    double mTmax = 0;  // K
    double mPmax = 0;  // bar
    double mStep = 1;  // factor of the continuation step
    double mFirstT = 0;  // degrees Celsius, of the two-phase isochore's first point
    // Whether the two-phase isochore's first step from its first point went up; unknown
    // until a step is made.
    std::optional<bool> mTwoPhaseRanUpwards;
    double mBulkVolume = 0;
    Oil::BulkProperties mBulk;
    SolveResult mReached;  // of the two-phase isochore's last point
    FluidPhase* mOnePhase = nullptr;  // the homogeneous fluid's phase model, on the one-phase isochore
};

// The two-phase isochore of the inclusion homogenising at Th as homog says and the one-phase
// isochore beyond it, appended to the diagram's lists and handed out through the places given
// (each may be null). Adds nothing unless both were made. Loads the diagram's fluid into the
// interface first. What the log should tell (the dew point chosen, an isochore of its
// homogenisation point alone) goes to `notes` (may be null), one UTF-8 text each.
isochor_result traceIsochors(CalculationInterface& calculation, const std::shared_ptr<CPhaseDiagram>& diagram,
                             const InclusionRecord* inclusion, double Th, double Ph, Homogenisation homog,
                             std::shared_ptr<CIsochor>* monophasic, std::shared_ptr<CIsochor>* biphasic,
                             std::vector<std::string>* notes = nullptr);

} // namespace quorvel
