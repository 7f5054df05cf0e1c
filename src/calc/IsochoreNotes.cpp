#include "calc/IsochoreNotes.h"

#include "calc/CPhaseDiagram.h"
#include "calc/IsochoreParts.h"
#include "calc/PointCalculations.h"
#include "calc/Units.h"
#include "records/InclusionRecordKeys.h"
#include "records/StringFormat.h"

#include <QObject>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace quorvel {

using namespace units;
using namespace isochore_parts;

namespace {

// Whether the point has an ordinary neighbour on either side: a turning point of the branch
// rather than its end.
bool isInteriorPoint(const CIsopleth& branch, const CIsoplethPoint& point)
{
    const auto& points = branch.points();
    const auto at = std::find_if(points.begin(), points.end(), [&](const auto& p) { return p.get() == &point; });
    if (at == points.end() || at == points.begin() || std::next(at) == points.end())
        return false;
    const auto ordinary = [](const IsoplethPointPtr& p) { return p && p->isOrdinary(); };
    return ordinary(*std::prev(at)) && ordinary(*std::next(at));
}

} // namespace

namespace isochore_notes {

// The note for the log telling which of the dew points at Th the isochore starts on.
QString dewPointChosenNote(double Th, const std::pair<double, double>& dew, double Ph, bool fromVapourFraction)
{
    const bool lower = std::fabs(Ph - dew.first) < std::fabs(Ph - dew.second);
    return formatLocaleString("\nTh = %.2lf°C meets the dew curve twice, at %.2lf and %.2lf bar: the isochor "
                              "starts on the %s dew point (%.2lf bar)%s.\n",
                              Th, dew.first, dew.second, lower ? "lower" : "upper", Ph,
                              fromVapourFraction ? ", on which the vapour fraction of the inclusion was calculated" : "");
}

// The note for the log telling that a third phase ends the two-phase isochore at its last point
// (degrees Celsius, bar): the stability test found one in the state nearest beyond it (K, Pa).
QString thirdPhaseNote(double Th, const CIsochorPoint& last, const EquilibriumState& beyond)
{
    return formatLocaleString("\nTh = %.2lf°C: a third phase ends the two-phase isochor at %.2lf °C and %.2lf bar (it "
                              "appears by %.2lf °C and %.2lf bar).\n",
                              Th, last.T(), last.P(), celsiusOfKelvin(beyond.temperature), units::barOfPascal(beyond.pressure));
}

// The note for the log telling that a band of three phases lies across the two-phase isochore
// between two of its points (K, Pa), beyond which it goes on in two phases.
QString thirdPhaseBandNote(double Th, const EquilibriumState& from, const EquilibriumState& to)
{
    return formatLocaleString("\nTh = %.2lf°C: a third phase appears on the two-phase isochor between %.2lf °C and "
                              "%.2lf bar and %.2lf °C and %.2lf bar; beyond, it goes on in two phases.\n",
                              Th, celsiusOfKelvin(from.temperature), units::barOfPascal(from.pressure),
                              celsiusOfKelvin(to.temperature), units::barOfPascal(to.pressure));
}

// The note for the log telling that the two-phase isochore is its homogenisation point
// alone, and why.
QString homogenisationPointAloneNote(double Th)
{
    return formatLocaleString("\nTh = %.2lf°C: only the homogenisation point of the two-phase isochor could be "
                              "traced: the equilibrium solve found no two-phase state below it, down to steps of "
                              "%.3lf of the first one. The one-phase isochor is made.\n",
                              Th, kSmallestIsochoreStep);
}

// Th refused for want of a saturation point there: why (a sentence without its full stop),
// and that no isochore starts.
Refusal noIsochoreStart(RefusalCode code, const QString& why)
{
    return {code, QObject::tr("%1.\nNo isochor can start at this homogenisation temperature.").arg(why)};
}

// Why a liquid Th has no bubble point: the liquid above it splits into two liquids, so that
// below it three phases meet.
Refusal secondLiquidRefusal(double Th, double P)
{
    return noIsochoreStart(RefusalCode::threePhases,
                           noBubblePointForASecondLiquid(Temperature::fromCelsius(Th), Pressure::fromBar(P)));
}

// Why Th past the highest temperature of its branch has no saturation point there.
Refusal noSaturationPointRefusal(double Th, Homogenisation homog, const CIsopleth& branch,
                                 const CIsoplethPoint& highest)
{
    const auto because = [](const QString& why) { return noIsochoreStart(RefusalCode::noSuchState, why); };
    if (homog == Homogenisation::toLiquid)
        return because(formatLocaleString("No bubble point at %.2lf °C: the liquid branch ends at %.2lf °C", Th,
                                          highest.T()));
    if (isInteriorPoint(branch, highest))
        return because(formatLocaleString("No dew point at %.2lf °C: the cricondentherm is %.2lf °C", Th, highest.T()));
    return because(formatLocaleString("No dew point at %.2lf °C: the vapour branch ends at %.2lf °C", Th, highest.T()));
}

Refusal tooNearCriticalPoint()
{
    return {RefusalCode::notConverged,
            QObject::tr("Because of numeric limitations, the software cannot calculate isochors too close from a "
                        "critical point.\nTry to calculate the critical isochor by increasing or decreasing the "
                        "homogenisation temperature by 0.5°C.")};
}

// Why an isochore cannot be asked for at all: what it is traced on is missing.
Refusal noBranchOfType(Homogenisation homog)
{
    if (homog == Homogenisation::toLiquid)
        return {RefusalCode::noBranch,
                QObject::tr("For the given composition, the inclusion cannot homogenize to liquid. Change the "
                            "homogenisation type.")};
    return {RefusalCode::noBranch,
            QObject::tr("For the given composition, the inclusion cannot homogenize to vapour.\nChange the "
                        "homogenisation type.")};
}

QString isochoreName(const CPhaseDiagram& diagram, const InclusionRecord* inclusion, double Th, Homogenisation homog)
{
    const QString fluid = diagram.thermoModel().stringValue(fluidkey::name);
    if (inclusion)
        return QStringLiteral("%1 : %2").arg(fluid, inclusion->stringValue(inclusionkey::name));
    return QStringLiteral("%1 : Th = %2°C (%3)")
        .arg(fluid, formatString("%.0f", Th),
             homog == Homogenisation::toLiquid ? QStringLiteral("L") : QStringLiteral("G"));
}

} // namespace isochore_notes

} // namespace quorvel
