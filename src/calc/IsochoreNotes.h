#pragma once

// The notes the isochore tracer writes to the log and the refusals it answers, made in one place.

#include "calc/CalculationInterface.h"
#include "calc/IsochoreTracer.h"

#include <QString>

#include <utility>

namespace quorvel {

class CIsochorPoint;
class CIsopleth;

namespace isochore_notes {

// The note for the log telling which of the dew points at Th the isochore starts on.
QString dewPointChosenNote(double Th, const std::pair<double, double>& dew, double Ph, bool fromVapourFraction);

// The note for the log telling that a third phase ends the two-phase isochore at its last point
// (degrees Celsius, bar): the stability test found one in the state nearest beyond it (K, Pa).
QString thirdPhaseNote(double Th, const CIsochorPoint& last, const EquilibriumState& beyond);

// The note for the log telling that a band of three phases lies across the two-phase isochore
// between two of its points (K, Pa), beyond which it goes on in two phases.
QString thirdPhaseBandNote(double Th, const EquilibriumState& from, const EquilibriumState& to);

// The note for the log telling that the two-phase isochore is its homogenisation point
// alone, and why.
QString homogenisationPointAloneNote(double Th);

// Th refused for want of a saturation point there: why (a sentence without its full stop),
// and that no isochore starts.
Refusal noIsochoreStart(RefusalCode code, const QString& why);

// Why a liquid Th has no bubble point: the liquid above it splits into two liquids, so that
// below it three phases meet.
Refusal secondLiquidRefusal(double Th, double P);

// Why Th past the highest temperature of its branch has no saturation point there.
Refusal noSaturationPointRefusal(double Th, Homogenisation homog, const CIsopleth& branch,
                                 const CIsoplethPoint& highest);

Refusal tooNearCriticalPoint();

// Why an isochore cannot be asked for at all: what it is traced on is missing.
Refusal noBranchOfType(Homogenisation homog);

QString isochoreName(const CPhaseDiagram& diagram, const InclusionRecord* inclusion, double Th, Homogenisation homog);

} // namespace isochore_notes
} // namespace quorvel
