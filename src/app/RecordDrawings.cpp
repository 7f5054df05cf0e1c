/*
 * Reads graph objects back from record drawings, returning a shared empty pointer when a drawing
 * is not a plotted one, and copies a curve's style into its format.
 */
#include "app/RecordDrawings.h"

#include "plot/CPlotView.h"
#include "records/CCurveFormat.h"

namespace quorvel {

void takeOutOfPlotView(CGraphObject& object)
{
    if (CPlotView* view = object.getPlotView())
        view->removeGraphObject(&object);
}

void PlottedCurve::copyStyleInto(CCurveFormat& format) const
{
    // The tool size factor is truncated to a whole size; the colour is copied only when the object
    // has one.
    format.setSize(static_cast<qint32>(object()->getToolSizeFactor()));
    if (object()->getColor())
        format.setColor(*object()->getColor());
}

const std::shared_ptr<CGraphCurve>& graphCurve(const CurveDrawing* drawing)
{
    // Static, so the returned reference outlives the call when nothing is plotted.
    static const std::shared_ptr<CGraphCurve> none;
    const auto* plotted = dynamic_cast<const PlottedCurve*>(drawing);
    return plotted ? plotted->object() : none;
}

const std::shared_ptr<CGraphPoint>& criticalPoint(const CPhaseDiagram& diagram)
{
    static const std::shared_ptr<CGraphPoint> none;
    const auto* plotted = dynamic_cast<const PlottedPoint*>(diagram.criticalPointDrawing());
    return plotted ? plotted->object() : none;
}

void setCriticalPoint(CPhaseDiagram& diagram, std::shared_ptr<CGraphPoint> marker)
{
    // Setting the same marker keeps the present drawing; a null marker clears it.
    if (marker == criticalPoint(diagram))
        return;
    diagram.setCriticalPointDrawing(marker ? std::make_unique<PlottedPoint>(std::move(marker)) : nullptr);
}

} // namespace quorvel
