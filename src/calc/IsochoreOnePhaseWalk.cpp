#include "calc/IsochoreTracer.h"

#include "calc/CPhaseDiagram.h"
#include "calc/IsochoreNotes.h"
#include "calc/IsochoreParts.h"
#include "calc/PointCalculations.h"



namespace quorvel {

using namespace units;
using namespace isochore_parts;
using namespace isochore_notes;

bool IsochoreTracer::isPastTheLimits() const
{
    return mT.celsius() < mTmin || mT.kelvin() > mTmax || mP.bar() > mPmax;
}

void IsochoreTracer::firstIsochor1Point()
{
    mCalculation.finalize();
    mOnePhase = homogenisesToLiquid() ? mCalculation.liquidModel() : mCalculation.vapourModel();
    const Pressure pressure = pressureAt(*mOnePhase, mIsopleth->xref(), mThAsGiven, mBulkVolume);
    mT = Temperature::fromKelvin(mOnePhase->temperatureK());
    mP = pressure;
    mPh = pressure.bar();
}


bool IsochoreTracer::isOnePhaseAt(Temperature T, double P)
{
    const bool onePhase = feedStabilityAt(T, P, PhaseStability::Trials::wilson) != FeedStability::unstable;
    // The test leaves its trial compositions in both models: the isochore's fluid again.
    placePhase(*mOnePhase, mIsopleth->xref(), T, mBulkVolume);
    return onePhase;
}

step_code IsochoreTracer::nextIsochor1Point()
{
    // The one-phase isochore runs away from the two-phase one: downwards where the predictor
    // turned the two-phase isochore upwards, but upwards where its points ran down all the same.
    const bool downwards = mOil->isochoreReversed() && mTwoPhaseRanUpwards.value_or(true);
    const double dT = downwards ? kReversedMonophasicStepT : kMonophasicStepT;
    const double current = mOnePhase->temperatureK();
    const double next = current + dT;
    mOnePhase->temperature(next);
    mOnePhase->calculate_pressure();
    const double pressure = mOnePhase->pressurePa();
    // No point at a pressure the inclusion cannot hold, nor where its fluid splits in two;
    // the walk stays on its last point.
    if (!(pressure > 0) || !isOnePhaseAt(Temperature::fromKelvin(next), pressure)) {
        mOnePhase->temperature(current);
        mOnePhase->calculate_pressure();
        return step_code::failed;
    }
    mT = Temperature::fromKelvin(next);
    mP = Pressure::fromPascal(pressure);
    if (isPastTheLimits())
        return step_code::end_of_curve;
    return step_code::new_point;
}


} // namespace quorvel
