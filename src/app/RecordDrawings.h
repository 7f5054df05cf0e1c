#pragma once
// The phase-diagram records drawn in a plot view: their drawings are plot objects, which
// leave the view's list and legend once the record lets go of them.

#include "calc/CPhaseDiagram.h"
#include "calc/Drawing.h"
#include "calc/PhaseDiagramRecords.h"
#include "plot/CGraphCurve.h"
#include "plot/CGraphPoint.h"

#include <memory>

namespace quorvel {

// Takes a plot object out of the legend and the list of the plot view it was added to;
// nothing when it is in no view (never added, removed, or the view is gone).
void takeOutOfPlotView(CGraphObject& object);

// A plot object drawing a record; taken out of its view (when in one) when let go of.
template <class Object, class Interface>
class PlottedObject : public Interface
{
public:
    explicit PlottedObject(std::shared_ptr<Object> object) : mObject(std::move(object)) { }
    ~PlottedObject() override { takeOutOfPlotView(*mObject); }
    PlottedObject(const PlottedObject&) = delete;
    PlottedObject& operator=(const PlottedObject&) = delete;

    const std::shared_ptr<Object>& object() const { return mObject; }

private:
    std::shared_ptr<Object> mObject;
};

class PlottedCurve final : public PlottedObject<CGraphCurve, CurveDrawing>
{
public:
    using PlottedObject::PlottedObject;
    void copyStyleInto(CCurveFormat& format) const override;
};

using PlottedPoint = PlottedObject<CGraphPoint, Drawing>;

// The plot curve drawing the record, or null.
const std::shared_ptr<CGraphCurve>& graphCurve(const CurveDrawing* drawing);
template <class Point>
const std::shared_ptr<CGraphCurve>& graphCurve(const CurveRecord<Point>& record)
{
    return graphCurve(record.drawing());
}

// Draws the record with the curve (none: not drawn); the curve drawing it before, if another,
// leaves its view.
template <class Point>
void setGraphCurve(CurveRecord<Point>& record, std::shared_ptr<CGraphCurve> curve)
{
    if (curve == graphCurve(record))
        return;
    record.setDrawing(curve ? std::make_unique<PlottedCurve>(std::move(curve)) : nullptr);
}

// The diagram's critical-point marker, or null; setting one takes the former out of its view.
const std::shared_ptr<CGraphPoint>& criticalPoint(const CPhaseDiagram& diagram);
void setCriticalPoint(CPhaseDiagram& diagram, std::shared_ptr<CGraphPoint> marker);

} // namespace quorvel
