#pragma once
// The legend box of a plot view: one row per included object, with a line sample for a
// curve or a marker sample for a point or marker list, and the object's name. Its anchor
// (mX, mY, data units) is the lower-left corner of the lowest row; its extent (mWidth,
// mHeight, view units) is recomputed by every draw.

#include "plot/CGraphText.h"

#include <vector>

namespace quorvel {

class CGraphLegend : public CGraphText {
public:
    CGraphLegend();

    // The legend keeps the listed objects alive; an object included twice gets two rows.
    void addReferenceObject(const GraphObjectPtr& object);
    void removeReferenceObject(const CGraphObject* object);
    void purge() { mRefObjects.clear(); }
    void setMRefObjectList(const std::vector<GraphObjectPtr>& objects) { mRefObjects = objects; }
    const std::vector<GraphObjectPtr>& mRefObjectList() const { return mRefObjects; }

    // Asks the next draw to move the legend where it covers the fewest curves, markers and
    // labels of the plot: into a corner of the plot rectangle, or the middle of an edge.
    void placeClearOfDataAtNextDraw() { mPlaceClearOfData = true; }
    bool wantsPlacing() const { return mPlaceClearOfData; }
    void placeClearOf(const std::vector<GraphObjectPtr>& objects, const PlotFrame& frame);
    // Moves a legend that reaches out of the plot rectangle inside it, the least way, clear of
    // its frame; one inside it, or too large for it, stays.
    void keepInside(const PlotFrame& frame);

    void render(ViewCanvas& canvas, const PlotFrame& frame) override;
    QRectF getBounds(const PlotFrame& frame) const override;
    bool isHit(QPointF point, const PlotFrame& frame) const override;
    std::shared_ptr<CGraphObject> copy() const override;

private:
    // Its width and height in view units as its rows will draw.
    QSizeF extent(const PlotFrame& frame) const;

    std::vector<GraphObjectPtr> mRefObjects;
    bool mPlaceClearOfData = false;
};

} // namespace quorvel
